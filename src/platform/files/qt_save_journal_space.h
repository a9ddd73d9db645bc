// SPDX-License-Identifier: MIT
#pragma once
// Whether a file system has room for a write in place, asked before any byte of the file
// changes. A file system that copies on write (btrfs, ZFS, bcachefs) or writes only to
// new places (NILFS, F2FS) needs new space for every block overwritten, which reserving
// space for the file (fallocate) does not provide.
#include "qt_save_journal_ranges.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace bl::journal {

struct SpaceOf {
    bool copiesOnWrite = false;
    std::uint64_t blockSize = 4096;
    std::optional<std::uint64_t> free; // for this user; nothing when the system cannot say
};

// The file system that holds fd.
SpaceOf spaceOf(int fd);

// The bytes that writing the ranges and then cutting or extending the file to newSize
// needs: the blocks the file grows by, and on a file system that copies on write every
// block the ranges touch.
std::uint64_t spaceNeeded(const std::vector<ByteRange>& ranges, std::uint64_t oldSize,
                          std::uint64_t newSize, const SpaceOf& space);

// "16,777,216"
QString groupedNumber(std::uint64_t n);

} // namespace bl::journal
