// SPDX-License-Identifier: MIT
#include "qt_surface_canvas.h"

#include "qt_canvas_painter.h"
#include "qt_dump_font.h"
#include "qt_units.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace bl {

namespace {

QColor toQColor(Colorref c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// Characters as drawn: a surrogate pair is one character and takes one cell.
int characterCount(const QString& text) {
    return static_cast<int>(
        std::count_if(text.cbegin(), text.cend(), [](QChar ch) { return !ch.isLowSurrogate(); }));
}

// Texts up to this length keep their laid-out glyphs; longer ones (whole dump
// lines, each printed once per page) are shaped as they are drawn.
constexpr qsizetype kShortText = 4;
// Bound on the laid-out texts kept per face; a hex editor's cells need 512.
constexpr qsizetype kMaxRuns = 4096;

// Characters whose laid-out glyphs are exactly what drawText draws for them in
// a left-to-right line: no right-to-left or numbers that bidi may move, no marks
// or format characters that attach to a neighbour, no surrogates.
bool layoutIsPlain(QChar ch) {
    if (ch.isSurrogate() || ch.isMark()) {
        return false;
    }
    switch (ch.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON:
        return true;
    default:
        return false;
    }
}

// The glyphs drawText would draw for a text, positioned from its baseline origin;
// an empty run when they do not come out as a single run.
QGlyphRun layOut(const QString& text, const QFont& font, const QPaintDevice* device) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        return {};
    }
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.size() != 1) {
        return {};
    }
    QGlyphRun run = runs.front();
    QList<QPointF> positions = run.positions();
    const QPointF origin(line.x(), line.y() + line.ascent());
    for (QPointF& at : positions) {
        at -= origin;
    }
    run.setPositions(positions);
    return run;
}

QString rawString(QStringView text) {
    return QString::fromRawData(text.data(), text.size());
}

} // namespace

bool SurfaceCanvas::FaceKey::operator<(const FaceKey& o) const {
    if (pixelSize != o.pixelSize) {
        return pixelSize < o.pixelSize;
    }
    if (spaced != o.spaced) {
        return spaced < o.spaced;
    }
    return cellWidth < o.cellWidth;
}

SurfaceCanvas::SurfaceCanvas(QSize areaPx, qreal pixelRatio)
    : area_(areaPx), ratio_(pixelRatio), logicalFont_(dumpFace(dumpPixelSize(kCellHeight))) {}

void SurfaceCanvas::setAreaSize(QSize areaPx) {
    if (areaPx == area_) {
        return;
    }
    area_ = areaPx;
    invalidate();
}

void SurfaceCanvas::setPixelRatio(qreal ratio) {
    if (ratio <= 0 || ratio == ratio_) {
        return;
    }
    ratio_ = ratio;
    invalidate();
}

void SurfaceCanvas::setPicture(const QImage& picture) {
    picture_ = picture;
    pictureFile_.clear();
    invalidate();
}

void SurfaceCanvas::setPictureFile(const QString& path) {
    picture_ = QImage();
    pictureFile_ = path;
    invalidate();
}

const QImage& SurfaceCanvas::pixels() const {
    flush();
    return pixels_;
}

QImage SurfaceCanvas::image() const {
    QImage copy = pixels();
    copy.setDevicePixelRatio(ratio_);
    return copy;
}

void SurfaceCanvas::clear() {
    ++changes_;
    ops_.clear();
    x_ = 0;
    y_ = 0;
    invalidate();
}

void SurfaceCanvas::print(const QString& text) {
    const QLatin1String crLf("\r\n");
    const QColor color = toQColor(fore_);
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = text.indexOf(crLf, from);
        const qsizetype length = (end < 0 ? text.size() : end) - from;
        if (length > 0) {
            const QStringView line = QStringView(text).sliced(from, length);
            // Control characters (a tab, a lone CR or LF) would move the text that
            // follows; each takes one blank cell instead.
            const bool control = std::any_of(line.cbegin(), line.cend(), [](QChar ch) {
                return ch.unicode() < 0x20 || ch.unicode() == 0x7F;
            });
            if (control) {
                QString blanked = line.toString();
                for (QChar& ch : blanked) {
                    if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) {
                        ch = QLatin1Char(' ');
                    }
                }
                record(TextOp{QPointF(x_, y_), blanked, 0, length, color, fontSize_});
            } else {
                record(TextOp{QPointF(x_, y_), text, from, length, color, fontSize_});
            }
            x_ += advancePt(rawString(line));
        }
        if (end < 0) {
            break;
        }
        from = end + crLf.size();
        x_ = 0;
        y_ += lineHeight();
    }
}

void SurfaceCanvas::setPosition(double x, double y) {
    x_ = x;
    y_ = y;
}

void SurfaceCanvas::fillCells(double x, double y, int cells, Colorref color) {
    if (cells <= 0) {
        return;
    }
    const Colorref c = color < 0 ? backColor() : color;
    record(FillOp{QRectF(x, y, kCellWidth * cells, kCellHeight), toQColor(c)});
}

void SurfaceCanvas::setFontSize(double points) {
    if (points <= 0) {
        return;
    }
    if (points != fontSize_) {
        logicalFont_ = dumpFace(dumpPixelSize(points));
    }
    fontSize_ = points;
}

void SurfaceCanvas::removePicture() {
    if (!hasPicture()) {
        return;
    }
    picture_ = QImage();
    pictureFile_.clear();
    invalidate();
}

double SurfaceCanvas::lineHeight() const {
    if (dumpSize()) {
        return kCellHeight;
    }
    return units::pxToPt(QFontMetricsF(logicalFont_).height());
}

bool SurfaceCanvas::dumpSize() const {
    return fontSize_ == kCellHeight;
}

double SurfaceCanvas::advancePt(const QString& line) const {
    if (dumpSize()) {
        return kCellWidth * characterCount(line);
    }
    return units::pxToPt(QFontMetricsF(logicalFont_).horizontalAdvance(line));
}

SurfaceText SurfaceCanvas::readerText() const {
    SurfaceText text;
    for (const Op& op : ops_) {
        if (const auto* t = std::get_if<TextOp>(&op)) {
            text.print(t->atPt.x(), t->atPt.y(), t->fontSize,
                       QStringView(t->text).sliced(t->from, t->length));
        } else if (const auto* f = std::get_if<FillOp>(&op)) {
            text.fill(f->rectPt.x(), f->rectPt.y(),
                      static_cast<int>(std::lround(f->rectPt.width() / kCellWidth)));
        }
    }
    return text;
}

void SurfaceCanvas::record(Op op) {
    ++changes_;
    ops_.push_back(std::move(op));
}

void SurfaceCanvas::invalidate() {
    stale_ = true;
    drawnOps_ = 0;
}

void SurfaceCanvas::flush() const {
    if (stale_) {
        const QSize device(static_cast<int>(std::ceil(area_.width() * ratio_)),
                           static_cast<int>(std::ceil(area_.height() * ratio_)));
        if (pixels_.size() != device) {
            pixels_ = QImage(device, QImage::Format_RGB32);
        }
        drawBackground();
        stale_ = false;
        drawnOps_ = 0;
    }
    if (pixels_.isNull()) {
        drawnOps_ = ops_.size(); // an empty area: nothing to draw on
    }
    if (drawnOps_ == ops_.size()) {
        return;
    }
    Painter painter(pixels_);
    for (; drawnOps_ < ops_.size(); ++drawnOps_) {
        std::visit([&](const auto& o) { draw(painter, o); }, ops_[drawnOps_]);
    }
}

void SurfaceCanvas::drawBackground() const {
    if (pixels_.isNull()) {
        return;
    }
    pixels_.fill(toQColor(backColor()));
    if (!pictureFile_.isEmpty()) {
        picture_ = QImage(pictureFile_);
        pictureFile_.clear();
    }
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(&pixels_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio_ != 1.0);
    painter.drawImage(QRectF(0, 0, picture_.width() * ratio_, picture_.height() * ratio_),
                      picture_);
}

SurfaceCanvas::Face& SurfaceCanvas::face(int pixelSize, bool spaced, double cellWidth) const {
    const FaceKey key{pixelSize, spaced ? cellWidth : 0.0, spaced};
    auto it = faces_.find(key);
    if (it != faces_.end()) {
        return it->second;
    }
    Face f;
    f.font = dumpFace(pixelSize);
    const QFontMetricsF metrics(f.font);
    f.ascent = metrics.ascent();
    f.height = metrics.height();
    f.advance = metrics.horizontalAdvance(QLatin1Char('0'));
    if (spaced) {
        // Advances and spacing are both whole 1/64 pixels, so no error adds up
        // along a line.
        f.font.setLetterSpacing(QFont::AbsoluteSpacing, cellWidth - f.advance);
    }
    return faces_.emplace(key, std::move(f)).first->second;
}

const QGlyphRun* SurfaceCanvas::shortRun(Face& f, QStringView text) const {
    if (text.size() > kShortText) {
        return nullptr;
    }
    // The text's code units side by side; printed texts hold no U+0000 (control
    // characters are blanked), so texts of different lengths differ too.
    quint64 key = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        key |= quint64{text[i].unicode()} << (16 * i);
    }
    auto it = f.runs.constFind(key);
    if (it == f.runs.cend()) {
        if (f.runs.size() >= kMaxRuns) {
            f.runs.clear();
        }
        const QString copy = text.toString();
        const bool plain = std::all_of(copy.cbegin(), copy.cend(), layoutIsPlain);
        it = f.runs.insert(key, plain ? layOut(copy, f.font, &pixels_) : QGlyphRun());
    }
    return it->isEmpty() ? nullptr : &*it;
}

void SurfaceCanvas::draw(Painter& painter, const FillOp& op) const {
    const double scale = units::kPxPerPt * ratio_;
    const int left = static_cast<int>(std::lround(op.rectPt.left() * scale));
    const int top = static_cast<int>(std::lround(op.rectPt.top() * scale));
    const int right = static_cast<int>(std::lround(op.rectPt.right() * scale));
    const int bottom = static_cast<int>(std::lround(op.rectPt.bottom() * scale));
    const QRect rect(left, top, right - left, bottom - top);
    painter.clipAround(rect);
    painter.get().fillRect(rect, op.color);
}

// Text is drawn in device pixels with the face at the device size, so that it
// is hinted for the screen it is shown on rather than scaled from 96 dpi.
void SurfaceCanvas::draw(Painter& painter, const TextOp& op) const {
    const double scale = units::kPxPerPt * ratio_;
    double x = std::round(op.atPt.x() * scale);
    const double top = std::round(op.atPt.y() * scale);
    const QStringView text = QStringView(op.text).sliced(op.from, op.length);
    painter.setPen(op.color);
    if (op.fontSize != kCellHeight) {
        const int pixelSize = static_cast<int>(std::lround(dumpPixelSize(op.fontSize) * ratio_));
        const Face& f = face(pixelSize, false, 0);
        painter.unclip();
        painter.setFont(f);
        painter.get().drawText(QPointF(x, top + std::round(f.ascent)), rawString(text));
        return;
    }

    // The dump size: every character centred in its own cell of 6 x 9 points.
    const double cellWidth = kCellWidth * scale;
    const double cellHeight = kCellHeight * scale;
    // Whole-pixel cells: the line in one go, the spacing filling each cell.
    const bool wholeCells = cellWidth == std::floor(cellWidth);
    if (!painter.dumpFace) {
        const int pixelSize = static_cast<int>(std::lround(dumpPixelSize(kCellHeight) * ratio_));
        painter.dumpFace = &face(pixelSize, wholeCells, cellWidth);
    }
    Face& f = *painter.dumpFace;
    const double baseline = top + std::round((cellHeight - f.height) / 2 + f.ascent);
    const double inset = std::floor((cellWidth - f.advance) / 2);
    x += inset;
    // Tall glyphs (accents, blocks) would reach a pixel into the rows above and
    // below, where a later repaint of those cells would not cover it.
    painter.clipTo(QRectF(0, top, pixels_.width(), std::round(top + cellHeight) - top));
    // A short text (a highlighted cell's characters) from its glyphs laid out
    // once; anything else shaped as it is drawn.
    const auto drawAt = [&](double atX, QStringView piece) {
        const QGlyphRun* run = painter.leftToRight() ? shortRun(f, piece) : nullptr;
        if (run) {
            painter.get().drawGlyphRun(QPointF(atX, baseline), *run);
            return;
        }
        painter.setFont(f);
        painter.get().drawText(QPointF(atX, baseline), rawString(piece));
    };
    if (wholeCells) {
        drawAt(x, text);
        return;
    }
    // Fractional cells (unusual pixel ratios): each character on its own cell.
    int k = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const double cellX = std::round((op.atPt.x() + kCellWidth * k) * scale);
        drawAt(cellX + inset, text.sliced(i, n));
        i += n - 1;
        ++k;
    }
}

} // namespace bl
