// SPDX-License-Identifier: MIT
#pragma once
// Showing a byte: the one way the editing procedures, the form and its commands turn
// to a page and open an editor on a byte, from the byte's offset (never through a
// point of the surface).
#include "form_context.h"

#include <cstdint>

namespace bl {

// Shows a page as the scroll bar does: its value becomes the page, which draws the
// page when it is another one. True when that page is the one shown afterwards (a
// page past the scroll range never is).
bool turnTo(FormContext& ctx, std::int32_t page);

// What the commit's Shift-press on a byte's cell does, on the page shown: the byte is
// selected and the column's editor opens over it; the selected byte is not repainted
// first. An offset one past the file's end drops the selection and hides both
// editors; one after the page shown tells the user, as its cell cannot be found.
void showByte(FormContext& ctx, std::int64_t offset, Column column);

// What a click on a byte does once the scroll bar has turned to its page: a selected
// byte of another page is forgotten (its cells are not on the page), the page is
// turned to, the selected byte is painted plain, both editors hide with any
// half-typed entry, and the byte is shown in the column's editor. Nothing happens
// when the page cannot be shown.
void goToByte(FormContext& ctx, std::int64_t offset, Column column);

} // namespace bl
