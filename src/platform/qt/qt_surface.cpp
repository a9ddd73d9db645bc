#include "qt_surface.h"

#include "qt_units.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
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

QColor toQColor(Colorref c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// Characters as drawn: a surrogate pair is one character and takes one cell.
int characterCount(const QString& text) {
    return static_cast<int>(
        std::count_if(text.cbegin(), text.cend(), [](QChar ch) { return !ch.isLowSurrogate(); }));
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

// ---------------------------------------------------------------------------
// SurfaceCanvas

SurfaceCanvas::SurfaceCanvas(QSize areaPx, qreal pixelRatio)
    : area_(areaPx), ratio_(pixelRatio), logicalFont_(dumpFace(dumpPixelSize(kCellHeight))) {
    redraw();
}

void SurfaceCanvas::setAreaSize(QSize areaPx) {
    if (areaPx == area_) {
        return;
    }
    area_ = areaPx;
    redraw();
}

void SurfaceCanvas::setPixelRatio(qreal ratio) {
    if (ratio <= 0 || ratio == ratio_) {
        return;
    }
    ratio_ = ratio;
    redraw();
}

void SurfaceCanvas::setPicture(const QImage& picture) {
    picture_ = picture;
    redraw();
}

QImage SurfaceCanvas::image() const {
    QImage copy = pixels_;
    copy.setDevicePixelRatio(ratio_);
    return copy;
}

void SurfaceCanvas::clear() {
    ops_.clear();
    x_ = 0;
    y_ = 0;
    drawBackground();
}

void SurfaceCanvas::print(const QString& text) {
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QColor color = toQColor(fore_);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            x_ = 0;
            y_ += lineHeight();
        }
        const QString& line = lines[i];
        if (line.isEmpty()) {
            continue;
        }
        record(TextOp{QPointF(x_, y_), line, color, fontSize_});
        x_ += advancePt(line);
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
    fontSize_ = points;
    logicalFont_ = dumpFace(dumpPixelSize(points));
}

void SurfaceCanvas::removePicture() {
    if (picture_.isNull()) {
        return;
    }
    picture_ = QImage();
    redraw();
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

void SurfaceCanvas::record(Op op) {
    std::visit([this](const auto& o) { draw(o); }, op);
    ops_.push_back(std::move(op));
}

void SurfaceCanvas::redraw() {
    const QSize device(static_cast<int>(std::ceil(area_.width() * ratio_)),
                       static_cast<int>(std::ceil(area_.height() * ratio_)));
    if (pixels_.size() != device) {
        pixels_ = QImage(device, QImage::Format_RGB32);
    }
    drawBackground();
    for (const Op& op : ops_) {
        std::visit([this](const auto& o) { draw(o); }, op);
    }
}

void SurfaceCanvas::drawBackground() {
    pixels_.fill(toQColor(backColor()));
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(&pixels_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio_ != 1.0);
    painter.drawImage(QRectF(0, 0, picture_.width() * ratio_, picture_.height() * ratio_),
                      picture_);
}

void SurfaceCanvas::draw(const FillOp& op) {
    const double scale = units::kPxPerPt * ratio_;
    const int left = static_cast<int>(std::lround(op.rectPt.left() * scale));
    const int top = static_cast<int>(std::lround(op.rectPt.top() * scale));
    const int right = static_cast<int>(std::lround(op.rectPt.right() * scale));
    const int bottom = static_cast<int>(std::lround(op.rectPt.bottom() * scale));
    QPainter painter(&pixels_);
    painter.fillRect(QRect(left, top, right - left, bottom - top), op.color);
}

// Text is drawn in device pixels with the face at the device size, so that it
// is hinted for the screen it is shown on rather than scaled from 96 dpi.
void SurfaceCanvas::draw(const TextOp& op) {
    const double scale = units::kPxPerPt * ratio_;
    QFont font = dumpFace(static_cast<int>(std::lround(dumpPixelSize(op.fontSize) * ratio_)));
    const QFontMetricsF metrics(font);
    double x = std::round(op.atPt.x() * scale);
    const double top = std::round(op.atPt.y() * scale);
    // Control characters (a tab, a lone CR or LF) would move the text that
    // follows; each takes one blank cell instead.
    QString text = op.text;
    for (QChar& ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) {
            ch = QLatin1Char(' ');
        }
    }

    QPainter painter(&pixels_);
    painter.setPen(op.color);
    if (op.fontSize != kCellHeight) {
        painter.setFont(font);
        painter.drawText(QPointF(x, top + std::round(metrics.ascent())), text);
        return;
    }

    // The dump size: every character centred in its own cell of 6 x 9 points.
    const double cellWidth = kCellWidth * scale;
    const double cellHeight = kCellHeight * scale;
    const double advance = metrics.horizontalAdvance(QLatin1Char('0'));
    const double baseline =
        top + std::round((cellHeight - metrics.height()) / 2 + metrics.ascent());
    x += std::floor((cellWidth - advance) / 2);
    // Tall glyphs (accents, blocks) would reach a pixel into the rows above and
    // below, where a later repaint of those cells would not cover it.
    painter.setClipRect(QRectF(0, top, pixels_.width(), std::round(top + cellHeight) - top));
    if (cellWidth == std::floor(cellWidth)) {
        // Whole-pixel cells: the line in one go, the spacing filling each cell.
        // Advances and spacing are both whole 1/64 pixels, so no error adds up.
        font.setLetterSpacing(QFont::AbsoluteSpacing, cellWidth - advance);
        painter.setFont(font);
        painter.drawText(QPointF(x, baseline), text);
        return;
    }
    // Fractional cells (unusual pixel ratios): each character on its own cell.
    painter.setFont(font);
    int k = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const double cellX = std::round((op.atPt.x() + kCellWidth * k) * scale);
        painter.drawText(QPointF(cellX + std::floor((cellWidth - advance) / 2), baseline),
                         text.mid(i, n));
        i += n - 1;
        ++k;
    }
}

// ---------------------------------------------------------------------------
// QtSurface

QtSurface::QtSurface(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The design size: 474.75 x 291 points.
    setGeometry(0, 0, 633, 388);
    canvas_.setPicture(QImage(QStringLiteral(":/startup.png")));
    syncCanvas();
}

void QtSurface::syncCanvas() {
    canvas_.setAreaSize(contentsRect().size());
    canvas_.setPixelRatio(devicePixelRatioF());
}

void QtSurface::drawn() {
    update(contentsRect());
}

void QtSurface::clear() {
    syncCanvas();
    canvas_.clear();
    drawn();
}

void QtSurface::print(const QString& text) {
    syncCanvas();
    canvas_.print(text);
    drawn();
}

void QtSurface::setPosition(double x, double y) {
    canvas_.setPosition(x, y);
}

void QtSurface::fillCells(double x, double y, int cells, Colorref color) {
    syncCanvas();
    canvas_.fillCells(x, y, cells, color);
    drawn();
}

void QtSurface::setFontSize(double points) {
    canvas_.setFontSize(points);
}

void QtSurface::removePicture() {
    canvas_.removePicture();
    drawn();
}

QImage QtSurface::image() {
    syncCanvas();
    return canvas_.image();
}

void QtSurface::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    syncCanvas();
    const QImage& pixels = canvas_.pixels();
    const qreal ratio = canvas_.pixelRatio();
    const QRect area = contentsRect();
    QPainter painter(this);
    painter.setClipRect(area);
    // Pixel for pixel: the target is the image's own size in logical pixels.
    painter.drawImage(
        QRectF(QPointF(area.topLeft()), QSizeF(pixels.width() / ratio, pixels.height() / ratio)),
        pixels);
}

void QtSurface::mousePressEvent(QMouseEvent* event) {
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton:
        button = kLeftButton;
        break;
    case Qt::RightButton:
        button = kRightButton;
        break;
    case Qt::MiddleButton:
        button = kMiddleButton;
        break;
    default:
        QFrame::mousePressEvent(event);
        return;
    }
    int shift = 0;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier) {
        shift |= kShiftMask;
    }
    if (mods & Qt::ControlModifier) {
        shift |= kCtrlMask;
    }
    if (mods & Qt::AltModifier) {
        shift |= kAltMask;
    }
    const QPointF at = event->position() - QPointF(contentsRect().topLeft());
    event->accept();
    if (mouseDown) {
        mouseDown(button, shift, static_cast<float>(units::pxToPt(at.x())),
                  static_cast<float>(units::pxToPt(at.y())));
    }
}

void QtSurface::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void QtSurface::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void QtSurface::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            files << url.toLocalFile();
        }
    }
    event->acceptProposedAction();
    if (dropped) {
        dropped(files);
    }
}

} // namespace bl
