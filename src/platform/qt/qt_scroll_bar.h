// SPDX-License-Identifier: MIT
#pragma once
// The page scroll bar on Qt: vertical, one page per step, value changes reported
// synchronously. It takes the keyboard focus by Tab or from a hidden editor, not
// by a click, so a click that turns no page leaves an open editor its keys.
#include "scroll_bar.h"

#include <QRect>
#include <QScrollBar>
#include <QStyle>

namespace bl {

class QtScrollBar : public QScrollBar, public ScrollBar {
    Q_OBJECT
public:
    explicit QtScrollBar(QWidget* parent = nullptr);

    int value() const override { return QScrollBar::value(); }
    void setValue(int value) override { QScrollBar::setValue(value); }
    int maximum() const override { return QScrollBar::maximum(); }
    void setMaximum(int maximum) override { QScrollBar::setMaximum(maximum); }
    void show() override { QWidget::show(); }
    // Its own visibility, whether or not the window is on screen yet.
    bool isVisible() const override { return !isHidden(); }
    // True when it is the focus widget of its window (active or not).
    bool hasFocus() const override { return !isHidden() && window()->focusWidget() == this; }

    // Where one of its parts (an arrow, a page area, the thumb) lies in its current
    // style, for the clicks of tests and benchmarks.
    QRect partRect(QStyle::SubControl control) const;
    // What a screen reader is told for the value: valueText's, else the number.
    QString spokenValue() const;

protected:
    // A context menu asked for from the keyboard goes up to the window, whose Menu
    // key opens its own.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Tells a screen reader when the value's text has changed.
    void announceValue();

    QString announced_;
};

} // namespace bl
