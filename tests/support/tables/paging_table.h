// SPDX-License-Identifier: MIT
#pragma once
// Turning pages: the scroll bar, Page Up and Page Down in the hex editor and on the
// bar; which page is shown and how its dump reads, that the editors go with the old
// page and where the keyboard focus goes.
#include "form_user.h"

namespace bl::tables {

void pageTurnsRows(World world);
void pageTurns(const OpenForm& open);

} // namespace bl::tables
