// SPDX-License-Identifier: MIT
#pragma once
// Drawing the page whose index is the scroll bar's value.
#include "form_context.h"

namespace bl {

// Draws the page shown: clears the surface, hides the editors, prints the page and
// re-highlights the bytes listed as edited on it. Loading draws page 0 with it too.
void drawPage(FormContext& ctx);

// The scroll bar's change handler: drawPage. A page that cannot be drawn is absorbed;
// when it was the last page the view steps back and the page leaves the range.
void scrollChange(FormContext& ctx);

// Page Up / Page Down in the hex editor while it is shown.
void txtEditKeyDown(FormContext& ctx, int keyCode, int shift);

} // namespace bl
