// SPDX-License-Identifier: MIT
#pragma once
// Repainting single cells of the dump in place, over what the page printed.
#include "colorref.h"
#include "surface.h"

#include <QString>

namespace bl {

// Prints Data with its first cell's top-left corner at (x, y) in text colour fc,
// after filling the rectangle of Data's cells in mask colour bc, so nothing of
// what was there shows through. bc -1 is the surface's background colour, fc -1
// the text colour the surface had on entry; that colour is always put back.
// x == 0 prints nothing (no cell of the dump starts there).
void OverWrite(Surface& picDisp, double x, double y, const QString& Data,
               Colorref bc = kDefaultColor, Colorref fc = kDefaultColor);

} // namespace bl
