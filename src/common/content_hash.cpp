// SPDX-License-Identifier: MIT
#include "content_hash.h"

namespace bl {
namespace {

// Hashes in three stages: whole 32-byte stripes feed four lanes, the leftover bytes are folded in
// as 8-, 4- and 1-byte pieces, and a final mix spreads the bits. Sums and products wrap modulo
// 2^64. Changing a constant, a rotation or the order of steps changes the results, so hashes
// stored earlier would no longer match.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// r must stay within 1 to 63, since a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}

// Little-endian reads, whatever the machine's order.
std::uint64_t read64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    // Starts at the highest byte, so p[0] ends up lowest.
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}
std::uint32_t read32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

constexpr std::uint64_t round(std::uint64_t acc, std::uint64_t input) {
    acc += input * kPrime2;
    acc = rotl(acc, 31);
    return acc * kPrime1;
}
constexpr std::uint64_t merge(std::uint64_t acc, std::uint64_t lane) {
    acc ^= round(0, lane);
    return acc * kPrime1 + kPrime4;
}

} // namespace

std::uint64_t contentHash(const std::uint8_t* data, std::size_t size, std::uint64_t seed) {
    const std::uint8_t* p = data;
    const std::uint8_t* const end = data + size;
    std::uint64_t h = 0;
    if (size >= 32) {
        // Four lanes side by side, so the multiplications of a stripe overlap.
        std::uint64_t v1 = seed + kPrime1 + kPrime2;
        std::uint64_t v2 = seed + kPrime2;
        std::uint64_t v3 = seed;
        std::uint64_t v4 = seed - kPrime1;
        // Needs at least 32 bytes, or it would point before data.
        const std::uint8_t* const lastStripe = end - 32;
        // 70 bytes take two stripes, at 0 and 32; the 6 left over become one 4-byte piece and two
        // single bytes.
        do {
            v1 = round(v1, read64(p));
            v2 = round(v2, read64(p + 8));
            v3 = round(v3, read64(p + 16));
            v4 = round(v4, read64(p + 24));
            p += 32;
        } while (p <= lastStripe);
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge(h, v1);
        h = merge(h, v2);
        h = merge(h, v3);
        h = merge(h, v4);
    } else {
        h = seed + kPrime5;
    }
    h += static_cast<std::uint64_t>(size);
    for (; p + 8 <= end; p += 8) {
        h ^= round(0, read64(p));
        h = rotl(h, 27) * kPrime1 + kPrime4;
    }
    if (p + 4 <= end) {
        h ^= std::uint64_t(read32(p)) * kPrime1;
        h = rotl(h, 23) * kPrime2 + kPrime3;
        p += 4;
    }
    for (; p < end; ++p) {
        h ^= *p * kPrime5;
        h = rotl(h, 11) * kPrime1;
    }
    // Multiplying carries bits only upwards; the shifts bring high bits back down to the low ones.
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

} // namespace bl
