// SPDX-License-Identifier: MIT
#pragma once
// The dump surface on Qt: a sunken frame whose drawing area keeps what is drawn
// on it until it is cleared. Drawing goes into an image of the drawing area; the
// frame only copies that image to the screen.
#include "qt_surface_canvas.h"
#include "surface.h"

#include <QFrame>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace bl {

class QtSurface : public QFrame, public Surface {
    Q_OBJECT
public:
    explicit QtSurface(QWidget* parent = nullptr);

    void clear() override;
    void print(const QString& text) override;
    void setPosition(double x, double y) override;
    double currentX() const override { return canvas_.currentX(); }
    double currentY() const override { return canvas_.currentY(); }
    Colorref foreColor() const override { return canvas_.foreColor(); }
    void setForeColor(Colorref color) override { canvas_.setForeColor(color); }
    Colorref backColor() const override { return canvas_.backColor(); }
    void fillCells(double x, double y, int cells, Colorref color) override;
    void setFontSize(double points) override;
    void removePicture() override;

    // The drawing area as drawn, at the widget's device pixel ratio.
    QImage image();
    const SurfaceCanvas& canvas() const { return canvas_; }
    // What a screen reader reads off the surface (SurfaceText), worked out once per
    // change of the drawing: its lines, and those joined by line feeds.
    const std::vector<SurfaceText::Line>& readerLines() const;
    const QString& readerText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Follows the drawing area's size and the screen's pixel ratio.
    void syncCanvas();
    // Asks for a repaint, once until the next paint.
    void drawn();
    // Tells a screen reader what text the paint changed, as one replaced range.
    void announceText();

    SurfaceCanvas canvas_;
    bool updatePending_ = false;
    mutable std::uint64_t readAt_ = ~std::uint64_t{0};
    mutable std::vector<SurfaceText::Line> readerLines_;
    mutable QString readerText_;
    QString announced_; // the text a reader was last told of
};

} // namespace bl
