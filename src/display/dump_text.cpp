// SPDX-License-Identifier: MIT
#include "dump_text.h"

#include "code_pages.h"
#include "geometry.h"
#include "hex_text.h"

#include <array>
#include <bit>
#include <cstring>

namespace bl {

namespace {

// The columns of a line are the dump layout's.
constexpr int kBytesPerLine = layout::kBytesPerRow;
constexpr int kMinOffsetDigits = layout::kOffsetDigits;
constexpr int kGap = layout::kGap; // spaces after the offset and before the characters
constexpr qsizetype kHexEnd = layout::kHexColumnEnd; // a short last line is padded to this column
// writeFullLine stores a line with a six-digit offset at these very columns.
static_assert(kMinOffsetDigits == 6 && kHexEnd == 57 && layout::kCharColumnAt == 60 &&
              layout::kHexCellChars == 3);
constexpr std::int64_t kSixDigitMax = 0xFFFFFF;

void tell(const NoticeSink& notice, const QString& message) {
    if (notice) {
        notice(message);
    }
}

constexpr std::uint64_t kSpace = u' ';

// Four characters in one word whose bytes in memory are a, b, c, d.
constexpr std::uint64_t pack4(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    if constexpr (std::endian::native == std::endian::little) {
        return a | (b << 16) | (c << 32) | (d << 48);
    } else {
        return (a << 48) | (b << 32) | (c << 16) | d;
    }
}

// Moves a packed word by `chars` characters towards higher (positive) or lower
// (negative) addresses, dropping what falls off.
constexpr std::uint64_t shiftChars(std::uint64_t word, int chars) {
    const bool up = (chars > 0) == (std::endian::native == std::endian::little);
    const int bits = 16 * (chars < 0 ? -chars : chars);
    return up ? word << bits : word >> bits;
}

void store4(QChar* p, std::uint64_t word) {
    std::memcpy(static_cast<void*>(p), &word, sizeof(word));
}

// Per byte value: its hex cell "HH " as the first three characters of a packed
// word, and its display character, built once.
struct ByteLooks {
    std::array<std::uint64_t, 256> cell{};
    std::array<std::uint64_t, 256> shown{};
    std::array<QChar, 256> shownChar{};
    ByteLooks() {
        for (int v = 0; v < 256; ++v) {
            cell[v] = pack4(kHexDigits[v >> 4], kHexDigits[v & 0xF], kSpace, 0);
            shownChar[v] = displayChar(static_cast<std::uint8_t>(v));
            shown[v] = shownChar[v].unicode();
        }
    }
};

const ByteLooks& byteLooks() {
    static const ByteLooks looks;
    return looks;
}

// A line offset as written: negative values as their 32-bit two's complement,
// which is how the number was held when offsets were 32-bit.
std::uint64_t offsetBits(std::int64_t offset) {
    return offset < 0 ? static_cast<std::uint32_t>(offset) : static_cast<std::uint64_t>(offset);
}

int offsetDigits(std::int64_t offset) {
    std::uint64_t v = offsetBits(offset);
    int digits = 1;
    while (v >= 16) {
        v >>= 4;
        ++digits;
    }
    return digits < kMinOffsetDigits ? kMinOffsetDigits : digits;
}

QChar* writeOffset(QChar* p, std::int64_t offset, int digits) {
    std::uint64_t v = offsetBits(offset);
    for (int k = digits - 1; k >= 0; --k) {
        p[k] = QChar(kHexDigits[v & 0xF]);
        v >>= 4;
    }
    return p + digits;
}

QChar* writeSpaces(QChar* p, qsizetype n) {
    for (qsizetype k = 0; k < n; ++k) {
        p[k] = QChar(u' ');
    }
    return p + n;
}

// Length of one line of n bytes whose offset takes `digits` characters.
qsizetype lineLength(int digits, int n) {
    qsizetype hexEnd = digits + kGap + layout::kHexCellChars * n;
    if (n < kBytesPerLine && hexEnd < kHexEnd) {
        hexEnd = kHexEnd;
    }
    return hexEnd + kGap + n;
}

// A full line with a six-digit offset, nearly every line of the dump, in 21 stores
// instead of one per character. It also writes the CR-LF after the line, so the
// caller keeps room for two characters after the last line.
QChar* writeFullLine(QChar* p, const std::uint8_t* src, std::uint32_t lineOffset,
                     const ByteLooks& looks) {
    std::uint8_t b[kBytesPerLine];
    std::memcpy(b, src, sizeof(b)); // or every store would make the compiler reload them
    const auto digit = [lineOffset](int k) -> std::uint64_t {
        return kHexDigits[(lineOffset >> (4 * (5 - k))) & 0xF];
    };
    store4(p, pack4(digit(0), digit(1), digit(2), digit(3)));
    store4(p + 4, pack4(digit(4), digit(5), kSpace, kSpace));
    p[8] = QChar(u' ');
    // Four bytes, "HH HH HH HH ", are twelve characters: three words.
    QChar* h = p + 9;
    for (int k = 0; k < kBytesPerLine; k += 4) {
        const std::uint64_t c0 = looks.cell[b[k]];
        const std::uint64_t c1 = looks.cell[b[k + 1]];
        const std::uint64_t c2 = looks.cell[b[k + 2]];
        const std::uint64_t c3 = looks.cell[b[k + 3]];
        store4(h, c0 | shiftChars(c1, 3));
        store4(h + 4, shiftChars(c1, -1) | shiftChars(c2, 2));
        store4(h + 8, shiftChars(c2, -2) | shiftChars(c3, 1));
        h += 12;
    }
    const auto c = [&](int k) { return looks.shown[b[k]]; };
    store4(p + 57, pack4(kSpace, kSpace, kSpace, c(0)));
    store4(p + 61, pack4(c(1), c(2), c(3), c(4)));
    store4(p + 65, pack4(c(5), c(6), c(7), c(8)));
    store4(p + 69, pack4(c(9), c(10), c(11), c(12)));
    store4(p + 73, pack4(c(13), c(14), c(15), u'\r'));
    p[77] = QChar(u'\n');
    return p + 76;
}

// Any line of n (1 to 16) bytes, without its line break: a short last line, or
// one whose offset needs more than six digits.
QChar* writeLine(QChar* p, const std::uint8_t* src, int n, std::int64_t lineOffset,
                 const ByteLooks& looks) {
    QChar* const start = p;
    p = writeOffset(p, lineOffset, offsetDigits(lineOffset));
    p = writeSpaces(p, kGap);
    for (int k = 0; k < n; ++k) {
        p[0] = QChar(kHexDigits[src[k] >> 4]);
        p[1] = QChar(kHexDigits[src[k] & 0xF]);
        p[2] = QChar(u' ');
        p += 3;
    }
    if (n < kBytesPerLine && p - start < kHexEnd) {
        p = writeSpaces(p, kHexEnd - (p - start));
    }
    p = writeSpaces(p, kGap);
    for (int k = 0; k < n; ++k) {
        p[k] = looks.shownChar[src[k]];
    }
    return p + n;
}

} // namespace

QString offsetText(std::int64_t offset) {
    const int digits = offsetDigits(offset);
    QString text(digits, Qt::Uninitialized);
    writeOffset(text.data(), offset, digits);
    return text;
}

QChar displayChar(std::uint8_t value) {
    if (value > 32 && value < 127) {
        return QChar(static_cast<char16_t>(value));
    }
    if (value > 191) {
        return oem437ToUnicode(value);
    }
    return QChar(u'.');
}

QString GetDisplayChar(const QString& hIt) {
    const auto value = parseHexByte(hIt);
    return QString(value ? displayChar(*value) : QChar(u'.'));
}

QString HexString(const FileBytes& it, std::int64_t offset) {
    if (offset < 1 || offset > static_cast<std::int64_t>(it.size())) {
        throw std::out_of_range("HexString: index outside the byte array");
    }
    return hexByteText(it[static_cast<std::size_t>(offset - 1)]);
}

// Builds the text in one preallocated string: the same text as HexDump of the
// byte texts, without making them.
QString HexDumpByteArray(const FileBytes& ary, std::int64_t offset, std::int64_t length,
                         const NoticeSink& notice) {
    const auto size = static_cast<std::int64_t>(ary.size());
    if (offset == size) {
        tell(notice, kMsgOnePageTooFar);
    }
    // Clipped to the end of the data; compared so that no sum can overflow.
    std::int64_t count = 0;
    if (length >= 0 && offset >= 0 && offset < size) {
        count = length >= size - offset ? size - offset : length + 1;
    }
    if (count < 1) {
        throw PageTextError("HexDumpByteArray: page starts at or beyond the end of the data");
    }
    if (offset < 0) {
        throw PageTextError("HexDumpByteArray: page starts before the data");
    }
    if (offset > 0 && offset % kBytesPerLine != 0) {
        tell(notice, kMsgHexdumpMisuse);
    }

    const std::int64_t lines = (count + kBytesPerLine - 1) / kBytesPerLine;
    qsizetype total = 2 * (lines - 1);
    if (offset + count - 1 <= kSixDigitMax) {
        const int rest = static_cast<int>(count % kBytesPerLine);
        total += (count / kBytesPerLine) * lineLength(kMinOffsetDigits, kBytesPerLine) +
                 (rest > 0 ? lineLength(kMinOffsetDigits, rest) : 0);
    } else {
        for (std::int64_t l = 0; l < lines; ++l) {
            const int n =
                static_cast<int>(l + 1 < lines ? kBytesPerLine : count - l * kBytesPerLine);
            total += lineLength(offsetDigits(offset + l * kBytesPerLine), n);
        }
    }

    const ByteLooks& looks = byteLooks();
    QString out(total + 2, Qt::Uninitialized); // room for the fast path's CR-LF
    QChar* p = out.data();
    const std::uint8_t* src = ary.data() + offset;
    for (std::int64_t l = 0; l < lines; ++l) {
        const int n = static_cast<int>(l + 1 < lines ? kBytesPerLine : count - l * kBytesPerLine);
        const std::int64_t lineOffset = offset + l * kBytesPerLine;
        if (n == kBytesPerLine && lineOffset <= kSixDigitMax) {
            p = writeFullLine(p, src, static_cast<std::uint32_t>(lineOffset), looks);
        } else {
            p = writeLine(p, src, n, lineOffset, looks);
            p[0] = QChar(u'\r');
            p[1] = QChar(u'\n');
        }
        p += 2;
        src += n;
    }
    Q_ASSERT(p == out.constData() + total + 2);
    out.resize(total);
    return out;
}

QString HexDump(const QStringList& ary, std::int64_t offset, const NoticeSink& notice) {
    if (offset > 0 && offset % kBytesPerLine != 0) {
        tell(notice, kMsgHexdumpMisuse);
    }
    const QString gap(kGap, QChar(u' '));
    QString out;
    out.reserve((ary.size() / kBytesPerLine + 1) * 78);
    QString hexPart;
    QString charPart = gap;
    std::int64_t lineOffset = offset;
    auto addLine = [&out](const QString& line) {
        if (!out.isEmpty()) {
            out += QLatin1String("\r\n");
        }
        out += line;
    };
    for (qsizetype i = 1; i <= ary.size(); ++i) {
        const QString& byteText = ary[i - 1];
        hexPart += byteText;
        hexPart += QChar(u' ');
        charPart += GetDisplayChar(byteText);
        if (i > 1 && i % kBytesPerLine == 0) {
            addLine(offsetText(lineOffset) + gap + hexPart + charPart);
            lineOffset += kBytesPerLine;
            hexPart.clear();
            charPart = gap;
        }
    }
    if (!hexPart.isEmpty()) {
        QString line = offsetText(lineOffset) + gap + hexPart;
        while (line.size() <= kHexEnd - 1) {
            line += QChar(u' ');
        }
        addLine(line + charPart);
    }
    return out;
}

} // namespace bl
