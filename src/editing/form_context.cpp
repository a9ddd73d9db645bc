// SPDX-License-Identifier: MIT
#include "form_context.h"

#include "cell_painter.h"
#include "dump_text.h"
#include "hex_text.h"

namespace bl {

namespace {
// Only a place after the page brings up the message; for any other, the position is handed on
// silently and callers must test it for being empty.
OptGridPos resolve(FormContext& ctx, const GridLookup& lookup) {
    if (lookup.place == PagePlace::AfterPage) {
        ctx.notice(kMsgSelOffPage);
    }
    return lookup.pos;
}
} // namespace

FormContext::FormContext(EditState& state, const DumpControls& dump, Dialogs& dialogs)
    : controls(dump), state_(state), dialogs_(dialogs) {}

QString FormContext::byteText(std::int64_t offset) const {
    // HexString is given the position counted from 1, so offset 0 is passed as 1.
    return HexString(state_.FileBytes, offset + 1);
}

QString FormContext::pageText() {
    return HexDumpByteArray(state_.FileBytes, std::int64_t{kPageSize} * currentPage(),
                            kPageSize - 1, [this](const QString& text) { notice(text); });
}

std::int64_t FormContext::selectedOnPage() const {
    const std::int64_t selected = state_.SelectedOffset;
    // The last page can be short, so the page's range alone is not enough: in a file of 700 bytes
    // page 1 spans 512 to 1023, but 700 and beyond are no bytes.
    if (selected < top() || selected >= std::int64_t{top()} + kPageSize ||
        !isByteOfFile(selected)) {
        return -1;
    }
    return selected;
}

std::vector<std::int32_t> FormContext::changesOfPage() const {
    return state_.History.changesOfPage(currentPage());
}

bool FormContext::isHighlighted(std::int64_t offset) const {
    // The history keeps 32-bit offsets, so the offset must fit one; offsets of the file below
    // kMaxFileSize do.
    return state_.History.isHighlighted(static_cast<std::int32_t>(offset));
}

bool FormContext::commitByte(std::int64_t offset, std::uint8_t value,
                             const std::optional<TypedChar>& typed) {
    // The selection moves before the cell is looked up, so it stays on this byte even when the
    // commit is refused below.
    state_.SelectedOffset = static_cast<std::int32_t>(offset);
    const OptGridPos hexCell = gridFromOffset(offset);
    if (!hexCell) {
        return false;
    }
    // The byte has cells on the page shown, so it is a byte of that page: the history
    // lists it there.
    std::uint8_t& stored = state_.FileBytes[static_cast<std::size_t>(offset)];
    // Must run before the new value is stored: stored refers to the byte in the file, and the
    // history reads the old value for undo through it.
    state_.History.record(state_.SelectedOffset, stored, value,
                          typed ? EditColumn::Char : EditColumn::Hex);
    // A copy of the history's answer, so it has to be taken again after each step; right after a
    // record it is true.
    state_.FileChanged = state_.History.fileChanged();
    stored = value;

    const QString hex = hexByteText(value);
    if (typed) {
        // Painted in the cell the entry came from and with the text as typed, so no lookup of the
        // character cell is needed.
        OverWrite(controls.picDisp, typed->x, typed->y, typed->text, kYellow, kBlack);
    } else if (const OptGridPos charCell = charGridFromOffset(offset)) {
        OverWrite(controls.picDisp, charCell->x, charCell->y, GetDisplayChar(hex), kYellow, kBlack);
    }
    OverWrite(controls.picDisp, hexCell->x, hexCell->y, hex + QLatin1Char(' '), kYellow, kBlack);
    return true;
}

std::optional<ByteEdit> FormContext::undo() {
    return apply(state_.History.undo());
}

std::optional<ByteEdit> FormContext::redo() {
    return apply(state_.History.redo());
}

// The history has already stepped when this runs, so the byte must be stored here or bytes and
// history would disagree. The value is the old one for an undo and the new one for a redo: after
// 41 was replaced by 42, undo stores 41 and redo 42.
std::optional<ByteEdit> FormContext::apply(const std::optional<ByteEdit>& edit) {
    if (edit) {
        state_.FileBytes.at(static_cast<std::size_t>(edit->offset)) = edit->value;
        // This can turn false again: undoing the only commit since a save brings the history back
        // to the saved state.
        state_.FileChanged = state_.History.fileChanged();
    }
    return edit;
}

void FormContext::notice(const QString& text) {
    dialogs_.messageBox(text, kOkOnly, kAppTitle);
}

// Looks the cell up against the page shown now, so the same offset can have a cell or none
// depending on the scroll bar.
OptGridPos FormContext::gridFromOffset(std::int64_t offset) {
    return resolve(*this, GetGridFromOffset(offset, top()));
}

OptGridPos FormContext::charGridFromOffset(std::int64_t offset) {
    return resolve(*this, GetCharGridFromOffset(offset, top()));
}

} // namespace bl
