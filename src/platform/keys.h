#pragma once
// A key as the form names it: the system's virtual key number (letters and digits
// are their upper-case characters, as keyDown reports them) and the modifier bits
// held with it (kShiftMask, kCtrlMask, kAltMask of surface.h).
namespace bl {

inline constexpr int kKeyApps = 93; // the Menu key
inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF3 = 114;
inline constexpr int kKeyF10 = 121;

struct KeyChord {
    int key = 0;
    int shift = 0;
    friend constexpr bool operator==(const KeyChord&, const KeyChord&) = default;
};

} // namespace bl
