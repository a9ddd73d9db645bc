// SPDX-License-Identifier: MIT
#include "qt_save_journal_ranges.h"

#include "content_hash.h"

#include <algorithm>
#include <cstring>

namespace bl::journal {
namespace {

constexpr std::size_t kBlock = 4096;

// Adds [from, to) to the ranges, joined with the last one when the gap is short.
void add(std::vector<ByteRange>& ranges, std::size_t from, std::size_t to) {
    if (!ranges.empty()) {
        ByteRange& last = ranges.back();
        if (from - (last.offset + last.length) < kJoinGap) {
            last.length = to - last.offset;
            return;
        }
    }
    ranges.push_back({from, to - from});
}

} // namespace

std::vector<ByteRange> changedRanges(const std::uint8_t* old, std::size_t oldSize,
                                     const std::uint8_t* fresh, std::size_t freshSize) {
    std::vector<ByteRange> ranges;
    const std::size_t common = std::min(oldSize, freshSize);
    // Whole blocks are compared first: most of a file an edit leaves alone. In a block that
    // differs, each short piece adds its first and last differing byte: equal bytes inside a
    // piece are fewer than kJoinGap, so the ranges are those of a byte by byte comparison.
    for (std::size_t block = 0; block < common; block += kBlock) {
        const std::size_t blockEnd = std::min(block + kBlock, common);
        if (std::memcmp(old + block, fresh + block, blockEnd - block) == 0) {
            continue;
        }
        for (std::size_t piece = block; piece < blockEnd; piece += kJoinGap) {
            std::size_t first = piece;
            std::size_t last = std::min(piece + kJoinGap, blockEnd);
            while (first < last && old[first] == fresh[first]) {
                ++first;
            }
            while (last > first && old[last - 1] == fresh[last - 1]) {
                --last;
            }
            if (first < last) {
                add(ranges, first, last);
            }
        }
    }
    if (freshSize > oldSize) {
        add(ranges, oldSize, freshSize);
    }
    return ranges;
}

std::uint64_t hashOutside(const std::uint8_t* bytes, std::size_t limit,
                          const std::vector<ByteRange>& ranges) {
    std::uint64_t h = 0;
    std::size_t at = 0;
    for (const ByteRange& r : ranges) {
        if (r.offset >= limit) {
            break;
        }
        h = contentHash(bytes + at, static_cast<std::size_t>(r.offset) - at, h);
        at = static_cast<std::size_t>(std::min<std::uint64_t>(r.offset + r.length, limit));
    }
    return contentHash(bytes + at, limit - at, h);
}

std::uint64_t totalLength(const std::vector<ByteRange>& ranges) {
    std::uint64_t total = 0;
    for (const ByteRange& r : ranges) {
        total += r.length;
    }
    return total;
}

} // namespace bl::journal
