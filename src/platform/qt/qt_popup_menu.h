#pragma once
// The popup menu on Qt, shown at the mouse pointer.
#include "popup_menu.h"

#include <QMenu>

namespace bl {

class QtPopupMenu : public QMenu, public PopupMenu {
    Q_OBJECT
public:
    explicit QtPopupMenu(QWidget* parent = nullptr);

    void setItems(const QStringList& captions) override;
    int popup() override;
};

} // namespace bl
