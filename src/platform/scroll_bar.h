// SPDX-License-Identifier: MIT
#pragma once
// The vertical scroll bar whose value is the page shown. 16-bit range, steps of 1.
#include <QString>
#include <functional>

namespace bl {

class ScrollBar {
public:
    virtual ~ScrollBar() = default;
    virtual int value() const = 0;
    // Raises change synchronously when the value differs (also from inside change).
    virtual void setValue(int value) = 0;
    virtual int maximum() const = 0;
    // Lowering the maximum below the value moves the value and raises change.
    virtual void setMaximum(int maximum) = 0;
    virtual void show() = 0;
    virtual bool isVisible() const = 0;
    // It takes the keyboard focus from a text box that hides (a click on it does
    // not); with the focus, Page Up/Page Down and the arrow keys move the value by 1.
    virtual bool hasFocus() const = 0;

    std::function<void()> change;
    // What a screen reader is told for a value (the page's offsets), asked whenever
    // it reads the bar; while unset, or for an empty text, the bare number.
    std::function<QString(int value)> valueText;
};

} // namespace bl
