// SPDX-License-Identifier: MIT
#include "qt_paths.h"

#include <QFile>
#include <QtGlobal>

namespace bl {
namespace {

// Converts file names between the system's bytes and QString, losing nothing on Unix. Decoding
// tries a strict UTF-8 sequence at each position and falls back to escaping a single byte;
// encoding walks the UTF-16 units and undoes both cases. The round trip holds because strict
// decoding never yields a lone surrogate from valid input, so an escape cannot be confused with a
// real character. Elsewhere than on Unix, both directions are left to QFile.
constexpr char16_t kReplacement = 0xFFFD;

#ifdef Q_OS_UNIX

constexpr char16_t kEscapeBase = 0xDC00; // byte b (0x80..0xFF) travels as U+DC00 + b

// Starts at U+DC80, not U+DC00: bytes below 0x80 are always valid alone and so never escaped.
// Accepting U+DC2F, say, would let a lone surrogate turn into a slash.
bool isEscape(char16_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at bytes[i] and its code point, or 0 when the byte at
// i starts none. The second byte's range excludes overlong forms, surrogates and code
// points above U+10FFFF (the table of well-formed sequences in the Unicode standard).
int validSequence(const QByteArray& bytes, qsizetype i, char32_t& cp) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b0 = at(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    int len = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) {
            lo = 0xA0;
        } else if (b0 == 0xED) {
            hi = 0x9F;
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) {
            lo = 0x90;
        } else if (b0 == 0xF4) {
            hi = 0x8F;
        }
    } else {
        // Continuation bytes, 0xC0 and 0xC1 (overlong forms only) and 0xF5 to 0xFF end here.
        return 0;
    }
    if (i + len > bytes.size()) {
        return 0;
    }
    const unsigned char b1 = at(i + 1);
    if (b1 < lo || b1 > hi) {
        return 0;
    }
    for (int k = 2; k < len; ++k) {
        if (!isContinuation(at(i + k))) {
            return 0;
        }
    }
    // Keeps the lead byte's payload bits: for C3 A9 the mask is 0x1F, giving 3, and the loop makes
    // (3 << 6) | 0x29 = U+00E9.
    cp = b0 & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) {
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    return len;
}

// Does not check for surrogates; the caller must have dealt with them.
void appendUtf8(QByteArray& out, char32_t cp) {
    if (cp < 0x80) {
        out.append(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.append(static_cast<char>(0xC0 | (cp >> 6)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(static_cast<char>(0xE0 | (cp >> 12)));
        out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (cp >> 18)));
        out.append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

#endif // Q_OS_UNIX

} // namespace

QString decodePath(const QByteArray& bytes) {
#ifdef Q_OS_UNIX
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int len = validSequence(bytes, i, cp);
        if (len == 0) {
            out.append(QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i]))));
            // Moves on by one byte only, so that a character after a broken sequence survives: E2
            // 82 41 gives U+DCE2, U+DC82 and "A".
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
    return out;
#else
    return QFile::decodeName(bytes);
#endif
}

QByteArray encodePath(const QString& path) {
#ifdef Q_OS_UNIX
    QByteArray out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // Pairs must be tested before escapes, since a low half may lie in the escape range:
        // U+1F480 is D83D DC80, and its second unit is not byte 0x80.
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() &&
            QChar::isLowSurrogate(path[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(c, path[i + 1].unicode()));
            ++i;
        } else if (isEscape(c)) {
            out.append(static_cast<char>(c - kEscapeBase));
        } else if (QChar::isSurrogate(c)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
#else
    return QFile::encodeName(path);
#endif
}

// Replaced one unit for one, so the length stays, but the original bytes are lost: the result must
// not be used to open a file.
QString readablePath(const QString& path) {
    QString out = path;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < out.size() &&
            QChar::isLowSurrogate(out[i + 1].unicode())) {
            ++i;
        } else if (QChar::isSurrogate(c)) {
            out[i] = QChar(kReplacement);
        }
    }
    return out;
}

} // namespace bl
