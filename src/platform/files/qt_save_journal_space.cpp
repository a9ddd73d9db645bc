// SPDX-License-Identifier: MIT
#include "qt_save_journal_space.h"

#include <QString>

#include <algorithm>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace bl::journal {
namespace {

// f_type of the file systems that put an overwritten block somewhere new.
constexpr long kCopyOnWrite[] = {
    0x9123683E, // btrfs
    0x2FC12FC1, // ZFS
    0xCA451A4E, // bcachefs
    0x3434,     // NILFS
    0xF2F52010, // F2FS
};

std::uint64_t blocksOf(std::uint64_t bytes, std::uint64_t block) {
    return (bytes + block - 1) / block;
}

} // namespace

SpaceOf spaceOf(int fd) {
    SpaceOf space;
    struct statfs fs {};
    if (::fstatfs(fd, &fs) == 0) {
        space.copiesOnWrite = std::find(std::begin(kCopyOnWrite), std::end(kCopyOnWrite),
                                        long(fs.f_type)) != std::end(kCopyOnWrite);
    }
    struct statvfs vfs {};
    if (::fstatvfs(fd, &vfs) == 0 && vfs.f_frsize > 0) {
        space.blockSize = vfs.f_frsize;
        // Root may use the blocks kept back for it, but not on btrfs and its kind, whose
        // free blocks count space that data cannot have.
        const std::uint64_t blocks =
            ::geteuid() == 0 && !space.copiesOnWrite ? vfs.f_bfree : vfs.f_bavail;
        space.free = blocks * std::uint64_t(vfs.f_frsize);
    }
    return space;
}

std::uint64_t spaceNeeded(const std::vector<ByteRange>& ranges, std::uint64_t oldSize,
                          std::uint64_t newSize, const SpaceOf& space) {
    const std::uint64_t block = std::max<std::uint64_t>(space.blockSize, 1);
    const std::uint64_t oldBlocks = blocksOf(oldSize, block);
    const std::uint64_t newBlocks = blocksOf(newSize, block);
    std::uint64_t blocks = newBlocks > oldBlocks ? newBlocks - oldBlocks : 0;
    if (space.copiesOnWrite) {
        // Each block of the old file that a range touches, once.
        std::uint64_t next = 0; // the first block not counted yet
        for (const ByteRange& r : ranges) {
            const std::uint64_t end = std::min(r.offset + r.length, oldBlocks * block);
            if (r.offset >= end) {
                continue;
            }
            const std::uint64_t first = std::max(r.offset / block, next);
            const std::uint64_t last = (end - 1) / block;
            if (last >= first) {
                blocks += last - first + 1;
                next = last + 1;
            }
        }
    }
    return blocks * block;
}

QString groupedNumber(std::uint64_t n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, QLatin1Char(','));
    }
    return digits;
}

} // namespace bl::journal
