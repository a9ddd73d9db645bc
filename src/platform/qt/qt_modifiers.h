// SPDX-License-Identifier: MIT
#pragma once
// Qt's keyboard modifiers as the form's modifier bits, for the mouse presses and
// keys that every Qt control reports, and back, for the window's own keys.
#include "surface.h"

#include <Qt>

namespace bl {

// Shift, Ctrl and Alt as kShiftMask, kCtrlMask and kAltMask; other modifiers
// (Meta, the keypad) are not the form's business.
inline int formShiftBits(Qt::KeyboardModifiers mods) {
    int bits = 0;
    if (mods & Qt::ShiftModifier) {
        bits |= kShiftMask;
    }
    if (mods & Qt::ControlModifier) {
        bits |= kCtrlMask;
    }
    if (mods & Qt::AltModifier) {
        bits |= kAltMask;
    }
    return bits;
}

// The form's modifier bits as Qt's modifiers.
inline Qt::KeyboardModifiers qtModifiers(int shift) {
    Qt::KeyboardModifiers mods;
    if (shift & kShiftMask) {
        mods |= Qt::ShiftModifier;
    }
    if (shift & kCtrlMask) {
        mods |= Qt::ControlModifier;
    }
    if (shift & kAltMask) {
        mods |= Qt::AltModifier;
    }
    return mods;
}

} // namespace bl
