// SPDX-License-Identifier: MIT
#pragma once
// Which bytes a save in place has to write: the ranges where the document differs from
// what the file holds now, and everything past the file's end.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bl::journal {

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// Ranges separated by fewer equal bytes than this are written as one: each range costs a
// system call and a record in the journal.
constexpr std::size_t kJoinGap = 64;

// The ranges of fresh (sorted, apart from one another) that differ from old at the same
// offsets, plus fresh's bytes past old's end. Nothing when fresh is old, or old cut short.
std::vector<ByteRange> changedRanges(const std::uint8_t* old, std::size_t oldSize,
                                     const std::uint8_t* fresh, std::size_t freshSize);

// The hash of bytes[0, limit) outside the ranges: the part of a file a save leaves alone,
// which tells whether a journal still belongs to the file as it is.
std::uint64_t hashOutside(const std::uint8_t* bytes, std::size_t limit,
                          const std::vector<ByteRange>& ranges);

std::uint64_t totalLength(const std::vector<ByteRange>& ranges);

} // namespace bl::journal
