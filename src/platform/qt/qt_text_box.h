// SPDX-License-Identifier: MIT
#pragma once
// An in-place editor on Qt: a borderless single-line box laid over the dump,
// placed in points of the surface's drawing area.
#include "text_box.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QPointer>

namespace bl {

class QtTextBox : public QLineEdit, public TextBox {
    Q_OBJECT
public:
    explicit QtTextBox(int maxLength, QWidget* parent = nullptr);

    // Where point (0, 0) of the drawing area lies in the parent widget, in pixels.
    void setOrigin(QPoint originPx);
    // Where the keyboard focus goes when the box hides while it has it; the window
    // takes it while this widget is hidden (or none is set).
    void setFocusHeir(QWidget* heir) { heir_ = heir; }
    // The window's own keys (its shortcuts): the line edit claims some of them for
    // itself (Ctrl+Home, Ctrl+End), and here lets them go by to the window.
    void setWindowKeys(const QList<QKeySequence>& keys);

    void move(double left, double top, double width, double height) override;
    double left() const override { return left_; }
    double top() const override { return top_; }
    double width() const override { return width_; }
    double height() const override { return height_; }

    QString text() const override { return QLineEdit::text(); }
    void setText(const QString& text) override;

    void show() override { QWidget::show(); }
    void hide() override { QWidget::hide(); }
    // Every way of hiding the box comes here: the focus is handed on first.
    void setVisible(bool visible) override;
    // Its own visibility, whether or not the window is on screen yet.
    bool isVisible() const override { return !isHidden(); }
    void setFocus() override;
    // True when it is the focus widget of its window (active or not).
    bool hasFocus() const override;

    int selStart() const override;
    int selLength() const override;
    void setSelection(int start, int length) override;
    int selectionEnd() const override;
    // Qt tells a screen reader of each new name (QAccessible::NameChanged).
    void setAccessibleName(const QString& name) override {
        if (name != accessibleName()) {
            QLineEdit::setAccessibleName(name);
        }
    }

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Painted through a 32-bit image, as the dump is (qt_text_box_paint.cpp).
    void paintEvent(QPaintEvent* event) override;
    QPaintDevice* redirected(QPoint* offset) const override;
    QPainter* sharedPainter() const override;

private:
    void place();
    bool isWindowKey(const QKeyEvent& event) const;
    // The line edit stops showing the input method's preedit (without committing it).
    void clearPreeditShown();
    // The preedit is dropped: no longer shown, and the input method forgets it.
    void dropPreedit();

    QPointer<QWidget> heir_;
    QList<QKeySequence> windowKeys_;
    QPoint origin_;
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    bool settingText_ = false;
    bool typingCommit_ = false;          // an input method's commit is being typed
    bool droppingPreedit_ = false;       // the input method is told to forget its preedit
    bool preeditShown_ = false;          // the line edit shows an input method's preedit
    QPaintDevice* paintImage_ = nullptr; // the image painted into, while painting
};

} // namespace bl
