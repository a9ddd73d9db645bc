#pragma once
// The dump surface on Qt: a sunken frame whose drawing area keeps what is drawn
// on it until it is cleared. Drawing goes into an image of the drawing area; the
// frame only copies that image to the screen.
#include "qt_surface_canvas.h"
#include "surface.h"

#include <QFrame>
#include <QImage>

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

    SurfaceCanvas canvas_;
    bool updatePending_ = false;
};

} // namespace bl
