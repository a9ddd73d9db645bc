// SPDX-License-Identifier: MIT
#pragma once
// The popup menu on Qt, shown at the mouse pointer or at a point of the dump.
#include "popup_menu.h"

#include <QMenu>
#include <QPoint>
#include <QPointer>

namespace bl {

class QtPopupMenu : public QMenu, public PopupMenu {
    Q_OBJECT
public:
    explicit QtPopupMenu(QWidget* parent = nullptr);

    // The widget whose point originPx (pixels) is point (0, 0) of the dump's drawing
    // area, for popupAt.
    void setOrigin(QWidget* widget, QPoint originPx);

    void setItems(const QStringList& captions, const QStringList& keys) override;
    int popup() override;
    int popupAt(double x, double y) override;

private:
    int run(QPoint globalPx);

    QPointer<QWidget> originWidget_;
    QPoint originPx_;
};

} // namespace bl
