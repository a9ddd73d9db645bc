// SPDX-License-Identifier: MIT
#pragma once
// Where the window lays its controls, in points: worked out from the dump's layout
// (display/geometry.h) and two sizes of the window's design in pixels, the surface's
// sunken frame and the scroll bar's width. The window's least size and the surface's and
// the scroll bar's geometry come from here; the editors lie over cells (editorRect).
#include "geometry.h"
#include "qt_units.h"

namespace bl::form_layout {

// The window's design, in pixels.
inline constexpr int kSurfaceFramePx = 2; // the sunken frame round the drawing area
inline constexpr int kScrollBarWidthPx = 17;

inline constexpr double kSurfaceFrame = units::pxToPt(kSurfaceFramePx); // 1.5

// The scroll bar stands one character cell right of the dump's right edge, over the
// surface's right edge and as high as the surface.
inline constexpr double kScrollBarLeft = layout::kDumpRight + layout::kCharCell; // 462
inline constexpr double kScrollBarWidth = units::pxToPt(kScrollBarWidthPx);      // 12.75

// The surface: from the window's left edge to the scroll bar's right edge, and the rows of
// a page inside its frame, so the drawing area holds exactly those rows.
inline constexpr double kSurfaceWidth = kScrollBarLeft + kScrollBarWidth;         // 474.75
inline constexpr double kSurfaceHeight = layout::kRowsBottom + 2 * kSurfaceFrame; // 291

// The window's client area: the surface, and one pixel of the window below it.
inline constexpr double kClientWidth = kSurfaceWidth;                      // 474.75
inline constexpr double kClientHeight = kSurfaceHeight + units::pxToPt(1); // 291.75

} // namespace bl::form_layout
