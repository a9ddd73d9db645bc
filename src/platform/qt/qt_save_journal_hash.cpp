/*
 * Hashes a byte range in one pass, keeping no state between calls. Input of 32 bytes or more runs
 * through four accumulators that merge folds into one; shorter input starts from the seed alone.
 * Words are read in the machine's own byte order, so results agree only between machines of the
 * same order.
 */
#include "qt_save_journal_hash.h"

#include <cstring>

namespace bl::journal {
namespace {

// Four lanes of multiply and rotate over 32-byte stripes, then the tail, then a final
// mix that spreads every input bit over the result.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ULL;

// r must stay within 1 to 63: a shift by 64 would be undefined.
std::uint64_t rotl(std::uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}
std::uint64_t read64(const std::uint8_t* p) {
    std::uint64_t v;
    // Copied because p may be unaligned for a 64-bit load.
    std::memcpy(&v, p, sizeof v);
    return v;
}
std::uint32_t read32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
std::uint64_t round(std::uint64_t acc, std::uint64_t input) {
    acc += input * kP2;
    acc = rotl(acc, 31);
    return acc * kP1;
}
std::uint64_t merge(std::uint64_t acc, std::uint64_t lane) {
    acc ^= round(0, lane);
    return acc * kP1 + kP4;
}

} // namespace

std::uint64_t hashBytes(const std::uint8_t* data, std::size_t size, std::uint64_t seed) {
    const std::uint8_t* p = data;
    const std::uint8_t* const end = data + size;
    std::uint64_t h;
    if (size >= 32) {
        std::uint64_t v1 = seed + kP1 + kP2;
        std::uint64_t v2 = seed + kP2;
        std::uint64_t v3 = seed;
        std::uint64_t v4 = seed - kP1;
        // The last start of a whole stripe: with 70 bytes, stripes begin at 0 and 32, leaving 6
        // for the tail.
        const std::uint8_t* const last = end - 32;
        do {
            v1 = round(v1, read64(p));
            v2 = round(v2, read64(p + 8));
            v3 = round(v3, read64(p + 16));
            v4 = round(v4, read64(p + 24));
            p += 32;
        } while (p <= last);
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge(h, v1);
        h = merge(h, v2);
        h = merge(h, v3);
        h = merge(h, v4);
    } else {
        h = seed + kP5;
    }
    h += static_cast<std::uint64_t>(size);
    for (; p + 8 <= end; p += 8) {
        h ^= round(0, read64(p));
        h = rotl(h, 27) * kP1 + kP4;
    }
    // At most 7 bytes remain, so one 4-byte step suffices.
    if (p + 4 <= end) {
        h ^= static_cast<std::uint64_t>(read32(p)) * kP1;
        h = rotl(h, 23) * kP2 + kP3;
        p += 4;
    }
    for (; p < end; ++p) {
        h ^= static_cast<std::uint64_t>(*p) * kP5;
        h = rotl(h, 11) * kP1;
    }
    // Multiplying carries bits only upwards; these shifts bring high bits back down.
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

} // namespace bl::journal
