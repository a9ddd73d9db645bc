// SPDX-License-Identifier: MIT
#pragma once
// The dump's font on Qt: the face the surface draws in, its pixel size for a
// point size, and the same face spaced out to the dump's cells for the in-place
// editors.
#include <QFont>

namespace bl {

// The face every size of the surface's font is drawn in: DejaVu Sans Mono, with
// glyphs for all of code page 437. Hinted fully; small sizes are drawn without
// antialiasing so that the 12-pixel dump stays as sharp as a bitmap font.
QFont dumpFace(int pixelSize);

// The pixel size (at 96 dpi) of the face for a font size in points: the largest
// whose line height does not exceed that size, so 9 points fits the 6 x 9 point
// cell (10 px: advance 6 px, line height 11.6 px in a cell of 8 x 12 px).
int dumpPixelSize(double points);

// The 9-point dump font with each character spaced out to the 8-pixel cell, for
// the in-place editors, so that their text stands where the dump's does; drawn
// like the dump at that device pixel ratio.
QFont dumpCellFont(qreal pixelRatio = 1.0);

} // namespace bl
