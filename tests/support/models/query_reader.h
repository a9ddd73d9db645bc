// SPDX-License-Identifier: MIT
#pragma once
// The editor model's own reading of what is typed into the Find box, from what the
// user is told: hex bytes (blanks between them optional, each run of digits two to a
// byte), text in double quotes (a byte for each character, as the character editor
// stores it), or both in turn. Input that names no byte is refused with a message
// that points at the first fault from the left.
#include <QByteArray>
#include <QString>
#include <optional>

namespace bl::test {

struct ReadQuery {
    QByteArray bytes; // the bytes to look for; empty when refused
    QString refusal;  // the message that refuses the input, or empty

    bool ok() const { return refusal.isEmpty(); }
};

ReadQuery readQuery(const QString& text);

// The offset an answer to JumpTo Offset names: hex digits in either case (blanks
// around them allowed), at most 32 bits taken as a signed number, so that FFFFFFFF is
// -1; 0 for anything else.
qint32 readJumpOffset(const QString& answer);

// The byte a character stands for where the user types one: its Windows-1252 byte,
// else the byte from 192 on that the dump shows it for; nothing for any other.
std::optional<unsigned char> typedByte(QChar c);

} // namespace bl::test
