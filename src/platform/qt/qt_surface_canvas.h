// SPDX-License-Identifier: MIT
#pragma once
// The surface's drawing without a widget, so that it can be drawn and read back
// off screen; the dump surface widget shows one.
#include "surface.h"
#include "surface_text.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <map>
#include <variant>
#include <vector>

namespace bl {

// The drawing of the surface, without a widget: an image of the drawing area at a
// device pixel ratio, the print position, colours and font size. Everything drawn
// since the last clear is kept as a list of operations, so that a new size or
// pixel ratio draws it all again sharply instead of scaling the old image. The
// operations reach the image only when it is read: a page's hundreds of prints and
// fills are then drawn in one go with one painter, and those cleared away unseen
// are never drawn.
class SurfaceCanvas : public Surface {
public:
    // areaPx: the drawing area in logical pixels (96 per inch).
    explicit SurfaceCanvas(QSize areaPx = QSize(629, 384), qreal pixelRatio = 1.0);

    // Changing either redraws what is on the canvas.
    void setAreaSize(QSize areaPx);
    void setPixelRatio(qreal ratio);
    QSize areaSize() const { return area_; }
    qreal pixelRatio() const { return ratio_; }

    // The start-up picture, drawn from the top-left corner at its pixel size.
    void setPicture(const QImage& picture);
    // The same, read from an image file only when it is first drawn, so that a
    // start that removes it at once never decodes it.
    void setPictureFile(const QString& path);
    bool hasPicture() const { return !picture_.isNull() || !pictureFile_.isEmpty(); }

    // The drawing area in device pixels (device pixel ratio 1), all drawn.
    const QImage& pixels() const;
    // The same, carrying its device pixel ratio.
    QImage image() const;

    void clear() override;
    void print(const QString& text) override;
    void setPosition(double x, double y) override;
    double currentX() const override { return x_; }
    double currentY() const override { return y_; }
    Colorref foreColor() const override { return fore_; }
    void setForeColor(Colorref color) override { fore_ = color; }
    Colorref backColor() const override { return kDumpBackground; }
    void fillCells(double x, double y, int cells, Colorref color) override;
    void setFontSize(double points) override;
    void removePicture() override;

    double fontSize() const { return fontSize_; }
    // What a screen reader reads off the canvas: everything printed since the last
    // clear, as text. Worked out from the operations only when asked for.
    SurfaceText readerText() const;
    // Goes up with every print, fill and clear, so that a change is seen cheaply.
    std::uint64_t changeCount() const { return changes_; }
    // Height of one line of the current font size, in points (9 for the dump size).
    double lineHeight() const;

private:
    struct FillOp {
        QRectF rectPt;
        QColor color;
    };
    // One line of a print: `length` characters of `text` from `from`, so that the
    // lines of a page share the page's string.
    struct TextOp {
        QPointF atPt;
        QString text;
        qsizetype from;
        qsizetype length;
        QColor color;
        double fontSize;
    };
    using Op = std::variant<FillOp, TextOp>;

    // The face at one device pixel size, letter-spaced to whole-pixel cells or
    // not, with its metrics, and the glyphs of the short texts drawn in it (the
    // highlighted cells' two or three characters) laid out once.
    struct FaceKey {
        int pixelSize;
        double cellWidth; // the cell the spacing fills, in pixels; 0 for the plain face
        bool spaced;
        bool operator<(const FaceKey& o) const;
    };
    struct Face {
        QFont font;
        double ascent = 0;
        double height = 0;
        double advance = 0; // of a digit, without the spacing
        // A run per text (its code units packed); an empty run for a text that
        // must go through drawText.
        QHash<quint64, QGlyphRun> runs;
    };
    class Painter;

    bool dumpSize() const;
    double advancePt(const QString& line) const;
    // Brings the image up to date with the operations.
    void flush() const;
    void drawBackground() const;
    void draw(Painter& painter, const FillOp& op) const;
    void draw(Painter& painter, const TextOp& op) const;
    Face& face(int pixelSize, bool spaced, double cellWidth) const;
    const QGlyphRun* shortRun(Face& face, QStringView text) const;
    void record(Op op);
    void invalidate();

    QSize area_;
    qreal ratio_;
    mutable QImage pixels_;
    mutable QImage picture_;
    mutable QString pictureFile_;
    std::vector<Op> ops_;
    // How much of the above the image holds: nothing while `stale_`, else the
    // background and the first `drawnOps_` operations.
    mutable bool stale_ = true;
    mutable std::size_t drawnOps_ = 0;
    mutable std::map<FaceKey, Face> faces_;
    std::uint64_t changes_ = 0;
    double x_ = 0;
    double y_ = 0;
    Colorref fore_ = kDumpText;
    double fontSize_ = kCellHeight;
    QFont logicalFont_; // the current size at 96 dpi, for measuring
};

} // namespace bl
