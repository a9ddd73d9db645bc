// SPDX-License-Identifier: MIT
#pragma once
// The dump's layout as the editor model knows it, worked out here from what the user
// sees and never taken from the program: pages of 512 bytes in 32 rows of 16, a font
// cell of 6 x 9 points, the offset text from x = 0, hex cells every 18 points from
// x = 54, character cells every 6 points from x = 360, each editor one point below
// its row's top; a press is made whole and snapped down onto that grid.
#include <climits>
#include <cmath>
#include <cstdint>

namespace bl::test::layout {

inline constexpr int kPageBytes = 512;
inline constexpr int kRowBytes = 16;
inline constexpr int kRows = 32;
inline constexpr int kRowHeight = 9;
inline constexpr int kHexLeft = 54;
inline constexpr int kHexPitch = 18;
inline constexpr int kCharLeft = 360;
inline constexpr int kCharPitch = 6;
inline constexpr int kHexWidth = 15;
inline constexpr int kCharWidth = 6;
// The dump text's columns: the offset's six digits, then each byte's two hex digits.
inline constexpr int kOffsetDigits = 6;
inline constexpr int hexTextColumn(int col) {
    return 9 + 3 * col;
}

inline constexpr int hexLeft(int col) {
    return kHexLeft + kHexPitch * col;
}
inline constexpr int charLeft(int col) {
    return kCharLeft + kCharPitch * col;
}
inline constexpr int rowTop(int row) {
    return kRowHeight * row;
}
inline constexpr int editorTop(int row) {
    return rowTop(row) + 1;
}

inline std::int32_t pageOf(std::int64_t offset) {
    return static_cast<std::int32_t>(offset / kPageBytes);
}
inline std::int32_t lastPage(std::int64_t length) {
    return static_cast<std::int32_t>((length + kPageBytes - 1) / kPageBytes) - 1;
}

// A number from the mouse made whole as the form makes it: to the nearest whole number,
// a half to the even one, held to the range of a 16-bit (x) or 32-bit (y) number.
inline std::int64_t nearestEven(double v, std::int64_t lowest, std::int64_t highest) {
    if (!(v > static_cast<double>(lowest))) {
        return lowest;
    }
    if (!(v < static_cast<double>(highest))) {
        return highest;
    }
    const double below = std::floor(v);
    const double rest = v - below;
    auto n = static_cast<std::int64_t>(below);
    if (rest > 0.5 || (rest == 0.5 && n % 2 != 0)) {
        ++n;
    }
    return n;
}

// n brought down to a multiple of step, as the dump snaps; a value under step that is
// no multiple (a negative one too) gives 0.
inline std::int64_t downToMultiple(std::int64_t n, std::int64_t step) {
    if (n % step == 0) {
        return n;
    }
    return n < step ? 0 : n - n % step;
}

// Where a press lands: the column it picks (0 hex, 1 character, -1 neither) and the
// cell it snaps to, which lies off the page's 32 x 16 for a press above or below the
// rows or right of the character column (column 16 on is the next row's bytes).
struct PressCell {
    int column = -1;
    std::int64_t row = 0;
    std::int64_t col = 0;
};
inline PressCell pressCell(double x, double y) {
    const std::int64_t cellTop = downToMultiple(nearestEven(y, INT32_MIN, INT32_MAX), kRowHeight);
    const std::int64_t i = nearestEven(x, INT16_MIN, INT16_MAX);
    PressCell p;
    p.row = cellTop / kRowHeight;
    // The hex column takes x up to 340; the rest of cell 15's space and the gap none.
    if (i >= kHexLeft && i <= hexLeft(15) + kHexPitch - 2) {
        p.column = 0;
        p.col = (downToMultiple(i, kHexPitch) - kHexLeft) / kHexPitch;
    } else if (i >= kCharLeft) {
        p.column = 1;
        p.col = (downToMultiple(i, kCharPitch) - kCharLeft) / kCharPitch;
    }
    return p;
}

} // namespace bl::test::layout
