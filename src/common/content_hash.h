#pragma once
// A fast 64-bit hash of a file's bytes (XXH64, seed 0), which the guard keeps beside a
// file's identity to see a rewrite that left the size and the time as they were. Not a
// defence against someone who wants a collision: it tells one content from another.
#include "file_bytes.h"

#include <cstddef>
#include <cstdint>

namespace bl {

std::uint64_t contentHash(const std::uint8_t* data, std::size_t size);

inline std::uint64_t contentHash(const FileBytes& bytes) {
    return contentHash(bytes.data(), bytes.size());
}

} // namespace bl
