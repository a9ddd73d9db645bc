// SPDX-License-Identifier: MIT
#include "whole_number.h"

#include <cmath>
#include <limits>

namespace bl {

namespace {

// std::nearbyint follows the current rounding mode; the program never changes it
// from round-to-nearest, which takes halves to the even neighbour.
template <typename Int> Int toWhole(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double r = std::nearbyint(value);
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (r <= lo) {
        return std::numeric_limits<Int>::min();
    }
    if (r >= hi) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(r);
}

} // namespace

std::int32_t toWhole32(double value) {
    return toWhole<std::int32_t>(value);
}

std::int16_t toWhole16(double value) {
    return toWhole<std::int16_t>(value);
}

} // namespace bl
