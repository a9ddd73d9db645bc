#pragma once
// A fast 64-bit hash of bytes, for the journal's checksums: it finds a journal that was
// cut short or damaged, and a file that changed since its journal was written. Not a
// defence against anyone who wants a collision: the journal's folder is the user's own.
#include <cstddef>
#include <cstdint>

namespace bl::journal {

std::uint64_t hashBytes(const std::uint8_t* data, std::size_t size, std::uint64_t seed = 0);

} // namespace bl::journal
