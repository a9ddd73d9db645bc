// SPDX-License-Identifier: MIT
#pragma once
// The contents that the save tests and their child process agree on: bytes that differ
// from page to page and from seed to seed, so a mix of two contents is always visible.
#include "file_bytes.h"

#include <cstddef>

inline bl::FileBytes savePattern(std::size_t n, int seed) {
    bl::FileBytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9) + static_cast<std::size_t>(seed) * 7);
    }
    return b;
}
