// SPDX-License-Identifier: MIT
#pragma once
// What the Find box's input asks for: the bytes to look for, or why the input names
// none.
//
// The input is hex bytes, text in double quotes, or both in turn:
// - Outside quotes stand hex digits (0-9, a-f, A-F) and blanks (any white space).
//   Each run of digits between blanks or quotes is read two digits to a byte, so it
//   needs an even count: "4D5A90" and "4D 5A 90" are the same three bytes, while
//   "4D5 A" and "4 D" are refused (a pair split by a blank is most likely a typing
//   slip, and reading it as one byte could find the wrong thing).
// - A double quote starts text that runs to the next double quote. Each character in
//   it, blanks included, is one byte as the character editor reads it
//   (typedCharacterByte: "A" is 41, "€" is 80, "ß" is DF, "═" is CD). There is no
//   escape: the byte of a double quote is written 22 outside quotes.
// - Hex and quoted text may follow each other, with or without blanks between them:
//   `"PK" 03 04` and `4D"Z"` are fine; the bytes come in the order written.
// - Empty quotes add no bytes. Input that adds none at all (nothing, only blanks,
//   only "") is nothing to find.
// The first fault from the left is the one reported.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace bl {

// Why the input names no bytes to find.
enum class FindQueryError : std::uint8_t {
    NothingToFind,        // no bytes at all: empty, blanks only, or only empty quotes
    OddDigitCount,        // a run of hex digits with an odd count
    NotHexDigit,          // outside quotes, a character neither a hex digit nor a blank
    UnterminatedQuote,    // a double quote with no second one to close it
    CharacterWithoutByte, // in quotes, a character that stands for no byte
};

struct FindQuery {
    // The bytes to look for; never empty when there is no error.
    std::vector<std::uint8_t> bytes;
    std::optional<FindQueryError> error;
    // Where the fault lies in the input, in UTF-16 units, for the message to quote:
    // the run of digits, the character (two units for one outside the 16-bit range),
    // or the opening quote to the end of the input. Empty (0, 0) for nothing to find.
    qsizetype errorAt = 0;
    qsizetype errorLength = 0;

    bool ok() const { return !error; }
};

FindQuery parseFindQuery(const QString& text);

} // namespace bl
