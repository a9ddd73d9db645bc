// SPDX-License-Identifier: MIT
#include "cell_painter.h"

namespace bl {

// Fills before printing, since a later fill would cover the characters, and counts one cell per
// UTF-16 unit of Data.
void OverWrite(Surface& picDisp, double x, double y, const QString& Data, Colorref bc,
               Colorref fc) {
    if (x == 0) {
        return;
    }
    const Colorref saved = picDisp.foreColor();
    // Empty Data skips the fill but still moves the position.
    if (!Data.isEmpty()) {
        picDisp.fillCells(x, y, static_cast<int>(Data.size()),
                          bc == kDefaultColor ? picDisp.backColor() : bc);
    }
    picDisp.setPosition(x, y);
    picDisp.setForeColor(fc == kDefaultColor ? saved : fc);
    picDisp.print(Data);
    picDisp.setForeColor(saved);
}

} // namespace bl
