#include "dump_text.h"

#include "code_pages.h"
#include "hex_text.h"

#include <array>

namespace bl {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr int kBytesPerLine = 16;
constexpr int kMinOffsetDigits = 6;
constexpr int kGap = 3;           // spaces after the offset and before the characters
constexpr qsizetype kHexEnd = 57; // a short last line is padded to this column

void tell(const NoticeSink& notice, const QString& message) {
    if (notice) {
        notice(message);
    }
}

// Per byte value: its two hex digits and its display character, built once.
struct ByteLooks {
    std::array<std::array<char16_t, 2>, 256> hex{};
    std::array<char16_t, 256> shown{};
    ByteLooks() {
        for (int v = 0; v < 256; ++v) {
            hex[v] = {kHexDigits[v >> 4], kHexDigits[v & 0xF]};
            shown[v] = displayChar(static_cast<std::uint8_t>(v)).unicode();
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
    qsizetype hexEnd = digits + kGap + 3 * n;
    if (n < kBytesPerLine && hexEnd < kHexEnd) {
        hexEnd = kHexEnd;
    }
    return hexEnd + kGap + n;
}

QString offsetText(std::int64_t offset) {
    const int digits = offsetDigits(offset);
    QString text(digits, Qt::Uninitialized);
    writeOffset(text.data(), offset, digits);
    return text;
}

} // namespace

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
    std::int64_t count = length + 1;
    if (offset == size) {
        tell(notice, kMsgOnePageTooFar);
    }
    if (offset + count > size) {
        count = size - offset;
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
    for (std::int64_t l = 0; l < lines; ++l) {
        const int n = static_cast<int>(l + 1 < lines ? kBytesPerLine : count - l * kBytesPerLine);
        total += lineLength(offsetDigits(offset + l * kBytesPerLine), n);
    }

    const ByteLooks& looks = byteLooks();
    QString out(total, Qt::Uninitialized);
    QChar* p = out.data();
    const std::uint8_t* src = ary.data() + offset;
    for (std::int64_t l = 0; l < lines; ++l) {
        const int n = static_cast<int>(l + 1 < lines ? kBytesPerLine : count - l * kBytesPerLine);
        const QChar* lineStart = p;
        const std::int64_t lineOffset = offset + l * kBytesPerLine;
        p = writeOffset(p, lineOffset, offsetDigits(lineOffset));
        p = writeSpaces(p, kGap);
        for (int k = 0; k < n; ++k) {
            const auto& hex = looks.hex[src[k]];
            p[0] = QChar(hex[0]);
            p[1] = QChar(hex[1]);
            p[2] = QChar(u' ');
            p += 3;
        }
        if (n < kBytesPerLine && p - lineStart < kHexEnd) {
            p = writeSpaces(p, kHexEnd - (p - lineStart));
        }
        p = writeSpaces(p, kGap);
        for (int k = 0; k < n; ++k) {
            p[k] = QChar(looks.shown[src[k]]);
        }
        p += n;
        src += n;
        if (l + 1 < lines) {
            p[0] = QChar(u'\r');
            p[1] = QChar(u'\n');
            p += 2;
        }
    }
    Q_ASSERT(p == out.constData() + total);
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
