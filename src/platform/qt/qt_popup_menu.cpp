#include "qt_popup_menu.h"

#include <QCursor>

namespace bl {

QtPopupMenu::QtPopupMenu(QWidget* parent) : QMenu(parent) {}

void QtPopupMenu::setItems(const QStringList& captions) {
    QMenu::clear();
    for (const QString& caption : captions) {
        addAction(caption);
    }
}

int QtPopupMenu::popup() {
    QAction* chosen = exec(QCursor::pos());
    return chosen ? static_cast<int>(actions().indexOf(chosen)) : -1;
}

} // namespace bl
