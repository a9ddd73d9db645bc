// SPDX-License-Identifier: MIT
#include "find_command.h"

#include "byte_search.h"
#include "file_bytes.h"
#include "show_byte.h"

#include <span>

namespace bl {

namespace {

// The place of a UTF-16 unit of the input as the user counts it: characters from 1,
// a pair of surrogates being one.
qsizetype characterNumber(const QString& input, qsizetype at) {
    qsizetype n = 1;
    for (qsizetype i = 0; i < at && i < input.size(); ++i) {
        // The second half of a pair adds nothing. For A, a surrogate pair and x, the x is at unit
        // 3: units 0 and 1 raise n to 3, unit 2 is skipped, and x is character 3.
        const bool secondHalf =
            i > 0 && input[i].isLowSurrogate() && input[i - 1].isHighSurrogate();
        if (!secondHalf) {
            ++n;
        }
    }
    return n;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString findQueryMessage(const QString& input, const FindQuery& query) {
    if (!query.error) {
        return {};
    }
    // errorAt and errorLength count UTF-16 units, which is what mid() takes; only the number shown
    // to the user is converted to characters.
    const QString fault = quoted(input.mid(query.errorAt, query.errorLength));
    const QString where = QString::number(characterNumber(input, query.errorAt));
    switch (*query.error) {
    // Leaves the switch for the message at the end, which names no place in the input.
    case FindQueryError::NothingToFind:
        break;
    case FindQueryError::OddDigitCount:
        // Both values go in through one arg() call, so a "%2" typed by the user and quoted in the
        // fault is not itself replaced.
        return QStringLiteral("Odd number of hex digits in %1 at character %2: each byte takes "
                              "two digits, as in 05 or 4D.")
            .arg(fault, where);
    case FindQueryError::NotHexDigit:
        return QStringLiteral("%1 at character %2 is not a hex digit: hex bytes are written "
                              "with 0-9 and A-F, and text to find goes in double quotes.")
            .arg(fault, where);
    case FindQueryError::UnterminatedQuote:
        return QStringLiteral("The double quote at character %1 has no closing double quote.")
            .arg(where);
    case FindQueryError::CharacterWithoutByte:
        return QStringLiteral("%1 at character %2 stands for no byte: text in quotes takes the "
                              "characters the character column can be typed with.")
            .arg(fault, where);
    }
    return QStringLiteral("Nothing to find: type hex bytes, as in 4D 5A 90, or text in double "
                          "quotes, as in \"MZ\".");
}

QString notFoundMessage(const QString& input) {
    return QStringLiteral("Not found: ") + input.trimmed();
}

// query_ holds a parse result from the start, so again() can test it before anything has been
// searched for.
FindCommand::FindCommand(FormContext& context, Dialogs& dialogs)
    : context_(context), dialogs_(dialogs), query_(parseFindQuery(QString())) {}

void FindCommand::ask(bool forward) {
    const std::optional<QString> input = dialogs_.askForText(kPromptFind, kAppTitle, input_);
    // A dialog given up returns no value and leaves the previous input and query as they were, so
    // again() can still repeat them.
    if (input) {
        find(*input, forward);
    }
}

void FindCommand::find(const QString& input, bool forward) {
    // Kept even if parsing fails, so the next ask() hands the faulty text back for correction. The
    // query is replaced too: after a bad input, again() asks instead of repeating an older search.
    input_ = input;
    query_ = parseFindQuery(input);
    if (!query_.ok()) {
        tell(findQueryMessage(input, query_), kIconExclamation);
        return;
    }
    search(forward);
}

void FindCommand::again(bool forward) {
    if (!query_.ok()) {
        ask(forward);
        return;
    }
    search(forward);
}

void FindCommand::search(bool forward) {
    // The selection is read before goToByte moves it, because the test for a sole match below
    // needs the old one. With byte 10 selected, a forward search starts at 11 and a backward one
    // is given 10.
    const std::span<const std::uint8_t> bytes = context_.bytes();
    const std::int64_t selected = context_.selectedOnPage();
    const std::int64_t top = context_.top();
    // Forward the selected byte is passed over, backward the search starts before it;
    // either way it is tried last. With nothing selected on the page both start at
    // the page's top.
    const std::optional<FindHit> hit =
        forward ? findNext(bytes, query_.bytes, selected >= 0 ? selected + 1 : top)
                : findPrevious(bytes, query_.bytes, selected >= 0 ? selected : top);
    if (!hit) {
        tell(notFoundMessage(input_), kIconInformation);
        return;
    }
    // The move comes before any message, so the match is already selected when the box appears.
    goToByte(context_, hit->offset, Column::Hex);
    if (!hit->wrapped) {
        return;
    }
    // Coming round to the starting byte means no other match was found: with 10 selected and the
    // sole match at 10, the search from 11 wraps and ends at 10. With nothing selected, selected
    // is negative and equals no offset.
    if (hit->offset == selected) {
        tell(kMsgOnlyMatch, kIconInformation);
    } else {
        tell(forward ? kMsgWrappedAtEnd : kMsgWrappedAtStart, kIconInformation);
    }
}

void FindCommand::tell(const QString& text, int icon) {
    dialogs_.messageBox(text, kOkOnly + icon, kAppTitle);
}

} // namespace bl
