// SPDX-License-Identifier: MIT
#pragma once
// What a screen reader is told about the controls over the dump: the editors'
// names and the scroll bar's value, with offsets written as the dump writes them.
#include "geometry.h"

#include <QString>
#include <cstdint>

namespace bl {

// The name of the editor open on a byte: "Byte 000005, hex", "Byte 000005, character".
QString editorName(std::int64_t offset, Column column);

// The bytes of a page of a file of `fileLength` bytes, its first and last offset:
// "000200 to 0003FF" (the last page ends at the file's last byte).
QString pageRangeText(std::int32_t page, std::int64_t fileLength);

} // namespace bl
