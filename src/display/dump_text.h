// SPDX-License-Identifier: MIT
#pragma once
// The text of one page of the dump: per 16 bytes a line of a six-digit offset,
// three spaces, sixteen "HH " byte texts, three spaces and sixteen display
// characters; lines joined by CR-LF, none after the last.
#include "file_bytes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace bl {

// Shows a consistency message (OK button only) and lets the caller go on.
using NoticeSink = std::function<void(const QString&)>;

inline const QString kMsgOnePageTooFar = QStringLiteral("Ughh one page to far man");
inline const QString kMsgHexdumpMisuse =
    QStringLiteral("Hexdump isnt being used right! Offset not on boundry");

// Raised when a page starts at or beyond the end of the data.
class PageTextError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Display character of a byte: 33-126 as themselves, 192-255 as the dump
// font's (OEM 437) glyph, every other value as ".".
QChar displayChar(std::uint8_t value);

// GetDisplayChar: the display character of one or two hex digits.
// Text that is not a hex byte shows ".".
QString GetDisplayChar(const QString& hIt);

// An offset as the dump's offset column writes it: upper-case hex digits, at
// least six ("00001F", "1000000").
QString offsetText(std::int64_t offset);

// HexString: element `offset` (1-based) of the array as two upper-case hex digits.
// Throws std::out_of_range for an index outside 1..size.
QString HexString(const FileBytes& it, std::int64_t offset);

// push: appends to a 0-based growable list.
template <typename List, typename Value> void push(List& ary, const Value& value) {
    ary.push_back(value);
}

// HexDumpByteArray: the page text of bytes[offset .. offset + length], clipped at
// the end of the data. offset == size shows kMsgOnePageTooFar first; both
// offset >= size throw PageTextError. A misaligned offset shows kMsgHexdumpMisuse
// and the text is built anyway.
QString HexDumpByteArray(const FileBytes& ary, std::int64_t offset, std::int64_t length,
                         const NoticeSink& notice);

// HexDump: the page text of an array of two-digit byte texts; the first line is
// labelled `offset`, each later one 16 more.
QString HexDump(const QStringList& ary, std::int64_t offset, const NoticeSink& notice);

} // namespace bl
