#include "selection.h"

#include "cell_painter.h"
#include "dump_text.h"

namespace bl {

namespace {
bool isByteOfFile(const FormContext& ctx, std::int64_t offset) {
    return offset >= 0 && offset < ctx.fileLength();
}
} // namespace

void SelectByte(FormContext& ctx, std::int64_t offset, bool selected) {
    if (selected) {
        ctx.st.SelectedOffset = static_cast<std::int32_t>(offset);
    }
    const QString hex = HexString(ctx.st.FileBytes, offset + 1);
    const Colorref bc = selected ? kYellow : kDefaultColor;
    const Colorref fc = selected ? kBlack : kDefaultColor;
    const OptGridPos hexCell = ctx.gridFromOffset(offset);
    if (!hexCell) {
        return;
    }
    OverWrite(ctx.c.picDisp, hexCell->x, hexCell->y, hex + QLatin1Char(' '), bc, fc);
    const OptGridPos charCell = ctx.charGridFromOffset(offset);
    if (!charCell) {
        return;
    }
    OverWrite(ctx.c.picDisp, charCell->x, charCell->y, GetDisplayChar(hex), bc, fc);
}

void ClearSelection(FormContext& ctx, bool forget) {
    ctx.c.txtEdit.hide();
    ctx.c.txtChr.hide();
    if (forget) {
        ctx.st.SelectedOffset = -1;
        return;
    }
    if (ctx.st.SelectedOffset >= 0) {
        SelectByte(ctx, ctx.st.SelectedOffset, false);
    }
}

void EditByte(FormContext& ctx, std::int64_t offset) {
    if (!isByteOfFile(ctx, offset)) {
        return;
    }
    SelectByte(ctx, offset, true);
    const OptGridPos cell = ctx.gridFromOffset(offset);
    if (!cell) {
        return;
    }
    TextBox& editor = ctx.c.txtEdit;
    const EditorRect r = editorRect(*cell, Column::Hex);
    editor.move(r.left, r.top, r.width, r.height);
    editor.setText(HexString(ctx.st.FileBytes, offset + 1));
    editor.show();
    editor.setFocus();
}

void EditChar(FormContext& ctx, GridPos cell) {
    const auto offset = static_cast<std::int64_t>(GetOffsetFromCharGrid(cell.x, cell.y, ctx.top()));
    if (!isByteOfFile(ctx, offset)) {
        return;
    }
    SelectByte(ctx, offset, true);
    TextBox& editor = ctx.c.txtChr;
    const EditorRect r = editorRect(cell, Column::Char);
    editor.move(r.left, r.top, r.width, r.height);
    editor.setText(GetDisplayChar(HexString(ctx.st.FileBytes, offset + 1)));
    editor.show();
    editor.setFocus();
}

void picDispMouseDown(FormContext& ctx, int button, int shift, float X, float Y) {
    if (!ctx.fileLoaded()) {
        return;
    }
    const std::optional<std::int32_t> sx = SnapX(X);
    const std::int32_t sy = snapY(Y);
    const std::int32_t offset =
        GetOffsetFromEitherGrid(sx.value_or(0), sy, ctx.top(), ctx.fileLength());
    if (button != kLeftButton) {
        const int chosen = ctx.c.mnuPopup.popup();
        if (chosen >= 0 && ctx.menuClick) {
            ctx.menuClick(chosen);
        }
        return;
    }
    if (shift == 0) {
        ClearSelection(ctx, false);
    }
    if (!sx) {
        return;
    }
    if (offset == -1) {
        ClearSelection(ctx, true);
        return;
    }
    // The raw X picks the column here, the snapped x in GetOffsetFromEitherGrid: no
    // snapped x lies near the split, so both agree.
    if (X >= layout::kColumnSplit) {
        EditChar(ctx, GridPos{*sx, sy});
    } else {
        EditByte(ctx, offset);
    }
}

} // namespace bl
