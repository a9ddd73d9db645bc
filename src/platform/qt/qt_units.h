// SPDX-License-Identifier: MIT
#pragma once
// Points (1/72 inch), in which the form places everything, and Qt's logical
// pixels, which stay at 96 per inch on every screen (Qt scales HiDPI screens by
// the device pixel ratio instead).
#include <cmath>

namespace bl::units {

inline constexpr double kPxPerPt = 4.0 / 3.0;
inline constexpr double kPtPerPx = 0.75;

// The nearest logical pixel of a position in points.
inline int ptToPx(double pt) {
    return static_cast<int>(std::lround(pt * kPxPerPt));
}

// The pixel length of a span in points, measured between its rounded edges so
// that spans laid side by side neither gap nor overlap.
inline int spanPx(double fromPt, double lengthPt) {
    return ptToPx(fromPt + lengthPt) - ptToPx(fromPt);
}

inline constexpr double pxToPt(double px) {
    return px * kPtPerPx;
}

} // namespace bl::units
