// SPDX-License-Identifier: MIT
#include "find_query.h"

#include "code_pages.h"
#include "hex_text.h"

namespace bl {

namespace {

// The UTF-16 units of the character at i: two for a surrogate pair, else one.
qsizetype characterLength(const QString& text, qsizetype i) {
    // A high surrogate at the very end counts as one unit; the bound is tested before the unit
    // after it is read.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

FindQuery failure(FindQueryError error, qsizetype at, qsizetype length) {
    FindQuery q;
    q.error = error;
    q.errorAt = at;
    q.errorLength = length;
    return q;
}

} // namespace

FindQuery parseFindQuery(const QString& text) {
    FindQuery result;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar ch = text[i];
        if (ch == u'"') {
            const qsizetype open = i;
            const qsizetype close = text.indexOf(u'"', open + 1);
            if (close < 0) {
                return failure(FindQueryError::UnterminatedQuote, open, size - open);
            }
            // Only the first unit of a surrogate pair is looked up, and the step then passes over
            // the second, so a pair is reported as one fault of length two.
            for (qsizetype k = open + 1; k < close; k += characterLength(text, k)) {
                const std::optional<std::uint8_t> byte = typedCharacterByte(text[k]);
                if (!byte) {
                    return failure(FindQueryError::CharacterWithoutByte, k,
                                   characterLength(text, k));
                }
                result.bytes.push_back(*byte);
            }
            // Going on past the closing quote makes the next quote an opening one: "A""B" is two
            // texts and gives 41 42.
            i = close + 1;
        } else if (ch.isSpace()) {
            // A blank has already ended the run before it, so in "4 D" the lone 4 is refused as
            // odd before D is read.
            ++i;
        } else if (hexDigitValue(ch) >= 0) {
            const qsizetype start = i;
            while (i < size && hexDigitValue(text[i]) >= 0) {
                ++i;
            }
            // A character that ends the run and is no blank or quote is the first fault.
            if (i < size && text[i] != u'"' && !text[i].isSpace()) {
                // Tested before the digit count, so "4D5G" reports the G at 3 and not the odd run
                // 4D5.
                return failure(FindQueryError::NotHexDigit, i, characterLength(text, i));
            }
            if ((i - start) % 2 != 0) {
                return failure(FindQueryError::OddDigitCount, start, i - start);
            }
            // The count is even here, so k + 1 stays inside the run. For "4D" the byte is 4 * 16 +
            // 13 = 77.
            for (qsizetype k = start; k < i; k += 2) {
                result.bytes.push_back(static_cast<std::uint8_t>(hexDigitValue(text[k]) * 16 +
                                                                 hexDigitValue(text[k + 1])));
            }
        } else {
            return failure(FindQueryError::NotHexDigit, i, characterLength(text, i));
        }
    }
    // Reached without a fault by input such as two empty quotes, which adds no bytes.
    if (result.bytes.empty()) {
        return failure(FindQueryError::NothingToFind, 0, 0);
    }
    return result;
}

} // namespace bl
