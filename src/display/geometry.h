#pragma once
// Arithmetic that ties byte offsets to cells of the dump, in points. Cells are
// 6 x 9 points; row r at y = 9r; hex cell of column c at x = 54 + 18c and its
// character cell at x = 360 + 6c. Nothing is measured on screen.
#include "grid_pos.h"

#include <cstdint>
#include <optional>

namespace bl {

// Converts s to a whole number (halves to even) and brings it down to a multiple of
// step; a value below step that is not a multiple gives 0. Negative multiples stay.
std::int32_t RoundUp(double s, std::int32_t step);

// Top of the row holding y.
std::int32_t snapY(double it);

// Left edge of the hex or character cell holding x; nothing left of the hex column
// or in the gap between the columns.
std::optional<std::int32_t> SnapX(double it);

// First offset of the page with this index.
std::int32_t GetTopOffset(std::int32_t pageIndex);

// Hex-grid position to offset (real division, one conversion at the end).
std::int32_t GetOffsetFromGrid(double x, double y, std::int32_t top);

// Character-grid position to offset, as a real number.
double GetOffsetFromCharGrid(double x, double y, std::int32_t top);

// Snapped position in either column to offset; -1 at or past the end of the file.
std::int32_t GetOffsetFromEitherGrid(double x, double y, std::int32_t top, std::int64_t fileLength);

// Where an offset lies relative to the page shown.
enum class PagePlace { OnPage, BeforePage, AfterPage };

struct GridLookup {
    OptGridPos pos; // the cell, when the offset is on the page
    PagePlace place = PagePlace::OnPage;
};

// Offset to its hex cell / character cell on the page starting at top. Offsets
// after the page give AfterPage (the caller tells the user), before it BeforePage.
GridLookup GetGridFromOffset(std::int64_t offset, std::int32_t top);
GridLookup GetCharGridFromOffset(std::int64_t offset, std::int32_t top);

} // namespace bl
