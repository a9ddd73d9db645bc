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
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Return, kKeyReturn},
    {Qt::Key_Enter, kKeyEnter},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, kKeyPageUp},
    {Qt::Key_PageDown, kKeyPageDown},
    {Qt::Key_End, kKeyEnd},
    {Qt::Key_Home, kKeyHome},
    {Qt::Key_Left, kKeyLeft},
    {Qt::Key_Up, kKeyUp},
    {Qt::Key_Right, kKeyRight},
    {Qt::Key_Down, kKeyDown},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Menu, kKeyApps},
});

constexpr int kFunctionKeys = 24;

} // namespace

int virtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
        return qtKey; // the same numbers: '0'..'9', 'A'..'Z'
    }
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
        return kKeyF1 + (qtKey - Qt::Key_F1);
    }
    for (const auto& [qt, vk] : kKeys) {
        if (qt == qtKey) {
            return vk;
        }
    }
    return 0;
}

Qt::Key qtKeyOf(int virtualKey) {
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        return static_cast<Qt::Key>(virtualKey);
    }
    if (virtualKey >= kKeyF1 && virtualKey < kKeyF1 + kFunctionKeys) {
        return static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - kKeyF1));
    }
    for (const auto& [qt, vk] : kKeys) {
        if (vk == virtualKey) {
            return qt;
        }
    }
    return Qt::Key_unknown;
}

QKeySequence keySequenceOf(KeyChord key) {
    return QKeySequence(QKeyCombination(qtModifiers(key.shift), qtKeyOf(key.key)));
}

} // namespace bl
