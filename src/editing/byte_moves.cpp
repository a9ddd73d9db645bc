// SPDX-License-Identifier: MIT
#include "byte_moves.h"

#include "keys.h"
#include "show_byte.h"

namespace bl {

namespace {

TextBox& editorOf(FormContext& ctx, Column column) {
    return column == Column::Hex ? ctx.controls.txtEdit : ctx.controls.txtChr;
}

// Opens the column's editor on a byte of the file, on its page, with the caret at a
// place; nothing for an offset outside the file.
void moveTo(FormContext& ctx, Column column, std::int64_t offset, int caret) {
    // Tested before goToByte, so a move past either end of the file leaves the open editor and the
    // page as they are.
    if (!ctx.isByteOfFile(offset)) {
        return;
    }
    goToByte(ctx, offset, column);
    TextBox& editor = editorOf(ctx, column);
    // The caret is set after goToByte has placed the editor, and only if that editor is shown; for
    // 0 nothing is set here.
    if (editor.isVisible() && caret > 0) {
        editor.setSelection(caret, 0);
    }
}

} // namespace

void openEditor(FormContext& ctx, Column column) {
    const std::int64_t selected = ctx.selectedOnPage();
    // With no file loaded the page's first offset is no byte of the file either, and moveTo does
    // nothing.
    moveTo(ctx, column, selected >= 0 ? selected : ctx.top(), 0);
}

void openEditorIfNone(FormContext& ctx) {
    if (!ctx.controls.txtEdit.isVisible() && !ctx.controls.txtChr.isVisible()) {
        openEditor(ctx, Column::Hex);
    }
}

void goToFileEnd(FormContext& ctx, bool last) {
    // For an empty document the last offset comes out as -1, which moveTo refuses.
    const std::int64_t offset = last ? ctx.fileLength() - 1 : 0;
    if (ctx.controls.txtEdit.isVisible()) {
        moveTo(ctx, Column::Hex, offset, 0);
    } else if (ctx.controls.txtChr.isVisible()) {
        moveTo(ctx, Column::Char, offset, 0);
    }
}

void editorMoveKey(FormContext& ctx, Column column, int& keyCode, int shift) {
    TextBox& editor = editorOf(ctx, column);
    if (shift != 0 || !editor.isVisible()) {
        return;
    }
    // The byte the editor covers, as a commit finds it.
    const std::int64_t at = offsetUnderEditor(editor.left(), editor.top(), column, ctx.top());
    const int caret = editor.selectionEnd();
    const bool noSelection = editor.selLength() == 0;
    const bool hex = column == Column::Hex;
    std::int64_t to = 0;
    int caretThere = 0;
    switch (keyCode) {
    case kKeyUp:
    case kKeyDown:
        // Up in the first row gives a negative offset and Down near the end may give one past the
        // file; moveTo turns both down.
        to = at + (keyCode == kKeyUp ? -layout::kBytesPerRow : layout::kBytesPerRow);
        caretThere = caret;
        break;
    case kKeyLeft:
        // Returning here leaves keyCode as it was, so the key still reaches the text box and moves
        // the caret within the byte.
        if (hex && !(noSelection && caret == 0)) {
            return;
        }
        to = at - 1;
        // Caret 1 stands between the two digits, so another Left moves to the first digit and only
        // the one after that leaves the byte.
        caretThere = hex ? 1 : 0;
        break;
    case kKeyRight:
        // A caret behind the second digit counts too, hence 1 or more; at 0, Right stays within
        // the byte.
        if (hex && !(noSelection && caret >= 1)) {
            return;
        }
        to = at + 1;
        break;
    default:
        return;
    }
    // Cleared even when moveTo then finds no byte, so Right on the last byte does nothing at all.
    keyCode = 0;
    moveTo(ctx, column, to, caretThere);
}

} // namespace bl
