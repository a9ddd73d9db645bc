// SPDX-License-Identifier: MIT
#include "qt_keys.h"

#include "keys.h"
#include "qt_modifiers.h"
#include "text_box.h"

#include <array>
#include <utility>

namespace bl {

namespace {

// The keys outside the runs of letters, digits and function keys. Where two Qt keys
// share a number, the first is the one a number turns back into.
constexpr auto kKeys = std::to_array<std::pair<Qt::Key, int>>({
    {Qt::Key_Backspace, kKeyBackspace},
    {Qt::Key_Tab, kKeyTab},
    {Qt::Key_Backtab, kKeyTab},
    {Qt::Key_Return, kKeyReturn},
    {Qt::Key_Enter, kKeyEnter},
    {Qt::Key_Shift, kKeyShift},
    {Qt::Key_Control, kKeyControl},
    {Qt::Key_Alt, kKeyAlt},
    {Qt::Key_Pause, kKeyPause},
    {Qt::Key_CapsLock, kKeyCapsLock},
    {Qt::Key_Escape, kKeyEscape},
    {Qt::Key_Space, kKeySpace},
    {Qt::Key_PageUp, kKeyPageUp},
    {Qt::Key_PageDown, kKeyPageDown},
    {Qt::Key_End, kKeyEnd},
    {Qt::Key_Home, kKeyHome},
    {Qt::Key_Left, kKeyLeft},
    {Qt::Key_Up, kKeyUp},
    {Qt::Key_Right, kKeyRight},
    {Qt::Key_Down, kKeyDown},
    {Qt::Key_Insert, kKeyInsert},
    {Qt::Key_Delete, kKeyDelete},
    {Qt::Key_Menu, kKeyApps},
});

} // namespace

int virtualKeyOf(int qtKey) {
    // Qt numbers its special keys from 0x01000000 up, so none of them can fall into these two
    // character ranges.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
        return qtKey; // the same numbers: '0'..'9', 'A'..'Z'
    }
    // Works by offset because Qt numbers its function keys in a row: F5 gives kKeyF1 + 4. The
    // upper bound is exclusive.
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeyCount) {
        return kKeyF1 + (qtKey - Qt::Key_F1);
    }
    for (const auto& [qt, vk] : kKeys) {
        if (qt == qtKey) {
            return vk;
        }
    }
    return 0;
}

// Takes the same three steps as virtualKeyOf in reverse, so a range changed in one must change in
// the other. The round trip can lose a key: Key_Backtab becomes kKeyTab and comes back as Key_Tab.
Qt::Key qtKeyOf(int virtualKey) {
    // Lower-case characters do not count as letters here: 'a' is 97, past 'Z' at 90.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        return static_cast<Qt::Key>(virtualKey);
    }
    if (virtualKey >= kKeyF1 && virtualKey < kKeyF1 + kFunctionKeyCount) {
        return static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - kKeyF1));
    }
    for (const auto& [qt, vk] : kKeys) {
        if (vk == virtualKey) {
            return qt;
        }
    }
    return Qt::Key_unknown;
}

// QtFormHost::setCommandKeys builds both its shortcuts and the editors' window keys through this,
// so the two agree. For example, 'S' with kCtrlMask gives Ctrl+S.
QKeySequence keySequenceOf(KeyChord key) {
    return QKeySequence(QKeyCombination(qtModifiers(key.shift), qtKeyOf(key.key)));
}

} // namespace bl
