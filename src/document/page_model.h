// SPDX-License-Identifier: MIT
#pragma once
// The file seen as pages of 512 bytes; the last page holds the rest (1 to 512).
#include "file_bytes.h"

#include <cstdint>

namespace bl {

// Number of pages for a file of this length (length / 512 rounded up).
constexpr std::int32_t pageCount(std::int64_t length) {
    return static_cast<std::int32_t>((length + kPageSize - 1) / kPageSize);
}

// Index of the last page, the scroll bar's maximum.
constexpr std::int32_t lastPageIndex(std::int64_t length) {
    return pageCount(length) - 1;
}

// Bytes on the last page.
constexpr std::int32_t bytesOnLastPage(std::int64_t length) {
    return static_cast<std::int32_t>(length - std::int64_t{lastPageIndex(length)} * kPageSize);
}

} // namespace bl
