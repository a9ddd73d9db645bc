// SPDX-License-Identifier: MIT
#include "keystroke.h"

#include "code_pages.h"
#include "dump_text.h"
#include "hex_text.h"
#include "show_byte.h"

namespace bl {

namespace {
bool isHexDigitCode(int code) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'F');
}

// Selects the character at the caret (at most the last one) so the key overwrites it.
void placeOverwriteCaret(TextBox& editor) {
    int p = editor.selectionEnd();
    if (p > 1) {
        p = 1;
    }
    editor.setSelection(p, 1);
}
} // namespace

int FilterHexKey(int& mInkey) {
    const bool keep = (mInkey >= '0' && mInkey <= '9') || (mInkey >= 'A' && mInkey <= 'F') ||
                      (mInkey >= 'a' && mInkey <= 'f') || mInkey == kKeyBackspace;
    if (!keep) {
        mInkey = 0;
    }
    if (mInkey >= 'a' && mInkey <= 'f') {
        mInkey -= 32;
    }
    return mInkey;
}

void txtEditKeyPress(FormContext& ctx, int& keyAscii) {
    // Nothing is typed into an editor the user cannot see.
    if (!ctx.controls.txtEdit.isVisible()) {
        keyAscii = 0;
        return;
    }
    FilterHexKey(keyAscii);
    if (!isHexDigitCode(keyAscii)) {
        return;
    }
    placeOverwriteCaret(ctx.controls.txtEdit);
}

void txtChrKeyPress(FormContext& ctx, int& keyAscii) {
    if (!ctx.controls.txtChr.isVisible()) {
        keyAscii = 0;
        return;
    }
    placeOverwriteCaret(ctx.controls.txtChr);
}

void txtEditChange(FormContext& ctx) {
    TextBox& editor = ctx.controls.txtEdit;
    // A hidden editor commits nothing, whatever its text.
    if (!editor.isVisible() || editor.selectionEnd() != 2) {
        return;
    }
    const QString t = editor.text();
    const std::optional<std::uint8_t> value = t.size() == 2 ? parseHexByte(t) : std::nullopt;
    // The entry is for the byte under the editor, even when a modifier click in the
    // other column has selected another byte since the editor was opened.
    const std::int64_t covered =
        offsetUnderEditor(editor.left(), editor.top(), Column::Hex, ctx.top());
    if (!ctx.isByteOfFile(covered)) {
        return;
    }
    // Text that is not two hex digits (a paste) commits nothing: the editor shows the
    // byte again.
    if (!value) {
        editor.setText(ctx.byteText(covered));
        return;
    }
    if (ctx.commitByte(covered, *value)) {
        showByte(ctx, covered + 1, Column::Hex); // the editor moves on
    }
}

void txtChrChange(FormContext& ctx) {
    TextBox& editor = ctx.controls.txtChr;
    if (!editor.isVisible() || editor.selectionEnd() != 1) {
        return;
    }
    const QString ch = editor.text();
    const std::optional<std::uint8_t> code =
        ch.size() == 1 ? typedCharacterByte(ch.front()) : std::nullopt;
    // As in the hex editor: the entry is for the byte under the editor. An editor laid
    // right of the column or below the rows covers a byte further on; one past the
    // page's cells commits nothing.
    const std::int64_t covered =
        offsetUnderEditor(editor.left(), editor.top(), Column::Char, ctx.top());
    if (!ctx.isByteOfFile(covered)) {
        return;
    }
    // A character with no single-byte code commits nothing.
    if (!code) {
        editor.setText(GetDisplayChar(ctx.byteText(covered)));
        return;
    }
    const TypedChar typed{editor.left(), rowUnderEditor(editor.top()), ch};
    if (ctx.commitByte(covered, *code, typed)) {
        showByte(ctx, covered + 1, Column::Char);
    }
}

} // namespace bl
