// SPDX-License-Identifier: MIT
#include "qt_dump_font.h"

#include "qt_units.h"
#include "surface.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace bl {

namespace {

constexpr int kAntialiasFromPx = 14; // below this the face is drawn without antialiasing

QFont faceWithMerging(int pixelSize, bool mergeFonts) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(1, pixelSize));
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    int strategy = QFont::NoSubpixelAntialias;
    if (pixelSize < kAntialiasFromPx) {
        strategy |= QFont::NoAntialias;
    }
    // Without merging a character the face lacks shows its missing-glyph box in
    // its own cell instead of a glyph of another width that would shift the rest.
    if (!mergeFonts) {
        strategy |= QFont::NoFontMerging;
    }
    font.setStyleStrategy(static_cast<QFont::StyleStrategy>(strategy));
    return font;
}

// Line height of the face per pixel of its size.
double heightPerEm() {
    static const double ratio = [] {
        constexpr int kProbe = 1000;
        return QFontMetricsF(faceWithMerging(kProbe, false)).height() / kProbe;
    }();
    return ratio;
}

} // namespace

QFont dumpFace(int pixelSize) {
    return faceWithMerging(pixelSize, false);
}

int dumpPixelSize(double points) {
    const double px = points * units::kPxPerPt / heightPerEm();
    return std::max(1, static_cast<int>(std::floor(px + 1e-9)));
}

QFont dumpCellFont(qreal pixelRatio) {
    const int pixelSize = dumpPixelSize(kCellHeight);
    QFont font = faceWithMerging(pixelSize, true);
    // Antialiased where the screen's pixels make the face large enough.
    if (pixelSize * pixelRatio >= kAntialiasFromPx) {
        font.setStyleStrategy(QFont::NoSubpixelAntialias);
    }
    const double cell = kCellWidth * units::kPxPerPt;
    font.setLetterSpacing(QFont::AbsoluteSpacing,
                          cell - QFontMetricsF(font).horizontalAdvance(QLatin1Char('0')));
    return font;
}

} // namespace bl
