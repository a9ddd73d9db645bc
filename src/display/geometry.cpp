// SPDX-License-Identifier: MIT
#include "geometry.h"

#include "whole_number.h"

#include <QtGlobal>
#include <cmath>

namespace bl {

using namespace layout;

// The steps of SnapX line up with the columns only because both start on a multiple
// of their cell; the hex column's text ends at x = 342 and the split lies in the gap.
static_assert(kHexLeft % kHexCell == 0 && kCharLeft % kCharCell == 0);
// In numbers 340 < 342 < 350 < 360: an edge SnapX returns, at most 324 or at least 360, falls on
// its own column's side of the split.
static_assert(kHexLast < kCharWidth * kHexColumnEnd && kColumnSplit < kCharLeft &&
              kColumnSplit > kCharWidth * kHexColumnEnd);

namespace {

// Rounding cannot reach the next row: its last byte adds 9 * 15 / 16 = 8.4375, which converts to 8
// and is cut to 0.
std::int32_t rowTop(std::int64_t offset, std::int32_t top) {
    return snapY(static_cast<double>(kRowHeight) * static_cast<double>(offset - top) /
                 kBytesPerRow);
}

// Where the offset lies against the page from top; OnPage when it is on it.
PagePlace placeOf(std::int64_t offset, std::int32_t top) {
    // The sum is taken in 64 bits, so a top near the 32-bit limit does not overflow.
    if (offset > top + std::int64_t{kPageSize} - 1) {
        return PagePlace::AfterPage;
    }
    if (offset < top) {
        return PagePlace::BeforePage;
    }
    return PagePlace::OnPage;
}

} // namespace

std::int32_t RoundUp(double s, std::int32_t step) {
    Q_ASSERT(step > 0);
    const std::int32_t n = toWhole32(s);
    // Tested before the comparison below, which would turn a negative multiple into 0.
    if (n % step == 0) {
        return n;
    }
    if (n < step) {
        return 0;
    }
    return n - n % step;
}

std::int32_t GetTopOffset(std::int32_t pageIndex) {
    return kPageSize * pageIndex;
}

std::int32_t pageHolding(std::int32_t n, std::int32_t lastPage) {
    // Offset 1300 is cut to 1024, page 2; -512 stays a multiple and gives -1, hence the test for
    // negative pages.
    const std::int32_t page = RoundUp(n, kPageSize) / kPageSize;
    if (page < 0) {
        return 0;
    }
    return page > lastPage ? lastPage : page;
}

GridLookup GetGridFromOffset(std::int64_t offset, std::int32_t top) {
    const PagePlace place = placeOf(offset, top);
    if (place != PagePlace::OnPage) {
        return {std::nullopt, place};
    }
    // Already a hex cell's left edge: snapping it to the grid would keep it.
    const auto x = static_cast<std::int32_t>(kHexCell * (offset % kBytesPerRow) + kHexLeft);
    // The column comes from the offset itself but the row from its distance to top, so top must be
    // a multiple of 16. Offset 531 with top 512 gives (108, 9).
    return {GridPos{x, rowTop(offset, top)}, place};
}

GridLookup GetCharGridFromOffset(std::int64_t offset, std::int32_t top) {
    const PagePlace place = placeOf(offset, top);
    if (place != PagePlace::OnPage) {
        return {std::nullopt, place};
    }
    const auto x = static_cast<std::int32_t>(kCharCell * (offset % kBytesPerRow) + kCharLeft);
    return {GridPos{x, rowTop(offset, top)}, place};
}

std::int32_t GetOffsetFromGrid(double x, double y, std::int32_t top) {
    // Undoes the example above: 512 + 16 * (9 / 9) + (108 - 54) / 18 = 531.
    return toWhole32(top + double{kBytesPerRow} * (y / kRowHeight) + (x - kHexLeft) / kHexCell);
}

double GetOffsetFromCharGrid(double x, double y, std::int32_t top) {
    return top + double{kBytesPerRow} * (y / kRowHeight) + (x - kCharLeft) / kCharCell;
}

std::int32_t snapY(double it) {
    return RoundUp(it, kRowHeight);
}

std::optional<std::int32_t> SnapX(double it) {
    // Converted before the bounds are tested, so 53.6 counts as 54 and lands in hex cell 0.
    const std::int32_t i = toWhole16(it);
    if (i < kHexLeft) {
        return std::nullopt;
    }
    if (i <= kHexLast) {
        return RoundUp(i, kHexCell);
    }
    if (i < kCharLeft) {
        return std::nullopt;
    }
    return RoundUp(i, kCharCell);
}

std::int32_t GetOffsetFromEitherGrid(double x, double y, std::int32_t top,
                                     std::int64_t fileLength) {
    const std::int32_t offset = x > kColumnSplit ? toWhole32(GetOffsetFromCharGrid(x, y, top))
                                                 : GetOffsetFromGrid(x, y, top);
    // The length itself is already outside: with 20 bytes, offset 19 is kept and 20 gives -1.
    return offset < fileLength ? offset : -1;
}

EditorRect editorRect(GridPos cell, Column column) {
    const double width = column == Column::Hex ? kHexEditorWidth : kCharEditorWidth;
    return {double(cell.x), double(cell.y) + kEditorInset, width, kEditorHeight};
}

double rowUnderEditor(double top) {
    // Top 10 gives row top 9. For -3 floor gives -9, where truncation would give 0.
    return kRowHeight * std::floor((top - kEditorInset) / kRowHeight);
}

std::int64_t offsetUnderEditor(double left, double top, Column column, std::int32_t pageTop) {
    const double row = rowUnderEditor(top);
    if (column == Column::Hex) {
        return GetOffsetFromGrid(left, row, pageTop);
    }
    // Whole when left is a cell's edge, so the cast drops nothing: left 378 on row 9 of page top 0
    // gives 16 + 3 = 19.
    return static_cast<std::int64_t>(GetOffsetFromCharGrid(left, row, pageTop));
}

} // namespace bl
