// SPDX-License-Identifier: MIT
#pragma once
// The editor's top-level window on Qt: a fixed-size window holding the dump
// surface, the two in-place editors, the page scroll bar and the popup menu,
// all placed in points as the form expects them.
#include "qt_scroll_bar.h"
#include "window.h"

#include <QImage>
#include <QWidget>
#include <vector>

class QScrollBar;
class QShortcut;
class QLineEdit;
class QFrame;

namespace bl {

class PopupMenu;
class QtPopupMenu;
class QtSurface;
class QtTextBox;
class ScrollBar;
class Surface;
class TextBox;

class QtFormHost : public QWidget, public Window {
    Q_OBJECT
public:
    explicit QtFormHost(QWidget* parent = nullptr);
    ~QtFormHost() override;

    // Window
    QString caption() const override;
    void setCaption(const QString& caption) override;
    void show() override { QWidget::show(); }
    bool isVisible() const override { return QWidget::isVisible(); }
    QString programFolder() const override;
    QString homeFolder() const override;
    // Window shortcuts, live whenever the window is active and no popup or modal box
    // of the program is up; the controls' own keys never see them.
    void setCommandKeys(const std::vector<KeyChord>& keys) override;

    // The controls as the form uses them.
    Surface& picDisp();
    TextBox& txtEdit();
    TextBox& txtChr();
    ScrollBar& scroll();
    PopupMenu& mnuPopup();

    // The same controls as widgets, for tests that drive them with real events.
    QFrame* surfaceWidget() const;
    QLineEdit* hexEditorWidget() const;
    QLineEdit* charEditorWidget() const;
    QtScrollBar* scrollBarWidget() const;
    QtSurface* surface() const { return surface_; }
    QtPopupMenu* popupMenuWidget() const { return menu_; }
    // What the surface's drawing area shows, at the screen's pixel ratio.
    QImage surfaceImage() const;

protected:
    // Raises activated for QEvent::WindowActivate.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A file dropped anywhere on the window (an open editor, the scroll bar, the
    // frame) is a drop on the dump surface.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QtSurface* surface_;
    QtTextBox* hexEditor_;
    QtTextBox* charEditor_;
    QtScrollBar* scroll_;
    QtPopupMenu* menu_;
    std::vector<QShortcut*> commandKeys_;
    // What the form set; the title bar shows it readably.
    QString caption_;
};

} // namespace bl
