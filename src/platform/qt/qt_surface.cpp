// SPDX-License-Identifier: MIT
#include "qt_surface.h"

#include "qt_accessible.h"
#include "qt_drops.h"
#include "qt_form_layout.h"
#include "qt_modifiers.h"
#include "qt_units.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace bl {

QtSurface::QtSurface(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(form_layout::kSurfaceFramePx);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The size the window gives it.
    setGeometry(0, 0, units::spanPx(0, form_layout::kSurfaceWidth),
                units::spanPx(0, form_layout::kSurfaceHeight));
    canvas_.setPictureFile(QStringLiteral(":/startup.png"));
    syncCanvas();
    installAccessibleFactory();
    setAccessibleName(QStringLiteral("Dump"));
}

const std::vector<SurfaceText::Line>& QtSurface::readerLines() const {
    if (readAt_ != canvas_.changeCount()) {
        readAt_ = canvas_.changeCount();
        const SurfaceText text = canvas_.readerText();
        readerLines_ = text.lines();
        readerText_ = text.text();
    }
    return readerLines_;
}

const QString& QtSurface::readerText() const {
    readerLines();
    return readerText_;
}

void QtSurface::announceText() {
    if (!QAccessible::isActive()) {
        return;
    }
    const QString& now = readerText();
    if (now == announced_) {
        return;
    }
    // The part between what stayed at the start and what stayed at the end.
    qsizetype head = 0;
    const qsizetype shorter = std::min(now.size(), announced_.size());
    while (head < shorter && now[head] == announced_[head]) {
        ++head;
    }
    qsizetype tail = 0;
    while (tail < shorter - head &&
           now[now.size() - 1 - tail] == announced_[announced_.size() - 1 - tail]) {
        ++tail;
    }
    QAccessibleTextUpdateEvent event(this, static_cast<int>(head),
                                     announced_.mid(head, announced_.size() - head - tail),
                                     now.mid(head, now.size() - head - tail));
    announced_ = now;
    QAccessible::updateAccessibility(&event);
}

void QtSurface::syncCanvas() {
    canvas_.setAreaSize(contentsRect().size());
    canvas_.setPixelRatio(devicePixelRatioF());
}

void QtSurface::drawn() {
    // Every update covers the whole drawing area and the paint draws the canvas
    // as it is then, so one request stands for all the drawing until that paint.
    if (!updatePending_) {
        updatePending_ = true;
        update(contentsRect());
    }
}

void QtSurface::clear() {
    syncCanvas();
    canvas_.clear();
    drawn();
}

void QtSurface::print(const QString& text) {
    canvas_.print(text);
    drawn();
}

void QtSurface::setPosition(double x, double y) {
    canvas_.setPosition(x, y);
}

void QtSurface::fillCells(double x, double y, int cells, Colorref color) {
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
    updatePending_ = false;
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
    announceText();
}

void QtSurface::mousePressEvent(QMouseEvent* event) {
    // The sunken frame is not part of the drawing area: a press there is no press
    // on the dump (it would land on row 32 or left of column 0).
    const QPointF p = event->position();
    const QRectF area(contentsRect());
    if (p.x() < area.left() || p.y() < area.top() || p.x() >= area.right() ||
        p.y() >= area.bottom()) {
        QFrame::mousePressEvent(event);
        return;
    }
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
    const int shift = formShiftBits(event->modifiers());
    const QPointF at = event->position() - QPointF(contentsRect().topLeft());
    event->accept();
    if (mouseDown) {
        mouseDown(button, shift, static_cast<float>(units::pxToPt(at.x())),
                  static_cast<float>(units::pxToPt(at.y())));
    }
}

void QtSurface::dragEnterEvent(QDragEnterEvent* event) {
    drops::answerDrag(event);
}

void QtSurface::dragMoveEvent(QDragMoveEvent* event) {
    drops::answerDrag(event);
}

void QtSurface::dropEvent(QDropEvent* event) {
    drops::takeDrop(event, dropped);
}

} // namespace bl
