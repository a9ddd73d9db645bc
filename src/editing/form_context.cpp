#include "form_context.h"

#include "cell_painter.h"
#include "change_log.h"
#include "dump_text.h"
#include "hex_text.h"

namespace bl {

namespace {
OptGridPos resolve(FormContext& ctx, const GridLookup& lookup) {
    if (lookup.place == PagePlace::AfterPage) {
        ctx.notice(kMsgSelOffPage);
    }
    return lookup.pos;
}
} // namespace

FormContext::FormContext(FormState& state, const FormControls& form)
    : controls{form.picDisp, form.txtEdit, form.txtChr, form.scroll}, state_(state),
      dialogs_(form.dialogs) {}

QString FormContext::byteText(std::int64_t offset) const {
    return HexString(state_.FileBytes, offset + 1);
}

QString FormContext::pageText() {
    return HexDumpByteArray(state_.FileBytes, std::int64_t{kPageSize} * currentPage(),
                            kPageSize - 1, [this](const QString& text) { notice(text); });
}

std::vector<std::int32_t> FormContext::changesOfPage() const {
    return listedOffsets(state_.PageChanges.at(static_cast<std::size_t>(currentPage())));
}

bool FormContext::commitByte(std::int64_t offset, std::uint8_t value,
                             const std::optional<TypedChar>& typed) {
    state_.SelectedOffset = static_cast<std::int32_t>(offset);
    const OptGridPos hexCell = gridFromOffset(offset);
    if (!hexCell) {
        return false;
    }
    state_.FileChanged = true;
    appendChange(state_.PageChanges.at(static_cast<std::size_t>(currentPage())),
                 state_.SelectedOffset);
    state_.FileBytes[static_cast<std::size_t>(offset)] = value;

    const QString hex = hexByteText(value);
    if (typed) {
        OverWrite(controls.picDisp, typed->x, typed->y, typed->text, kYellow, kBlack);
    } else if (const OptGridPos charCell = charGridFromOffset(offset)) {
        OverWrite(controls.picDisp, charCell->x, charCell->y, GetDisplayChar(hex), kYellow, kBlack);
    }
    OverWrite(controls.picDisp, hexCell->x, hexCell->y, hex + QLatin1Char(' '), kYellow, kBlack);
    return true;
}

void FormContext::notice(const QString& text) {
    dialogs_.messageBox(text, kOkOnly, kAppTitle);
}

OptGridPos FormContext::gridFromOffset(std::int64_t offset) {
    return resolve(*this, GetGridFromOffset(offset, top()));
}

OptGridPos FormContext::charGridFromOffset(std::int64_t offset) {
    return resolve(*this, GetCharGridFromOffset(offset, top()));
}

} // namespace bl
