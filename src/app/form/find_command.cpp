#include "find_command.h"

#include "byte_search.h"
#include "file_bytes.h"

#include <span>
#include <utility>

namespace bl {

namespace {

// The place of a UTF-16 unit of the input as the user counts it: characters from 1,
// a pair of surrogates being one.
qsizetype characterNumber(const QString& input, qsizetype at) {
    qsizetype n = 1;
    for (qsizetype i = 0; i < at && i < input.size(); ++i) {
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
    const QString fault = quoted(input.mid(query.errorAt, query.errorLength));
    const QString where = QString::number(characterNumber(input, query.errorAt));
    switch (*query.error) {
    case FindQueryError::NothingToFind:
        break;
    case FindQueryError::OddDigitCount:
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

FindCommand::FindCommand(const FormState& state, FormContext& context, Dialogs& dialogs,
                         Press press)
    : state_(state), context_(context), dialogs_(dialogs), press_(std::move(press)),
      query_(parseFindQuery(QString())) {}

void FindCommand::ask(bool forward) {
    if (!context_.fileLoaded()) {
        return;
    }
    const std::optional<QString> input = dialogs_.askForText(kPromptFind, kAppTitle, input_);
    if (input) {
        find(*input, forward);
    }
}

void FindCommand::find(const QString& input, bool forward) {
    if (!context_.fileLoaded()) {
        return;
    }
    input_ = input;
    query_ = parseFindQuery(input);
    if (!query_.ok()) {
        tell(findQueryMessage(input, query_), kIconExclamation);
        return;
    }
    search(forward);
}

void FindCommand::again(bool forward) {
    if (!context_.fileLoaded()) {
        return;
    }
    if (!query_.ok()) {
        ask(forward);
        return;
    }
    search(forward);
}

std::int64_t FindCommand::selectedOnPage() const {
    const std::int64_t selected = context_.selectedOffset();
    if (selected < context_.top() || selected >= std::int64_t{context_.top()} + kPageSize ||
        !context_.isByteOfFile(selected)) {
        return -1;
    }
    return selected;
}

void FindCommand::search(bool forward) {
    const std::span<const std::uint8_t> bytes(state_.FileBytes);
    const std::int64_t selected = selectedOnPage();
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
    show(hit->offset);
    if (!hit->wrapped) {
        return;
    }
    if (hit->offset == selected) {
        tell(kMsgOnlyMatch, kIconInformation);
    } else {
        tell(forward ? kMsgWrappedAtEnd : kMsgWrappedAtStart, kIconInformation);
    }
}

void FindCommand::show(std::int64_t offset) {
    const auto page = static_cast<std::int32_t>(offset / kPageSize);
    // The press repaints the selected byte plain first. A selected byte of another
    // page has no cells to repaint on the hit's page, and one after it would only
    // bring up the consistency message: such a selection is forgotten instead.
    const std::int64_t selected = context_.selectedOffset();
    if (selected >= 0 && selected / kPageSize != page) {
        context_.setSelectedOffset(-1);
    }
    ScrollBar& scroll = context_.controls.scroll;
    scroll.setValue(page); // draws the page when it is another one
    if (scroll.value() != page) {
        return; // the page is out of the scroll range: nothing of it can be shown
    }
    const OptGridPos cell = context_.gridFromOffset(offset);
    if (cell) {
        press_(kLeftButton, 0, static_cast<float>(cell->x), static_cast<float>(cell->y));
    }
}

void FindCommand::tell(const QString& text, int icon) {
    dialogs_.messageBox(text, kOkOnly + icon, kAppTitle);
}

} // namespace bl
