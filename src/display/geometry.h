// SPDX-License-Identifier: MIT
#pragma once
// The dump's layout in one place: what it is built from, what follows from that, and
// the conversions between byte offsets and positions, each beside its inverse.
// Positions are points from the top-left corner of the surface's drawing area; the
// editors are placed in the same coordinates. Nothing is measured on screen; every
// conversion to a whole number rounds halves to even.
#include "file_bytes.h"
#include "grid_pos.h"
#include "surface.h"

#include <cstdint>
#include <optional>

namespace bl {

namespace layout {

// Given: a page of 512 bytes is 32 rows of 16, and a dump line (display/dump_text),
// in characters, is the offset (six hex digits), a gap, sixteen hex cells "HH ",
// a gap and sixteen display characters.
inline constexpr int kBytesPerRow = 16;
inline constexpr int kRowsPerPage = kPageSize / kBytesPerRow;
inline constexpr int kOffsetDigits = 6;
inline constexpr int kGap = 3;
inline constexpr int kHexCellChars = 3;
inline constexpr int kHexColumnAt = kOffsetDigits + kGap;                         // character 9
inline constexpr int kHexColumnEnd = kHexColumnAt + kBytesPerRow * kHexCellChars; // character 57
inline constexpr int kCharColumnAt = kHexColumnEnd + kGap;                        // character 60

// Given: the dump font's cell, 6 x 9 points (the surface's). Calculated from it, in points:
inline constexpr int kCharWidth = static_cast<int>(kCellWidth);
inline constexpr int kRowHeight = static_cast<int>(kCellHeight); // row r at y = 9r
inline constexpr int kHexLeft = kCharWidth * kHexColumnAt;       // 54: hex cell of column 0
inline constexpr int kHexCell = kCharWidth * kHexCellChars;      // 18: hex cell c at 54 + 18c
inline constexpr int kCharLeft = kCharWidth * kCharColumnAt;     // 360: character cell of column 0
inline constexpr int kCharCell = kCharWidth;                     // 6: character cell c at 360 + 6c
inline constexpr int kDumpRight =
    kCharLeft + kBytesPerRow * kCharCell;                     // 456: nothing drawn right of it
inline constexpr int kRowsBottom = kRowsPerPage * kRowHeight; // 288: below the 32 rows

// Given, for clicks: the last x that still snaps into hex cell 15 (341 to 359 is the end
// of its trailing space and the gap), and the x that splits the columns: it lies in the
// gap, so either side of it is one column.
inline constexpr int kHexLast = 340;
inline constexpr int kColumnSplit = 350;

// Given, for the editors: each lies 1 point below the top of its cell's row (which is
// how a commit finds the row again); the hex editor covers the two digits and half of
// the space after them, the character editor one cell.
inline constexpr int kEditorInset = 1;
inline constexpr double kHexEditorWidth = 15.0;
inline constexpr double kCharEditorWidth = 6.0;
inline constexpr double kEditorHeight = 9.0;

} // namespace layout

// Converts s to a whole number (halves to even) and brings it down to a multiple of
// step; a value below step that is not a multiple gives 0. Negative multiples stay.
std::int32_t RoundUp(double s, std::int32_t step);

// --- Pages: the scroll bar's value and offsets.

// First offset of the page with this index.
std::int32_t GetTopOffset(std::int32_t pageIndex);
// The page that holds offset n, kept within 0 .. lastPage (a negative n gives page 0,
// an offset past the file the last page).
std::int32_t pageHolding(std::int32_t n, std::int32_t lastPage);

// --- Cells: offsets on the page starting at top and the top-left corners of their cells.

// Where an offset lies relative to the page shown.
enum class PagePlace { OnPage, BeforePage, AfterPage };

struct GridLookup {
    OptGridPos pos; // the cell, when the offset is on the page
    PagePlace place = PagePlace::OnPage;
};

// Offset to its hex cell / character cell. Offsets after the page give AfterPage (the
// caller tells the user), before it BeforePage; neither has a cell.
GridLookup GetGridFromOffset(std::int64_t offset, std::int32_t top);
GridLookup GetCharGridFromOffset(std::int64_t offset, std::int32_t top);

// Their inverses, for any position: top + 16 y/9 + the column. Hex: real division and
// one conversion at the end. Character: a real number, not converted. A position right
// of the column (column 16 on) or below the rows gives a byte further on.
std::int32_t GetOffsetFromGrid(double x, double y, std::int32_t top);
double GetOffsetFromCharGrid(double x, double y, std::int32_t top);

// --- Clicks: a mouse position to the cell that holds it, and to that cell's byte.

// Top of the row holding y. Below the rows gives row 32 and on.
std::int32_t snapY(double it);
// Left edge of the hex or character cell holding x; nothing left of the hex column or
// in the gap between the columns. Right of the character column gives column 16 and on.
std::optional<std::int32_t> SnapX(double it);
// Snapped position in either column (x above 350: the character column) to offset;
// -1 at or past the end of the file.
std::int32_t GetOffsetFromEitherGrid(double x, double y, std::int32_t top, std::int64_t fileLength);

// --- Editors: laid over a cell, and the byte they cover found again from where they lie.

enum class Column { Hex, Char };

struct EditorRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const EditorRect&, const EditorRect&) = default;
};

// The editor of a column laid over the cell whose top-left corner is `cell`.
EditorRect editorRect(GridPos cell, Column column);
// The inverse: the top of the row an editor whose top edge is at `top` was laid on.
// (Rounding down keeps this right for a row above the page as well.)
double rowUnderEditor(double top);
// The byte under an editor of the column at (left, top), on the page starting at
// pageTop; a character editor right of the column or below the rows covers a byte
// further on, as the cell it was laid over does.
std::int64_t offsetUnderEditor(double left, double top, Column column, std::int32_t pageTop);

} // namespace bl
