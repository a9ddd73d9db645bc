// SPDX-License-Identifier: MIT
#pragma once
// Typing over bytes: which keys the hex editor takes and where each one goes, when an
// entry is complete, what a commit stores, records and paints, where the editor goes
// next, and what happens at the end of a page and at the end of the file.
#include "form_user.h"

namespace bl::tables {

// Each table as the columns and rows of `world` for a _data function, and the row
// of the running test on a form that `open` makes.
// The hex editor opened over byte 5 (0x41), then keys.
void hexEntryRows(World world);
void hexEntry(const OpenForm& open);
// The character editor opened over byte 5 ("A"), then keys.
void charEntryRows(World world);
void charEntry(const OpenForm& open);
// The last byte of a page and the last byte of the file.
void endOfPageAndFileRows(World world);
void endOfPageAndFile(const OpenForm& open);

} // namespace bl::tables
