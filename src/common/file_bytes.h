// SPDX-License-Identifier: MIT
#pragma once
// The whole file in memory, 0-based: the byte at offset o is bytes[o].
#include <cstdint>
#include <vector>

namespace bl {

using FileBytes = std::vector<std::uint8_t>;

inline constexpr std::int64_t kMaxFileSize = 16'777'216; // 32,768 pages of 512
inline constexpr int kPageSize = 512;

} // namespace bl
