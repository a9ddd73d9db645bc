// SPDX-License-Identifier: MIT
// Reading typed hexadecimal text: parseHex32, cHex and parseHexByte on arbitrary text,
// each compared with a small reference reading written here from the rules alone.
#include "hex_text.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

[[noreturn]] void fail(const char* what, const QString& text) {
    std::fprintf(stderr, "fuzz_chex: %s for text \"%s\" (%lld UTF-16 units)\n", what,
                 text.toUtf8().constData(), static_cast<long long>(text.size()));
    std::abort();
}

int digitOf(char16_t u) {
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return 10 + (u - u'a');
    }
    if (u >= u'A' && u <= u'F') {
        return 10 + (u - u'A');
    }
    return -1;
}

bool blank(char16_t u) {
    return u == u' ' || u == u'\t';
}

// Blanks around the digits are allowed; the value is read in 64 bits and refused as
// soon as it needs more than 32 (leading zeros never do); the 32 bits are then taken
// as two's complement.
std::optional<std::int32_t> referenceHex32(const QString& text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && blank(text[b].unicode())) {
        ++b;
    }
    while (e > b && blank(text[e - 1].unicode())) {
        --e;
    }
    if (b == e) {
        return std::nullopt;
    }
    std::uint64_t v = 0;
    for (qsizetype i = b; i < e; ++i) {
        const int d = digitOf(text[i].unicode());
        if (d < 0) {
            return std::nullopt;
        }
        v = v * 16 + static_cast<std::uint64_t>(d);
        if (v > 0xFFFFFFFFull) {
            return std::nullopt;
        }
    }
    const auto wide = static_cast<std::int64_t>(v);
    return static_cast<std::int32_t>(wide >= 0x80000000ll ? wide - 0x100000000ll : wide);
}

// One or two digits, nothing else.
std::optional<int> referenceHexByte(const QString& text) {
    if (text.isEmpty() || text.size() > 2) {
        return std::nullopt;
    }
    int v = 0;
    for (const QChar c : text) {
        const int d = digitOf(c.unicode());
        if (d < 0) {
            return std::nullopt;
        }
        v = v * 16 + d;
    }
    return v;
}

void check(const QString& text) {
    const std::optional<std::int32_t> expected = referenceHex32(text);
    const std::optional<std::int32_t> got = bl::parseHex32(text);
    if (got != expected) {
        fail("parseHex32 differs from the reference reading", text);
    }
    if (bl::cHex(text) != expected.value_or(0)) {
        fail("cHex differs from the reference reading", text);
    }
    // A second "&h" prefix makes any text unreadable.
    if (bl::parseHex32(QStringLiteral("&h") + text).has_value()) {
        fail("parseHex32 read text that starts with &h", text);
    }
    const std::optional<int> byte = referenceHexByte(text);
    const std::optional<std::uint8_t> gotByte = bl::parseHexByte(text);
    if (byte.has_value() != gotByte.has_value() || (byte && *byte != *gotByte)) {
        fail("parseHexByte differs from the reference reading", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* chars = reinterpret_cast<const char*>(data);
    const auto n = static_cast<qsizetype>(size);
    check(QString::fromUtf8(chars, n));
    check(QString::fromLatin1(chars, n));
    // Every 16-bit unit, lone surrogates and look-alike digits included.
    QString units(n / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < n / 2; ++i) {
        units[i] = QChar(static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    }
    check(units);

    // The two digits written for a byte read back as that byte.
    if (size > 0) {
        const QString hex = bl::hexByteText(data[0]);
        const std::optional<std::uint8_t> back = bl::parseHexByte(hex);
        if (hex.size() != 2 || hex != hex.toUpper() || !back || *back != data[0]) {
            fail("hexByteText does not read back", hex);
        }
    }
    return 0;
}
