#include "geometry.h"

#include "whole_number.h"

#include <QtGlobal>

namespace bl {

namespace {

constexpr int kHexLeft = 54;   // hex cell of column 0
constexpr int kHexCell = 18;   // two digits and a space
constexpr int kHexLast = 340;  // last x that still snaps into hex cell 15
constexpr int kCharLeft = 360; // character cell of column 0
constexpr int kCharCell = 6;
constexpr int kRowHeight = 9;
constexpr std::int64_t kPageBytes = 512;

std::int32_t rowTop(std::int64_t offset, std::int32_t top) {
    return snapY(static_cast<double>(kRowHeight) * static_cast<double>(offset - top) / 16.0);
}

// Where the offset lies against the page from top; OnPage when it is on it.
PagePlace placeOf(std::int64_t offset, std::int32_t top) {
    if (offset > top + kPageBytes - 1) {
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
    if (n % step == 0) {
        return n;
    }
    if (n < step) {
        return 0;
    }
    return n - n % step;
}

std::int32_t snapY(double it) {
    return RoundUp(it, kRowHeight);
}

std::optional<std::int32_t> SnapX(double it) {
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

std::int32_t GetTopOffset(std::int32_t pageIndex) {
    return static_cast<std::int32_t>(kPageBytes) * pageIndex;
}

std::int32_t GetOffsetFromGrid(double x, double y, std::int32_t top) {
    return toWhole32(top + 16.0 * (y / kRowHeight) + (x - kHexLeft) / kHexCell);
}

double GetOffsetFromCharGrid(double x, double y, std::int32_t top) {
    return top + 16.0 * (y / kRowHeight) + (x - kCharLeft) / kCharCell;
}

std::int32_t GetOffsetFromEitherGrid(double x, double y, std::int32_t top,
                                     std::int64_t fileLength) {
    // 350 lies in the gap between the columns, so either side of it is one column.
    const std::int32_t offset =
        x > 350 ? toWhole32(GetOffsetFromCharGrid(x, y, top)) : GetOffsetFromGrid(x, y, top);
    return offset < fileLength ? offset : -1;
}

GridLookup GetGridFromOffset(std::int64_t offset, std::int32_t top) {
    const PagePlace place = placeOf(offset, top);
    if (place != PagePlace::OnPage) {
        return {std::nullopt, place};
    }
    // Already a hex cell's left edge: snapping it to the grid would keep it.
    const auto x = static_cast<std::int32_t>(kHexCell * (offset % 16) + kHexLeft);
    return {GridPos{x, rowTop(offset, top)}, place};
}

GridLookup GetCharGridFromOffset(std::int64_t offset, std::int32_t top) {
    const PagePlace place = placeOf(offset, top);
    if (place != PagePlace::OnPage) {
        return {std::nullopt, place};
    }
    const auto x = static_cast<std::int32_t>(kCharCell * (offset % 16) + kCharLeft);
    return {GridPos{x, rowTop(offset, top)}, place};
}

} // namespace bl
