// SPDX-License-Identifier: MIT
#include "query_reader.h"

#include "code_pages.h"

namespace bl::test {

namespace {

// Only ASCII digits and letters pass, so digits of other scripts are refused; digit() relies on
// that.
bool isHex(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Holds only for a character that isHex() accepts. Setting bit 0x20 folds upper case to lower: F
// is 0x46, becomes 0x66, and 0x66 - 0x61 + 10 is 15.
int digit(QChar c) {
    const char16_t u = c.unicode();
    return u <= u'9' ? u - u'0' : (u | 0x20) - u'a' + 10;
}

// One character as the user sees it: two units for one outside the 16-bit range.
qsizetype unitsAt(const QString& text, qsizetype i) {
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

ReadQuery refused(const QString& message) {
    return ReadQuery{QByteArray(), message};
}

} // namespace

std::optional<unsigned char> typedByte(QChar c) {
    if (const std::optional<std::uint8_t> b = unicodeToAnsi1252(c)) {
        return *b;
    }
    // Reached only without a Windows-1252 byte, so that code wins where both tables know the
    // character. Alpha has none and is found here as 224.
    for (int v = 192; v <= 255; ++v) {
        if (oem437ToUnicode(static_cast<std::uint8_t>(v)) == c) {
            return static_cast<unsigned char>(v);
        }
    }
    return std::nullopt;
}

qint32 readJumpOffset(const QString& answer) {
    const QString digits = answer.trimmed();
    if (digits.isEmpty()) {
        return 0;
    }
    quint64 value = 0;
    for (const QChar c : digits) {
        if (!isHex(c)) {
            return 0;
        }
        value = value * 16 + static_cast<quint64>(digit(c));
        // Checked after each digit, so value fits 32 bits before the next step and cannot overflow
        // 64. Leading zeros do no harm: 0000000010 is still 16.
        if (value > 0xFFFFFFFFu) {
            return 0;
        }
    }
    return static_cast<qint32>(static_cast<quint32>(value));
}

ReadQuery readQuery(const QString& text) {
    QByteArray bytes;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // Blanks end a run of digits: 4D 5A is two bytes, but 4 D is two odd runs and is refused.
        if (c.isSpace()) {
            ++i;
        } else if (c == u'"') {
            // There is no escape for a quote inside quotes; byte 0x22 has to be written as hex 22.
            // Empty quotes add nothing.
            const qsizetype close = text.indexOf(u'"', i + 1);
            if (close < 0) {
                return refused(
                    QStringLiteral("The double quote at character %1 has no closing double quote.")
                        .arg(i + 1));
            }
            for (qsizetype j = i + 1; j < close; j += unitsAt(text, j)) {
                const qsizetype n = unitsAt(text, j);
                // A surrogate pair does not fit the one QChar that typedByte() takes, so it is
                // refused whole.
                const std::optional<unsigned char> b = n == 1 ? typedByte(text[j]) : std::nullopt;
                if (!b) {
                    return refused(QStringLiteral("\"%1\" at character %2 stands for no byte: text "
                                                  "in quotes takes the characters the character "
                                                  "column can be typed with.")
                                       .arg(text.mid(j, n))
                                       .arg(j + 1));
                }
                bytes.append(static_cast<char>(*b));
            }
            i = close + 1;
        } else if (isHex(c)) {
            qsizetype end = i;
            while (end < text.size() && isHex(text[end])) {
                ++end;
            }
            // The even length keeps text[i + 1] below inside the run.
            if ((end - i) % 2 != 0) {
                return refused(QStringLiteral("Odd number of hex digits in \"%1\" at character %2: "
                                              "each byte takes two digits, as in 05 or 4D.")
                                   .arg(text.mid(i, end - i))
                                   .arg(i + 1));
            }
            for (; i < end; i += 2) {
                bytes.append(static_cast<char>(digit(text[i]) * 16 + digit(text[i + 1])));
            }
        } else {
            return refused(QStringLiteral("\"%1\" at character %2 is not a hex digit: hex bytes "
                                          "are written with 0-9 and A-F, and text to find goes "
                                          "in double quotes.")
                               .arg(text.mid(i, unitsAt(text, i)))
                               .arg(i + 1));
        }
    }
    // Blank input and bare empty quotes end here, so an accepted query has at least one byte.
    if (bytes.isEmpty()) {
        return refused(QStringLiteral("Nothing to find: type hex bytes, as in 4D 5A 90, or text in "
                                      "double quotes, as in \"MZ\"."));
    }
    return ReadQuery{bytes, QString()};
}

} // namespace bl::test
