// SPDX-License-Identifier: MIT
// The page text of HexDumpByteArray on arbitrary data, offsets and lengths: when it
// fails, how it fails and what it says; when it succeeds, every line read back
// (offset, layout, the bytes from their hex digits, the display characters) and the
// whole text compared with HexDump of the byte texts.
#include "code_pages.h"
#include "dump_text.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

namespace {

constexpr std::int64_t kWide = std::int64_t{1} << 40;      // far past any file, far from overflow
constexpr std::int64_t kLargeBase = std::int64_t{1} << 24; // where offsets take 7 digits

// One page request against a file of size bytes. Each field may fall outside its useful range,
// since refused requests are tested as well.
struct Case {
    std::int64_t size = 0;
    std::int64_t offset = 0;
    // One less than the number of bytes wanted: 511 asks for a page of 512.
    std::int64_t length = 0;
};

// Prints the request that broke a rule, then aborts so that the fuzzer keeps the input that led to
// it.
[[noreturn]] void fail(const Case& c, const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "fuzz_dump_text: size %lld offset %lld length %lld: %s %s\n",
                 static_cast<long long>(c.size), static_cast<long long>(c.offset),
                 static_cast<long long>(c.length), what, detail.toUtf8().constData());
    std::abort();
}

// Offsets cluster around the places where the outcome changes: the end of the data, line and page
// starts, and below zero.
std::int64_t pickOffset(FuzzedDataProvider& in, std::int64_t size) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return size;
    case 1:
        // Kept apart from size itself, because only an offset equal to size is expected to raise a
        // message.
        return size + 1;
    case 2: // a page start, as the program asks for
        return 512 * in.ConsumeIntegralInRange<std::int64_t>(0, size / 512 + 1);
    case 3: // a line start
        return 16 * in.ConsumeIntegralInRange<std::int64_t>(0, size / 16 + 1);
    case 4:
        return in.ConsumeIntegralInRange<std::int64_t>(-kWide, kWide);
    case 5:
        return in.ConsumeIntegralInRange<std::int64_t>(-40, -1);
    default:
        return in.ConsumeIntegralInRange<std::int64_t>(0, size + 40);
    }
}

// For the large file the length stops at 4096, so a page shows at most 4097 bytes, just the
// stretch the entry point fills.
std::int64_t pickLength(FuzzedDataProvider& in, std::int64_t size, bool small) {
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return 511;
    case 1:
        return in.ConsumeIntegralInRange<std::int64_t>(-3, 40);
    case 2:
        return small ? in.ConsumeIntegralInRange<std::int64_t>(-kWide, kWide)
                     : in.ConsumeIntegralInRange<std::int64_t>(-kWide, 4096);
    default:
        return small ? in.ConsumeIntegralInRange<std::int64_t>(0, size + 600)
                     : in.ConsumeIntegralInRange<std::int64_t>(0, 4096);
    }
}

// Six is a minimum width, not a cut: 16 gives 000010, while 16777216 gives the seven digits
// 1000000.
QString expectedOffsetText(std::int64_t offset) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%06llX", static_cast<unsigned long long>(offset));
    return QString::fromLatin1(buf);
}

// Codes 33 to 126 stand for themselves and 192 to 255 go through the OEM 437 table. The rest, the
// space included, show as a dot.
QChar expectedShown(std::uint8_t b) {
    if (b > 32 && b < 127) {
        return QChar(static_cast<char16_t>(b));
    }
    if (b > 191) {
        return bl::oem437ToUnicode(b);
    }
    return QChar(u'.');
}

// Lower-case digits give -1 on purpose, so a dump written with them fails the check.
int upperHexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// Needs an offset inside the data and a length of zero or more, which the caller ensures by
// calling it only after a success. At least one byte is then on show.
void checkText(const Case& c, const bl::FileBytes& ary, const QString& text) {
    // The page is cut at the end of the data. With size 100 and offset 90, length 511 gives 10
    // bytes and length 4 gives 5.
    const std::int64_t count = c.length >= c.size - c.offset ? c.size - c.offset : c.length + 1;
    const std::int64_t lines = (count + 15) / 16;
    // Line breaks stand only between lines: one after the last line would add an empty row and
    // fail the count.
    const QStringList rows = text.split(QStringLiteral("\r\n"));
    if (rows.size() != lines) {
        fail(c, "wrong number of lines");
    }
    for (std::int64_t l = 0; l < lines; ++l) {
        const QString& line = rows[l];
        // The split removes whole CR LF pairs only, so a lone CR or LF would still be inside a
        // row.
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) {
            fail(c, "stray line break in line", QString::number(l));
        }
        const std::int64_t lineOffset = c.offset + 16 * l;
        const int n = static_cast<int>(std::min<std::int64_t>(16, count - 16 * l));
        const QString off = expectedOffsetText(lineOffset);
        const qsizetype d = off.size();
        const qsizetype hexEnd = d + 3 + 3 * n;
        // A short last line is padded so its characters start at column 60, as on full lines with
        // six-digit offsets: 5 bytes end their hex at 24, are padded to 57, and 3 more blanks
        // follow. With seven digits a full line's characters start at 61, a short line's still at
        // 60.
        const qsizetype charsAt = (n < 16 ? std::max<qsizetype>(57, hexEnd) : hexEnd) + 3;
        // This has to come before the loops below, which index the line up to charsAt + n - 1.
        if (line.size() != charsAt + n) {
            fail(c, "wrong line length", line);
        }
        // With the six-digit offsets of every real file: 76, or 60 + n for a last line.
        if (d == 6 && line.size() != (n == 16 ? 76 : 60 + n)) {
            fail(c, "line length off the six-digit layout", line);
        }
        if (!line.startsWith(off)) {
            fail(c, "wrong line offset", line);
        }
        for (qsizetype k = d; k < d + 3; ++k) {
            if (line[k] != QLatin1Char(' ')) {
                fail(c, "no gap after the offset", line);
            }
        }
        for (int k = 0; k < n; ++k) {
            const qsizetype at = d + 3 + 3 * k;
            const int hi = upperHexDigit(line[at]);
            const int lo = upperHexDigit(line[at + 1]);
            const std::uint8_t b = ary[static_cast<std::size_t>(lineOffset + k)];
            if (hi < 0 || lo < 0 || hi * 16 + lo != b) {
                fail(c, "hex digits do not read back as the byte", line);
            }
            if (line[at + 2] != QLatin1Char(' ')) {
                fail(c, "no space after a byte", line);
            }
            if (line[charsAt + k] != expectedShown(b)) {
                fail(c, "wrong display character", line);
            }
        }
        for (qsizetype k = hexEnd; k < charsAt; ++k) {
            if (line[k] != QLatin1Char(' ')) {
                fail(c, "padding before the characters is not blank", line);
            }
        }
    }

    // The same text through the byte-text route.
    QStringList byteTexts;
    byteTexts.reserve(static_cast<qsizetype>(count));
    for (std::int64_t j = 0; j < count; ++j) {
        // HexString counts positions from 1, hence the added one.
        byteTexts.push_back(bl::HexString(ary, c.offset + j + 1));
    }
    int misuse = 0;
    const QString slow = bl::HexDump(byteTexts, c.offset, [&](const QString& m) {
        if (m != bl::kMsgHexdumpMisuse) {
            fail(c, "HexDump said", m);
        }
        ++misuse;
    });
    if (slow != text) {
        fail(c, "HexDump of the byte texts differs from HexDumpByteArray");
    }
    // The page route and this one must agree on when an offset is misuse: above zero and not a
    // multiple of 16, and then exactly one message.
    if (misuse != ((c.offset > 0 && c.offset % 16 != 0) ? 1 : 0)) {
        fail(c, "HexDump's misuse message count is wrong");
    }
}

} // namespace

// Builds a request from the input, works out from the numbers alone whether it must fail and what
// must be said, then compares. An input that runs out yields the lowest choice each time, so an
// empty one becomes size 0, offset 0, length 511, which must fail with the one-page-too-far
// message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    static bl::FileBytes large; // a file past 16 MiB, kept between runs: filling it is slow
    bl::FileBytes small;
    Case c;
    const bool isSmall = in.ConsumeIntegralInRange(0, 15) != 15; // 15: past 16 MiB
    if (isSmall) {
        const std::vector<std::uint8_t> raw = in.ConsumeBytes<std::uint8_t>(
            in.ConsumeIntegralInRange<std::size_t>(0, in.remaining_bytes()));
        small.assign(raw.begin(), raw.end());
        c.size = static_cast<std::int64_t>(small.size());
    } else {
        // Offsets and ends on both sides of the first seven-digit offset.
        c.offset = kLargeBase + in.ConsumeIntegralInRange<std::int64_t>(-2100, 40);
        if (in.ConsumeBool()) {
            // Rounds down to a line or page start, so that aligned offsets, which raise no misuse
            // message, are common too.
            c.offset -= c.offset % (in.ConsumeBool() ? 16 : 512);
        }
        // A negative step puts the offset past the end, zero puts it exactly at the end, and a
        // step above 4097 leaves data beyond the longest page.
        c.size = c.offset + in.ConsumeIntegralInRange<std::int64_t>(-40, 4200);
        large.resize(static_cast<std::size_t>(c.size));
    }
    bl::FileBytes& ary = isSmall ? small : large;
    if (isSmall) {
        c.offset = pickOffset(in, c.size);
    }
    c.length = pickLength(in, c.size, isSmall);
    if (!isSmall && c.offset >= 0 && c.offset < c.size) {
        // Fill the bytes on show from what is left of the input.
        const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
        // Bytes outside this stretch may be left from earlier runs, so what a page shows must lie
        // within it for an input to give the same result each time.
        const std::int64_t end = std::min(c.size, c.offset + 4097);
        for (std::int64_t o = c.offset; o < end; ++o) {
            ary[static_cast<std::size_t>(o)] =
                rest.empty() ? static_cast<std::uint8_t>(o * 37)
                             : rest[static_cast<std::size_t>(o - c.offset) % rest.size()];
        }
    }

    // Length zero is valid and shows one byte.
    const bool expectFailure = c.offset < 0 || c.offset >= c.size || c.length < 0;
    QStringList said;
    QString text;
    bool failed = false;
    try {
        text = bl::HexDumpByteArray(ary, c.offset, c.length,
                                    [&said](const QString& m) { said.push_back(m); });
    } catch (const bl::PageTextError&) {
        // Messages raised before the throw stay in said and are compared below, on failure as well
        // as on success.
        failed = true;
    } catch (...) {
        fail(c, "raised something other than PageTextError");
    }
    if (failed != expectFailure) {
        fail(c, failed ? "failed on a page that has bytes" : "gave text for a page without bytes");
    }

    QStringList expectedSaid;
    // This holds whatever the length, even a negative one. With size 100 and length 511, offset
    // 100 gives this message, 101 fails silently, and 20 succeeds with the misuse message.
    if (c.offset == c.size) {
        expectedSaid.push_back(bl::kMsgOnePageTooFar);
    } else if (!expectFailure && c.offset > 0 && c.offset % 16 != 0) {
        expectedSaid.push_back(bl::kMsgHexdumpMisuse);
    }
    // The lists are compared whole, so a repeated or extra message fails too.
    if (said != expectedSaid) {
        fail(c, "wrong messages:", said.join(QLatin1Char('|')));
    }
    if (!failed) {
        checkText(c, ary, text);
    }
    return 0;
}
