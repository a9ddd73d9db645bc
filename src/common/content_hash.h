// SPDX-License-Identifier: MIT
#pragma once
// A fast 64-bit hash of bytes (XXH64). The guard keeps it (seed 0) beside a file's identity
// to see a rewrite that left the size and the time as they were; the save journal's
// checksums use it (with seeds) to find a journal cut short or damaged. Not a defence
// against someone who wants a collision: it tells one content from another.
#include "file_bytes.h"

#include <cstddef>
#include <cstdint>

namespace bl {

std::uint64_t contentHash(const std::uint8_t* data, std::size_t size, std::uint64_t seed = 0);

inline std::uint64_t contentHash(const FileBytes& bytes) {
    return contentHash(bytes.data(), bytes.size());
}

} // namespace bl
