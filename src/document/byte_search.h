// SPDX-License-Identifier: MIT
#pragma once
// Finding a run of bytes in the file, forward or backward from where the user stands,
// going round the file's end once.
//
// A match is named by the offset of its first byte and lies wholly inside the file.
// Each search tries every offset of the file at most once, in this order:
// - findNext: from `from` up to the last offset where the pattern fits, then, going
//   round, from 0 up to from - 1. The Find command passes the byte after the selected
//   one (selected + 1), or the top of the page shown when nothing is selected.
// - findPrevious: from before - 1 down to 0, then, going round, from the last offset
//   where the pattern fits down to `before` itself. The Find command passes the
//   selected byte, or the top of the page shown when nothing is selected.
// So the selected byte itself is tried last, after going round: a match there is found
// again, as wrapped, when the file holds no other. `from` and `before` are taken within
// 0 to the file's length. Matches may overlap: forward from 1 in "AAAA", "AA" is at 1.
//
// Speed: forward is the C library's memmem; backward is a Horspool search keyed on
// byte pairs, which moves the window by the pattern's length less one over every pair
// of bytes the pattern does not hold (patterns of up to 256 bytes; longer ones go by
// Boyer-Moore). Through 16 MiB of varied bytes without a match either direction takes
// a few milliseconds, as long as memmem (bench/bench_find.cpp); a pattern of nearly
// one repeated byte in a file of that byte is the slow case, about 0.1 s both ways.
#include <cstdint>
#include <optional>
#include <span>

namespace bl {

struct FindHit {
    std::int64_t offset = 0; // the match's first byte
    bool wrapped = false;    // found only after going round the file's end
    friend bool operator==(const FindHit&, const FindHit&) = default;
};

// Nothing when the pattern occurs nowhere, is empty or is longer than the file.
std::optional<FindHit> findNext(std::span<const std::uint8_t> bytes,
                                std::span<const std::uint8_t> pattern, std::int64_t from);
std::optional<FindHit> findPrevious(std::span<const std::uint8_t> bytes,
                                    std::span<const std::uint8_t> pattern, std::int64_t before);

} // namespace bl
