// SPDX-License-Identifier: MIT
#pragma once
// A single-line in-place editor laid over the dump, placed in points.
#include "keys.h"

#include <QString>
#include <functional>

namespace bl {

class TextBox {
public:
    virtual ~TextBox() = default;

    virtual void move(double left, double top, double width, double height) = 0;
    virtual double left() const = 0;
    virtual double top() const = 0;
    virtual double width() const = 0;
    virtual double height() const = 0;

    virtual QString text() const = 0;
    // Replaces the text, puts the caret at 0 and raises change once.
    virtual void setText(const QString& text) = 0;

    virtual void show() = 0;
    // A box that has the keyboard focus hands it on as it hides: to the window's
    // scroll bar while that is shown, else to the window itself. A hidden box takes
    // no keys and raises change only for setText.
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // Does nothing while the box is hidden.
    virtual void setFocus() = 0;
    virtual bool hasFocus() const = 0;

    virtual int selStart() const = 0;
    virtual int selLength() const = 0;
    virtual void setSelection(int start, int length) = 0;
    // End of the selection, or the caret position when nothing is selected.
    virtual int selectionEnd() const = 0;

    // The name a screen reader gives the box (the byte it is open on); a reader is
    // told when it changes.
    virtual void setAccessibleName(const QString& name) = 0;

    // Events. keyPress gets the character code by reference; 0 cancels the key.
    // keyDown gets the key code (keys.h: 33 Page Up, 37 Left...) by reference and the
    // modifier bits, first of all; a handler that sets the code to 0 has taken the
    // key, and the box does nothing more with it (no caret move, nothing typed).
    // A key with Alt held (AltGr is not Alt) and the undo and redo keys type
    // nothing: they raise keyDown only, and the box itself does nothing with them.
    // change runs synchronously after every change of the text, by code too.
    std::function<void(int& keyAscii)> keyPress;
    std::function<void(int& keyCode, int shift)> keyDown;
    std::function<void()> change;
};

} // namespace bl
