// SPDX-License-Identifier: MIT
#include "selection.h"

#include "cell_painter.h"
#include "dump_text.h"
#include "reader_text.h"

namespace bl {

namespace {
// Lays an editor over the cell of a byte and names it for a screen reader by that
// byte, before it is shown and given the focus.
void placeEditor(TextBox& editor, GridPos cell, Column column, std::int64_t offset) {
    const EditorRect r = editorRect(cell, column);
    editor.move(r.left, r.top, r.width, r.height);
    editor.setAccessibleName(editorName(offset, column));
}

// Paints one byte in both columns, black on yellow or plain.
void paintByte(FormContext& ctx, std::int64_t offset, bool highlighted) {
    const QString hex = ctx.byteText(offset);
    const Colorref bc = highlighted ? kYellow : kDefaultColor;
    const Colorref fc = highlighted ? kBlack : kDefaultColor;
    const OptGridPos hexCell = ctx.gridFromOffset(offset);
    if (!hexCell) {
        return;
    }
    OverWrite(ctx.controls.picDisp, hexCell->x, hexCell->y, hex + QLatin1Char(' '), bc, fc);
    const OptGridPos charCell = ctx.charGridFromOffset(offset);
    if (!charCell) {
        return;
    }
    OverWrite(ctx.controls.picDisp, charCell->x, charCell->y, GetDisplayChar(hex), bc, fc);
}
} // namespace

void SelectByte(FormContext& ctx, std::int64_t offset, bool selected) {
    if (selected) {
        ctx.setSelectedOffset(static_cast<std::int32_t>(offset));
    }
    paintByte(ctx, offset, selected);
}

void ClearSelection(FormContext& ctx, bool forget) {
    ctx.controls.txtEdit.hide();
    ctx.controls.txtChr.hide();
    if (forget) {
        ctx.setSelectedOffset(-1);
        return;
    }
    // The byte goes back to the look the page gives it: highlighted while it differs
    // from the file as saved (typed, undone or redone), else plain.
    if (ctx.selectedOffset() >= 0) {
        paintByte(ctx, ctx.selectedOffset(), ctx.isHighlighted(ctx.selectedOffset()));
    }
}

void EditByte(FormContext& ctx, std::int64_t offset) {
    if (!ctx.isByteOfFile(offset)) {
        return;
    }
    SelectByte(ctx, offset, true);
    const OptGridPos cell = ctx.gridFromOffset(offset);
    if (!cell) {
        return;
    }
    TextBox& editor = ctx.controls.txtEdit;
    placeEditor(editor, *cell, Column::Hex, offset);
    editor.setText(ctx.byteText(offset));
    editor.show();
    editor.setFocus();
}

void EditChar(FormContext& ctx, GridPos cell) {
    const auto offset = static_cast<std::int64_t>(GetOffsetFromCharGrid(cell.x, cell.y, ctx.top()));
    if (!ctx.isByteOfFile(offset)) {
        return;
    }
    SelectByte(ctx, offset, true);
    TextBox& editor = ctx.controls.txtChr;
    placeEditor(editor, cell, Column::Char, offset);
    editor.setText(GetDisplayChar(ctx.byteText(offset)));
    editor.show();
    editor.setFocus();
}

void leftPress(FormContext& ctx, int shift, float X, float Y) {
    if (!ctx.fileLoaded()) {
        return;
    }
    const std::optional<std::int32_t> sx = SnapX(X);
    const std::int32_t sy = snapY(Y);
    const std::int32_t offset =
        GetOffsetFromEitherGrid(sx.value_or(0), sy, ctx.top(), ctx.fileLength());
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
