// SPDX-License-Identifier: MIT
#pragma once
// The painter of one canvas flush: kept in its own header, its members inline,
// because it runs once per drawn operation.
#include "qt_surface_canvas.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>

namespace bl {

// One painter for a whole flush, opened at the first drawing; pen, font and clip
// are set only when they change.
class SurfaceCanvas::Painter {
public:
    explicit Painter(QImage& image) : image_(image) {}

    QPainter& get() {
        if (!painter_.isActive()) {
            painter_.begin(&image_);
            // Without a strong right-to-left character, which the laid-out texts
            // lack, an automatic direction is left to right as well.
            leftToRight_ = painter_.layoutDirection() != Qt::RightToLeft;
        }
        return painter_;
    }
    bool leftToRight() {
        get();
        return leftToRight_;
    }
    void setPen(const QColor& color) {
        if (!penSet_ || color != pen_) {
            get().setPen(color);
            pen_ = color;
            penSet_ = true;
        }
    }
    void setFont(const Face& face) {
        if (font_ != &face) {
            get().setFont(face.font);
            font_ = &face;
        }
    }
    void clipTo(const QRectF& rect) {
        if (!clipped_ || rect != clip_) {
            get().setClipRect(rect);
            clip_ = rect;
            clipped_ = true;
        }
    }
    // No clip, or one that leaves the whole of `rect` drawn.
    void clipAround(const QRect& rect) {
        if (clipped_ && !clip_.contains(QRectF(rect))) {
            get().setClipping(false);
            clipped_ = false;
        }
    }
    void unclip() {
        if (clipped_) {
            get().setClipping(false);
            clipped_ = false;
        }
    }

    // The face of the dump size at the canvas's pixel ratio, once looked up.
    Face* dumpFace = nullptr;

private:
    QImage& image_;
    QPainter painter_;
    bool leftToRight_ = true;
    QColor pen_;
    bool penSet_ = false;
    const Face* font_ = nullptr;
    QRectF clip_;
    bool clipped_ = false;
};

} // namespace bl
