// SPDX-License-Identifier: MIT
#pragma once
// Selecting a byte with the mouse and laying an in-place editor over it.
#include "form_context.h"

#include <cstdint>

namespace bl {

// Repaints one byte in both columns, highlighted (and selected) or plain.
void SelectByte(FormContext& ctx, std::int64_t offset, bool selected);

// Hides both editors; then forgets the selection or repaints the selected byte as the
// page shows it: highlighted while it differs from the file as saved, else plain.
void ClearSelection(FormContext& ctx, bool forget);

// Selects a byte and opens the hex editor over its hex cell.
void EditByte(FormContext& ctx, std::int64_t offset);

// Selects the byte under a snapped character cell and opens the character editor over
// that cell, also one right of the column or below the rows (a byte further on).
void EditChar(FormContext& ctx, GridPos cell);

// A left mouse press on the dump surface at (X, Y), with these modifier bits: the user's,
// or the commit's Shift-press on the next byte. Without modifiers the selected byte is
// repainted first (ClearSelection); a press on a byte selects it and opens its column's
// editor, one past the end of the file drops the selection. (Other buttons are the
// form's: its menu.)
void leftPress(FormContext& ctx, int shift, float X, float Y);

} // namespace bl
