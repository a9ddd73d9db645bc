// SPDX-License-Identifier: MIT
#include "qt_scroll_bar.h"

#include "qt_accessible.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QStyleOptionSlider>

namespace bl {

QtScrollBar::QtScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    // Nothing is drawn while the thumb is dragged: the page changes on release.
    setTracking(false);
    setSingleStep(1);
    setPageStep(1);
    setRange(0, 10);
    QScrollBar::setValue(0);
    // QScrollBar takes no focus at all by default.
    setFocusPolicy(Qt::TabFocus);
    // It lies over the surface's right edge. Opaque, it repaints alone when an arrow
    // or the thumb is pressed or let go, and the surface under it is not painted again.
    setAutoFillBackground(true);
    // valueChanged is emitted directly, also from inside a handler of its own,
    // and not when the value stays the same; a lower maximum that moves the
    // value emits it too.
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (change) {
            change();
        }
        announceValue();
    });
    connect(this, &QAbstractSlider::rangeChanged, this, &QtScrollBar::announceValue);
    installAccessibleFactory();
    setAccessibleName(QStringLiteral("Page"));
}

QString QtScrollBar::spokenValue() const {
    const QString text = valueText ? valueText(value()) : QString();
    return text.isEmpty() ? QString::number(value()) : text;
}

void QtScrollBar::announceValue() {
    if (!QAccessible::isActive()) {
        return;
    }
    const QString now = spokenValue();
    if (now != announced_) {
        announced_ = now;
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QRect QtScrollBar::partRect(QStyle::SubControl control) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this);
}

void QtScrollBar::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    QScrollBar::contextMenuEvent(event);
}

} // namespace bl
