// SPDX-License-Identifier: MIT
#pragma once
// Colours as 0x00BBGGRR values until the Qt adapter turns them into QColor.
#include <cstdint>

namespace bl {

using Colorref = std::int32_t;

inline constexpr Colorref kDefaultColor = -1; // "use the surface's own colour"
inline constexpr Colorref kBlack = 0x00000000;
inline constexpr Colorref kYellow = 0x0000FFFF; // 65535
inline constexpr Colorref kDumpBackground = 0x00E0E0E0;
inline constexpr Colorref kDumpText = 0x00FF0000; // pure blue

constexpr int redOf(Colorref c) {
    return c & 0xFF;
}
constexpr int greenOf(Colorref c) {
    return (c >> 8) & 0xFF;
}
constexpr int blueOf(Colorref c) {
    return (c >> 16) & 0xFF;
}
constexpr Colorref rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

} // namespace bl
