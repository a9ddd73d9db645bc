// SPDX-License-Identifier: MIT
#include "hex_text.h"

namespace bl {

int hexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return -1;
}

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QString hexByteText(std::uint8_t value) {
    const QChar digits[2] = {QChar(kHexDigits[value >> 4]), QChar(kHexDigits[value & 0xF])};
    return QString(digits, 2);
}

std::optional<std::uint8_t> parseHexByte(const QString& text) {
    if (text.isEmpty() || text.size() > 2) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : text) {
        const int d = hexDigitValue(c);
        if (d < 0) {
            return std::nullopt;
        }
        value = value * 16 + d;
    }
    return static_cast<std::uint8_t>(value);
}

// Blanks (spaces and tabs) before and after the digits are allowed, so a pasted
// " 200 " reads as 200; a blank between digits is not.
std::optional<std::int32_t> parseHex32(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    if (begin == end) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    int significant = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const int d = hexDigitValue(text[i]);
        if (d < 0) {
            return std::nullopt; // also a second "&h" prefix: '&' is no digit
        }
        if (significant > 0 || d != 0) {
            if (++significant > 8) {
                return std::nullopt;
            }
        }
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // Eight digits from 80000000 up are negative, as in a 32-bit register.
    return static_cast<std::int32_t>(value);
}

std::int32_t cHex(const QString& v) {
    return parseHex32(v).value_or(0);
}

} // namespace bl
