// SPDX-License-Identifier: MIT
#pragma once
// What a screen reader is told: the name of each editor (its byte's offset as the
// dump writes it, and its column) wherever the editor goes, the scroll bar's value
// (the page's first and last offset), and the page as text, as it shows after
// loading, clicks, commits, page turns and undo.
#include "form_user.h"

namespace bl::tables {

void readerNamesRows(World world);
void readerNames(const OpenForm& open);

} // namespace bl::tables
