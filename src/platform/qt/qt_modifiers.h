#pragma once
// Qt's keyboard modifiers as the form's modifier bits, for the mouse presses and
// keys that every Qt control reports.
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

} // namespace bl
