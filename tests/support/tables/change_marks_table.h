// SPDX-License-Identifier: MIT
#pragma once
// Edited bytes stay marked: each commit is listed for the page shown, every drawing of
// a page paints its listed bytes black on yellow again (and selects the one listed
// last), other pages stay plain, a byte left by a press is painted as the page shows
// it, and a save clears every mark.
#include "form_user.h"

namespace bl::tables {

void changeMarksRows(World world);
void changeMarks(const OpenForm& open);

} // namespace bl::tables
