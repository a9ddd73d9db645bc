// SPDX-License-Identifier: MIT
#pragma once
// A key as the form names it: the system's virtual key number (letters and digits
// are their upper-case characters, as keyDown reports them) and the modifier bits
// held with it (kShiftMask, kCtrlMask, kAltMask of surface.h).
namespace bl {

inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyApps = 93; // the Menu key
inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF3 = 114;
inline constexpr int kKeyF10 = 121;
// The keypad's Enter. The system gives it Return's number; the form's own keys tell
// the two apart, so that each can be bound and named.
inline constexpr int kKeyEnter = 0x10D;

struct KeyChord {
    int key = 0;
    int shift = 0;
    friend constexpr bool operator==(const KeyChord&, const KeyChord&) = default;
};

} // namespace bl
