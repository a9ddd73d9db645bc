// SPDX-License-Identifier: MIT
#pragma once
// Taking the last entry back (undo) and doing an undone one again (redo), from either
// editor or from the window.
#include "form_context.h"

namespace bl {

// When there is no entry that way nothing happens, also to an editor's half-typed
// entry. Otherwise the entry's byte takes the value the history hands back and its
// page is drawn with its marks: a page that is not shown is turned to through the
// scroll bar, as the jump command does, and the page shown is drawn again, as a save
// draws it. Drawing hides both editors (a half-typed entry goes with them). Then a
// Shift-press on the byte's cell in the column it was typed in selects it and opens
// that column's editor over it, as a commit moves an editor on.
void undoEntry(FormContext& ctx);
void redoEntry(FormContext& ctx);

} // namespace bl
