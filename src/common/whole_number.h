// SPDX-License-Identifier: MIT
#pragma once
// Whole-number conversion used by the dump geometry: nearest whole number,
// halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
#include <cstdint>

namespace bl {

// Converts to a 32-bit whole number, halves to even. Values outside the range saturate.
std::int32_t toWhole32(double value);

// Converts to a 16-bit whole number, halves to even. Values outside the range saturate.
std::int16_t toWhole16(double value);

} // namespace bl
