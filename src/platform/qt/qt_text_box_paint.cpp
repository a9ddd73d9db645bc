// SPDX-License-Identifier: MIT
// How an in-place editor paints itself.
//
// The editors use the dump's font, whose small sizes are drawn without
// antialiasing. Qt's raster engine draws such one-bit glyphs wrongly onto a
// 16-bit surface, which is what the window's backing store is on a 16-bit
// colour screen: "45" comes out as "4=". The dump never meets this, since it
// draws into a 32-bit image of its own and only copies that to the screen. The
// editors do the same: the line edit's own painting (text, caret, selection)
// is sent into a 32-bit image, which is then copied onto the window.
#include "qt_text_box.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace bl {

void QtTextBox::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    // size(), in pixels: width() and height() are the box's extent in points.
    const QSize box = size();
    QImage image(static_cast<int>(std::ceil(box.width() * ratio)),
                 static_cast<int>(std::ceil(box.height() * ratio)), QImage::Format_RGB32);
    if (image.isNull()) {
        return;
    }
    image.setDevicePixelRatio(ratio);
    image.fill(palette().color(QPalette::Base));
    // Every painter the line edit opens on itself now paints into the image.
    paintImage_ = &image;
    QLineEdit::paintEvent(event);
    paintImage_ = nullptr;
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image);
}

QPaintDevice* QtTextBox::redirected(QPoint* offset) const {
    if (!paintImage_) {
        return QLineEdit::redirected(offset);
    }
    if (offset) {
        *offset = QPoint();
    }
    return paintImage_;
}

// A painter shared with the window's backing store would bypass the image.
QPainter* QtTextBox::sharedPainter() const {
    return paintImage_ ? nullptr : QLineEdit::sharedPainter();
}

} // namespace bl
