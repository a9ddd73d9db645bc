// SPDX-License-Identifier: MIT
#include "qt_popup_menu.h"

#include "qt_units.h"

#include <QCursor>
#include <QKeySequence>

namespace bl {

QtPopupMenu::QtPopupMenu(QWidget* parent) : QMenu(parent) {}

void QtPopupMenu::setOrigin(QWidget* widget, QPoint originPx) {
    originWidget_ = widget;
    originPx_ = originPx;
}

void QtPopupMenu::setItems(const QStringList& captions, const QStringList& keys) {
    QMenu::clear();
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QAction* action = addAction(captions.at(i));
        if (i < keys.size() && !keys.at(i).isEmpty()) {
            // Shown in the shortcut column only: an action that lives in this menu
            // alone is no shortcut of the window (Qt matches the shortcut of a menu's
            // action only where the menu itself is attached), so the window's own key
            // stays the one that runs.
            action->setShortcut(QKeySequence::fromString(keys.at(i), QKeySequence::PortableText));
            action->setShortcutVisibleInContextMenu(true);
        }
    }
}

int QtPopupMenu::popup() {
    return run(QCursor::pos());
}

int QtPopupMenu::popupAt(double x, double y) {
    const QPoint local = originPx_ + QPoint(units::ptToPx(x), units::ptToPx(y));
    return run(originWidget_ ? originWidget_->mapToGlobal(local) : QCursor::pos());
}

int QtPopupMenu::run(QPoint globalPx) {
    QAction* chosen = exec(globalPx);
    return chosen ? static_cast<int>(actions().indexOf(chosen)) : -1;
}

} // namespace bl
