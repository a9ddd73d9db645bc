// SPDX-License-Identifier: MIT
#pragma once
// The dump's layout as the editor model knows it, worked out here from what the user
// sees and never taken from the program: pages of 512 bytes in 32 rows of 16, a font
// cell of 6 x 9 points, the offset text from x = 0, hex cells every 18 points from
// x = 54, character cells every 6 points from x = 360, each editor one point below
// its row's top.
#include <cmath>
#include <cstdint>
#include <optional>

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

// A whole number held in a double, or nothing.
inline std::optional<std::int64_t> whole(double v) {
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e15) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(v);
}

// A cell of the page shown, by row and column; the character editor can stand on
// row 32 and beyond or on column 16 and beyond, past the page's cells.
struct Cell {
    std::int64_t row = 0;
    std::int64_t col = 0;
    bool operator==(const Cell&) const = default;
};

// The cell an editor at (left, top) stands on, or nothing when it is off the grid.
inline std::optional<Cell> hexCellAt(double left, double top) {
    const auto l = whole(left);
    const auto t = whole(top);
    if (!l || !t || (*l - kHexLeft) % kHexPitch != 0 || (*t - 1) % kRowHeight != 0) {
        return std::nullopt;
    }
    return Cell{(*t - 1) / kRowHeight, (*l - kHexLeft) / kHexPitch};
}
inline std::optional<Cell> charCellAt(double left, double top) {
    const auto l = whole(left);
    const auto t = whole(top);
    if (!l || !t || *l < kCharLeft || (*l - kCharLeft) % kCharPitch != 0 ||
        (*t - 1) % kRowHeight != 0) {
        return std::nullopt;
    }
    return Cell{(*t - 1) / kRowHeight, (*l - kCharLeft) / kCharPitch};
}

} // namespace bl::test::layout
