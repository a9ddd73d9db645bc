// SPDX-License-Identifier: MIT
#pragma once
// A popup menu of captions, shown at the mouse pointer or at a point of the dump.
#include <QStringList>

namespace bl {

class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    // The captions, and for each the text of the key that runs its command
    // ("Ctrl+S"; empty or missing: none), shown in the menu's shortcut column. The
    // menu only shows those keys: pressing them is the window's business.
    virtual void setItems(const QStringList& captions, const QStringList& keys) = 0;
    // Shows the menu at the pointer and waits; the index chosen, or -1 for none.
    virtual int popup() = 0;
    // The same with the menu's top-left corner at a point of the dump's drawing area
    // (points), for a menu opened from the keyboard.
    virtual int popupAt(double x, double y) = 0;
};

} // namespace bl
