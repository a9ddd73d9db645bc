// SPDX-License-Identifier: MIT
#pragma once
// The top-level window as the form sees it.
#include "keys.h"

#include <QString>
#include <functional>
#include <vector>

namespace bl {

class Window {
public:
    virtual ~Window() = default;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void show() = 0;
    virtual bool isVisible() const = 0;
    // Folder that holds the program's executable.
    virtual QString programFolder() const = 0;
    // The user's home folder.
    virtual QString homeFolder() const = 0;
    // The keys the window takes for itself wherever the keyboard focus is in it (an
    // editor, the scroll bar, the window): no control sees them, and each press
    // raises keyCommand. Replaces the keys set before.
    virtual void setCommandKeys(const std::vector<KeyChord>& keys) = 0;

    // Raised when the user closes the window; the window closes after it returns.
    std::function<void()> unload;
    // Raised for a press of one of the command keys.
    std::function<void(KeyChord key)> keyCommand;
    // Raised when the window has become the active one (the user came back to it from
    // another window or program, or a box of its own closed), once the toolkit is done
    // activating it, so a box shown from here interrupts nothing.
    std::function<void()> activated;
};

} // namespace bl
