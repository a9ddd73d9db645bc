// SPDX-License-Identifier: MIT
#include "byte_search.h"

#include <algorithm>
#include <array>
#include <cstring> // with glibc also memmem and memrchr
#include <functional>
#include <iterator>

namespace bl {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Patterns longer than this go by Boyer-Moore in the backward search: the pair table
// holds moves of at most 255.
constexpr std::size_t kLongestPairPattern = 256;

// The lowest offset from lo to hi (both included) where the pattern starts; the caller
// keeps hi + pattern length within the bytes.
std::optional<std::int64_t> firstMatchIn(Bytes bytes, Bytes pattern, std::int64_t lo,
                                         std::int64_t hi) {
    if (lo > hi) {
        return std::nullopt;
    }
    const std::uint8_t* from = bytes.data() + lo;
    const std::size_t length = static_cast<std::size_t>(hi - lo) + pattern.size();
#ifdef __GLIBC__
    const void* hit = memmem(from, length, pattern.data(), pattern.size());
    if (hit == nullptr) {
        return std::nullopt;
    }
    return lo + (static_cast<const std::uint8_t*>(hit) - from);
#else
    const std::uint8_t* end = from + length;
    const std::uint8_t* hit =
        std::search(from, end, std::boyer_moore_searcher(pattern.begin(), pattern.end()));
    if (hit == end) {
        return std::nullopt;
    }
    return lo + (hit - from);
#endif
}

// The class of the byte pair (a, b) in the pair table: one of 256, the same for equal
// pairs (any mix of the two bytes serves; different pairs may share a class).
inline std::uint8_t pairClass(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a + (b << 3));
}

// Horspool's search run backward, keyed on the pair of bytes at the window's start
// rather than on one byte. A pair of a class the pattern does not hold lets the window
// move down by the pattern's length less one; one the pattern holds at index i >= 1
// (the least such i) moves it by i, lining that pair up with the text's; the class of
// the pattern's own first pair has the whole window compared. A short pattern holds
// few of the 256 classes, so nearly every step is the full one, and that step does
// not wait for the table: the loop over pairs the pattern lacks moves by a constant
// and only tests what it reads, which the processor predicts and runs ahead on.
std::optional<std::int64_t> lastMatchByPairs(Bytes bytes, Bytes pattern, std::int64_t lo,
                                             std::int64_t hi) {
    const std::size_t m = pattern.size();
    const std::uint8_t* p = pattern.data();
    const std::uint8_t* b = bytes.data();
    const auto full = static_cast<std::int64_t>(m - 1);
    // Per class: 0 when the pattern holds none of it, else full - i for the least index
    // i at which it holds one (full itself for the first pair's class).
    std::array<std::uint8_t, 256> closeness{};
    for (std::size_t i = m - 2; i >= 1; --i) {
        closeness[pairClass(p[i], p[i + 1])] = static_cast<std::uint8_t>(m - 1 - i);
    }
    const std::uint8_t firstClass = pairClass(p[0], p[1]);
    // The move after a window that starts with that class but does not match.
    const std::int64_t moveAfterCompare =
        closeness[firstClass] == 0 ? full : full - closeness[firstClass];
    closeness[firstClass] = static_cast<std::uint8_t>(full);

    std::int64_t s = hi;
    for (;;) {
        std::int64_t c = closeness[pairClass(b[s], b[s + 1])];
        while (c == 0) {
            s -= full;
            if (s < lo) {
                return std::nullopt;
            }
            c = closeness[pairClass(b[s], b[s + 1])];
        }
        if (c == full) {
            if (std::memcmp(b + s, p, m) == 0) {
                return s;
            }
            s -= moveAfterCompare;
        } else {
            s -= full - c;
        }
        if (s < lo) {
            return std::nullopt;
        }
    }
}

// The highest offset from lo to hi (both included) where the pattern starts; the caller
// keeps hi + pattern length within the bytes.
std::optional<std::int64_t> lastMatchIn(Bytes bytes, Bytes pattern, std::int64_t lo,
                                        std::int64_t hi) {
    if (lo > hi) {
        return std::nullopt;
    }
    const std::uint8_t* b = bytes.data();
    const std::size_t m = pattern.size();
    using Reversed = std::reverse_iterator<const std::uint8_t*>;
    if (m == 1) {
#ifdef __GLIBC__
        const void* hit = memrchr(b + lo, pattern[0], static_cast<std::size_t>(hi - lo) + 1);
        if (hit == nullptr) {
            return std::nullopt;
        }
        return static_cast<const std::uint8_t*>(hit) - b;
#else
        const Reversed hit = std::find(Reversed(b + hi + 1), Reversed(b + lo), pattern[0]);
        if (hit == Reversed(b + lo)) {
            return std::nullopt;
        }
        return hit.base() - 1 - b;
#endif
    }
    if (m <= kLongestPairPattern) {
        return lastMatchByPairs(bytes, pattern, lo, hi);
    }
    // The first match in the reversed text of the reversed pattern is the last match.
    const std::boyer_moore_searcher searcher(Reversed(pattern.data() + m),
                                             Reversed(pattern.data()));
    const Reversed textEnd(b + lo);
    const auto [first, last] = searcher(Reversed(b + hi + static_cast<std::int64_t>(m)), textEnd);
    if (first == textEnd) {
        return std::nullopt;
    }
    return last.base() - b;
}

} // namespace

std::optional<FindHit> findNext(Bytes bytes, Bytes pattern, std::int64_t from) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    const auto m = static_cast<std::int64_t>(pattern.size());
    if (m == 0 || m > size) {
        return std::nullopt;
    }
    from = std::clamp<std::int64_t>(from, 0, size);
    const std::int64_t lastStart = size - m;
    if (const auto at = firstMatchIn(bytes, pattern, from, lastStart)) {
        return FindHit{*at, false};
    }
    if (const auto at = firstMatchIn(bytes, pattern, 0, std::min(from - 1, lastStart))) {
        return FindHit{*at, true};
    }
    return std::nullopt;
}

std::optional<FindHit> findPrevious(Bytes bytes, Bytes pattern, std::int64_t before) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    const auto m = static_cast<std::int64_t>(pattern.size());
    if (m == 0 || m > size) {
        return std::nullopt;
    }
    before = std::clamp<std::int64_t>(before, 0, size);
    const std::int64_t lastStart = size - m;
    if (const auto at = lastMatchIn(bytes, pattern, 0, std::min(before - 1, lastStart))) {
        return FindHit{*at, false};
    }
    if (const auto at = lastMatchIn(bytes, pattern, before, lastStart)) {
        return FindHit{*at, true};
    }
    return std::nullopt;
}

} // namespace bl
