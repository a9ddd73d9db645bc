// SPDX-License-Identifier: MIT
#pragma once
// The input codes the form sees, in one place: keys by the system's virtual key
// number (letters and digits are their upper-case characters, as keyDown reports
// them), the mouse buttons and the modifier bits held with a key or a press.
namespace bl {

// Mouse buttons, one bit each, as MouseDown reports them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// Modifier bits, as MouseDown and keyDown report them.
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

// Keys.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyControl = 17;
inline constexpr int kKeyAlt = 18; // the system calls it the menu key
inline constexpr int kKeyPause = 19;
inline constexpr int kKeyCapsLock = 20;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyApps = 93; // the Menu key
inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF3 = 114;
inline constexpr int kKeyF10 = 121;
inline constexpr int kFunctionKeyCount = 24; // F1 to F24
// The keypad's Enter. The system gives it Return's number; the form's own keys tell
// the two apart, so that each can be bound and named.
inline constexpr int kKeyEnter = 0x10D;

// A key with the modifier bits held with it.
struct KeyChord {
    int key = 0;
    int shift = 0;
    friend constexpr bool operator==(const KeyChord&, const KeyChord&) = default;
};

} // namespace bl
