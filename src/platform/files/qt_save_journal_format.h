// SPDX-License-Identifier: MIT
#pragma once
// The bytes of a save's journal: which file it is for, the ranges to write with their new
// bytes, and checksums that tell a complete journal from one cut short or damaged.
//
//   "BLJOURN2"  range count (u32)  mode (u32)  device  inode  old size  new size
//   hash of the bytes the save leaves alone  birth seconds  birth nanoseconds (u32)
//   zero (u32)  { offset  length  hash of its bytes } * count
//   hash of all of the above  the ranges' new bytes, one after the other  "BLJEND01"
//
// Numbers are 64 bits unless said otherwise, little-endian; hashes are contentHash
// (XXH64), a range's seeded with its offset.
#include "qt_save_journal_ranges.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace bl::journal {

struct Record {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t oldSize = 0; // the file's size before the save
    std::uint64_t newSize = 0; // and after it
    std::uint32_t mode = 0;    // its permission bits, given back after the write
    // hashOutside of the file's first min(oldSize, newSize) bytes: the bytes that the save
    // leaves alone, the same before, during and after it.
    std::uint64_t untouchedHash = 0;
    // When the file was made (0 and 0 where the file system does not say): a file made
    // later under a freed inode number is another file, whatever its size and bytes.
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;
    std::vector<ByteRange> ranges; // sorted and apart, within newSize
};

// The journal of a save that writes record.ranges of document (newSize bytes).
QByteArray encode(const Record& record, const std::uint8_t* document);

struct Decoded {
    Record record;
    QByteArray journal;
    std::vector<qsizetype> dataAt; // where each range's new bytes lie in journal

    const std::uint8_t* dataOf(std::size_t range) const {
        return reinterpret_cast<const std::uint8_t*>(journal.constData()) + dataAt[range];
    }
};

// Nothing for a journal that is cut short, damaged, of another format, or that describes
// no save this program could have made.
std::optional<Decoded> decode(const QByteArray& journal);

} // namespace bl::journal
