// SPDX-License-Identifier: MIT
#pragma once
// Hexadecimal text of bytes and numbers.
#include <QString>
#include <cstdint>
#include <optional>

namespace bl {

// The upper-case hex digit of each value 0 to 15, for every hex text the program
// writes (the dump's offsets and cells too).
inline constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// 0 to 15 for an ASCII hex digit (either case), -1 for any other character (the
// digits of other scripts included).
int hexDigitValue(QChar c);

// Two upper-case hex digits of a byte ("0A", "FF").
QString hexByteText(std::uint8_t value);

// Reads one or two hex digits (either case) as a byte; nothing for any other text.
std::optional<std::uint8_t> parseHexByte(const QString& text);

// Reads text as a 32-bit two's complement hexadecimal number: up to 8 hex digits,
// either case; "FFFFFFFF" is -1. Empty text, any other character, or more than 8
// significant digits give nothing.
std::optional<std::int32_t> parseHex32(const QString& text);

// The jump command's reading of typed hex: the value, or 0 when it cannot be read.
std::int32_t cHex(const QString& v);

} // namespace bl
