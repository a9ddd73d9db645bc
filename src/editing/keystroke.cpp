#include "keystroke.h"

#include "cell_painter.h"
#include "change_marks.h"
#include "code_pages.h"
#include "dump_text.h"
#include "hex_text.h"
#include "selection.h"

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

bool storeByte(FormContext& ctx, std::int64_t offset, const QString& hexText) {
    if (offset < 0 || offset >= ctx.fileLength()) {
        return false;
    }
    const std::optional<std::uint8_t> value = parseHexByte(hexText);
    if (!value) {
        return false;
    }
    ctx.st.FileBytes[static_cast<std::size_t>(offset)] = *value;
    return true;
}

// The byte a character in the character editor stands for. A character the dump
// shows for a byte from 192 on (box drawing, Greek, ...) is that byte, so that the
// editor's own text commits back to the byte it shows; any other character goes
// by its Windows-1252 code.
std::optional<std::uint8_t> byteOfCharacter(QChar ch) {
    for (int b = 192; b <= 255; ++b) {
        if (oem437ToUnicode(static_cast<std::uint8_t>(b)) == ch) {
            return static_cast<std::uint8_t>(b);
        }
    }
    return unicodeToAnsi1252(ch);
}

// Moves the editor on by a Shift-click on the next byte's cell, when it has one.
void clickNext(FormContext& ctx, const OptGridPos& next) {
    if (next) {
        picDispMouseDown(ctx, kLeftButton, kShiftMask, static_cast<float>(next->x),
                         static_cast<float>(next->y));
    }
}

std::int64_t offsetUnderHexEditor(FormContext& ctx) {
    const TextBox& editor = ctx.c.txtEdit;
    return offsetUnderEditor(editor.left(), editor.top(), Column::Hex, ctx.top());
}

std::int64_t offsetUnderCharEditor(FormContext& ctx) {
    const TextBox& editor = ctx.c.txtChr;
    return offsetUnderEditor(editor.left(), editor.top(), Column::Char, ctx.top());
}

// An entry that cannot be stored: the editor shows the value of the byte it covers again.
void restoreHexEditor(FormContext& ctx) {
    const std::int64_t offset = offsetUnderHexEditor(ctx);
    if (offset >= 0 && offset < ctx.fileLength()) {
        ctx.c.txtEdit.setText(HexString(ctx.st.FileBytes, offset + 1));
    }
}

void restoreCharEditor(FormContext& ctx) {
    const std::int64_t offset = offsetUnderCharEditor(ctx);
    if (offset >= 0 && offset < ctx.fileLength()) {
        ctx.c.txtChr.setText(GetDisplayChar(HexString(ctx.st.FileBytes, offset + 1)));
    }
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
    if (!ctx.c.txtEdit.isVisible()) {
        keyAscii = 0;
        return;
    }
    FilterHexKey(keyAscii);
    if (!isHexDigitCode(keyAscii)) {
        return;
    }
    placeOverwriteCaret(ctx.c.txtEdit);
}

void txtChrKeyPress(FormContext& ctx, int& keyAscii) {
    if (!ctx.c.txtChr.isVisible()) {
        keyAscii = 0;
        return;
    }
    placeOverwriteCaret(ctx.c.txtChr);
}

void txtEditChange(FormContext& ctx) {
    TextBox& editor = ctx.c.txtEdit;
    // A hidden editor commits nothing, whatever its text.
    if (!editor.isVisible() || editor.selectionEnd() != 2) {
        return;
    }
    const QString t = editor.text();
    // Text that is not two hex digits (a paste) commits nothing.
    const std::int64_t covered = offsetUnderHexEditor(ctx);
    if (t.size() != 2 || !parseHexByte(t) || covered < 0 || covered >= ctx.fileLength()) {
        restoreHexEditor(ctx);
        return;
    }
    // The entry is for the byte under the editor, even when a modifier click in the
    // other column has selected another byte since the editor was opened.
    const auto selected = static_cast<std::int32_t>(covered);
    ctx.st.SelectedOffset = selected;
    const QString digits = t.toUpper();
    ctx.st.FileChanged = true;
    const double x = editor.left();
    const double y = rowUnderEditor(editor.top());
    RemberChange(ctx, selected);
    const OptGridPos charCell = ctx.charGridFromOffset(selected);
    if (!charCell) {
        return;
    }
    OverWrite(ctx.c.picDisp, charCell->x, charCell->y, GetDisplayChar(digits), kYellow, kBlack);
    OverWrite(ctx.c.picDisp, x, y, digits + QLatin1Char(' '), kYellow, kBlack);
    ChangeByteFromGrid(ctx, x, y, digits);
    clickNext(ctx, ctx.gridFromOffset(std::int64_t{ctx.st.SelectedOffset} + 1));
}

void txtChrChange(FormContext& ctx) {
    TextBox& editor = ctx.c.txtChr;
    if (!editor.isVisible() || editor.selectionEnd() != 1) {
        return;
    }
    const QString ch = editor.text();
    // A character with no single-byte code commits nothing.
    const std::optional<std::uint8_t> code =
        ch.size() == 1 ? byteOfCharacter(ch.front()) : std::nullopt;
    const std::int64_t covered = offsetUnderCharEditor(ctx);
    if (!code || covered < 0 || covered >= ctx.fileLength()) {
        restoreCharEditor(ctx);
        return;
    }
    // As in the hex editor: the entry is for the byte under the editor.
    const auto selected = static_cast<std::int32_t>(covered);
    ctx.st.SelectedOffset = selected;
    // An editor opened past the page's cells has no hex cell to go with: nothing is
    // stored, so the document does not count as changed either.
    const OptGridPos h = ctx.gridFromOffset(selected);
    if (!h) {
        return;
    }
    ctx.st.FileChanged = true;
    const double x = editor.left();
    const double y = rowUnderEditor(editor.top());
    const QString v = hexByteText(*code);
    RemberChange(ctx, selected);
    OverWrite(ctx.c.picDisp, x, y, ch, kYellow, kBlack);
    OverWrite(ctx.c.picDisp, h->x, h->y, v + QLatin1Char(' '), kYellow, kBlack);
    ChangeByteFromGrid(ctx, h->x, h->y, v);
    clickNext(ctx, ctx.charGridFromOffset(std::int64_t{ctx.st.SelectedOffset} + 1));
}

void ChangeByteFromGrid(FormContext& ctx, double x, double y, const QString& hexStrNewVal) {
    storeByte(ctx, GetOffsetFromGrid(x, y, ctx.top()), hexStrNewVal);
}

void ChangeByteFromOffset(FormContext& ctx, std::int64_t offset, const QString& hexstrValue) {
    storeByte(ctx, offset, hexstrValue);
}

QString GetByteFromGrid(FormContext& ctx, double x, double y) {
    return HexString(ctx.st.FileBytes, std::int64_t{GetOffsetFromGrid(x, y, ctx.top())} + 1);
}

} // namespace bl
