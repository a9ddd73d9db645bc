// SPDX-License-Identifier: MIT
#pragma once
// Reaching a byte with the keyboard alone: F2, Shift+F2, Return and Enter open an
// editor; in an editor the arrows go from byte to byte (the hex editor's Left and
// Right only past its digits), Ctrl+Home and Ctrl+End to the file's ends; a move
// across a page's edge turns the page, none goes before byte 0 or past the end, and
// a half-typed entry is dropped, never stored.
#include "form_user.h"

namespace bl::tables {

// The columns and the rows of `world`, for a _data function.
void keyboardMovesRows(World world);
// The row of the running test, on a form that `open` makes.
void keyboardMoves(const OpenForm& open);
// Before a file is loaded the keys do nothing.
void keyboardMovesBeforeAFile(const OpenForm& open);

} // namespace bl::tables
