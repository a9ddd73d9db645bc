// SPDX-License-Identifier: MIT
#pragma once
// Selecting with the mouse: where a press lands (which byte, which column, or none),
// which bytes are then black on yellow, which editor is laid where with which text
// and has the keyboard focus, and what earlier selections, modifier keys and page
// changes do to all of that.
#include "form_user.h"

namespace bl::tables {

// One press on page 0 of a file just opened, nothing selected before.
void onePressRows(World world);
void onePress(const OpenForm& open);
// Presses after earlier presses, typing and page changes.
void pressSequencesRows(World world);
void pressSequences(const OpenForm& open);
// Before a file is loaded every press is ignored: nothing drawn, no menu.
void noFileLoadedRows(World world);
void noFileLoaded(const OpenForm& open);

} // namespace bl::tables
