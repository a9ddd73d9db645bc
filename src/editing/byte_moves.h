// SPDX-License-Identifier: MIT
#pragma once
// Reaching any byte from the keyboard: opening an editor without the mouse and moving
// an open editor from byte to byte. Every move goes as a click on the byte does once
// the scroll bar has turned to its page (goToByte): a half-typed entry goes with the
// editor, never committed, and there is no byte before 0 or past the end to go to.
#include "form_context.h"

namespace bl {

// Opens a column's editor on the selected byte when it is on the page shown, else on
// the page's first byte.
void openEditor(FormContext& ctx, Column column);

// The same for the hex editor, while neither editor is shown.
void openEditorIfNone(FormContext& ctx);

// The editor shown goes to the file's first byte, or its last, in its own column.
void goToFileEnd(FormContext& ctx, bool last);

// An editor's keyDown: without modifiers, Up and Down go to the byte one row above
// or below with the caret where it was; in the character editor Left and Right go to
// the byte before or after; in the hex editor Right with the caret after the first
// digit goes to the next byte's first digit, and Left with the caret before the first
// digit to the byte before's last digit (otherwise, and with a selection, they move
// the caret as ever). A key that moves, or would move to no byte, is taken (set to 0).
void editorMoveKey(FormContext& ctx, Column column, int& keyCode, int shift);

} // namespace bl
