// SPDX-License-Identifier: MIT
#pragma once
// The dump surface: a persistent drawing area measured in points. What is printed
// stays until clear(). Printed text is transparent (glyph pixels only).
#include "colorref.h"
#include "keys.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace bl {

// Width and height of one character cell of the dump font, in points.
inline constexpr double kCellWidth = 6.0;
inline constexpr double kCellHeight = 9.0;

class Surface {
public:
    virtual ~Surface() = default;

    // Wipes everything printed or painted, redraws the start-up picture while there
    // is one, and puts the print position back at (0, 0).
    virtual void clear() = 0;
    // Prints at the print position in the current text colour and font size.
    // CR-LF starts a new line at x = 0 one line height lower; character k of a
    // line lands at x + 6k (9-point font). The position ends after the text.
    virtual void print(const QString& text) = 0;
    virtual void setPosition(double x, double y) = 0;
    virtual double currentX() const = 0;
    virtual double currentY() const = 0;

    virtual Colorref foreColor() const = 0;
    virtual void setForeColor(Colorref color) = 0;
    virtual Colorref backColor() const = 0;

    // Fills the rectangle of `cells` character cells from (x, y) in a colour.
    virtual void fillCells(double x, double y, int cells, Colorref color) = 0;

    // Font size in points (the face stays the dump font).
    virtual void setFontSize(double points) = 0;
    // The start-up picture goes for good.
    virtual void removePicture() = 0;

    // Events: a mouse press (button, modifier bits, X and Y in points) and a drop
    // (the dropped local file names, empty for a drop without files).
    std::function<void(int button, int shift, float x, float y)> mouseDown;
    std::function<void(const QStringList& files)> dropped;
};

} // namespace bl
