// SPDX-License-Identifier: MIT
#include "reader_text.h"

#include "dump_text.h"

#include <algorithm>

namespace bl {

// Fills fixed patterns with offsets from offsetText, taking a page's start from GetTopOffset.
QString editorName(std::int64_t offset, Column column) {
    return QStringLiteral("Byte %1, %2")
        .arg(offsetText(offset),
             column == Column::Hex ? QStringLiteral("hex") : QStringLiteral("character"));
}

QString pageRangeText(std::int32_t page, std::int64_t fileLength) {
    const std::int64_t first = GetTopOffset(page);
    // The end is exclusive until 1 is taken off: page 1 of 700 bytes ends at 699, "0002BB".
    const std::int64_t last = std::min<std::int64_t>(first + kPageSize, fileLength) - 1;
    return QStringLiteral("%1 to %2").arg(offsetText(first), offsetText(last));
}

} // namespace bl
