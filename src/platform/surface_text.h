// SPDX-License-Identifier: MIT
#pragma once
// The dump surface as a screen reader reads it: the characters that show, line by
// line, kept from the surface's prints and fills.
#include <QString>
#include <QStringView>
#include <map>
#include <vector>

namespace bl {

class SurfaceText {
public:
    // A line of the text: the characters shown at one height y (points), in cells
    // of 6 x 9 points scaled to the font size of the line's first print.
    struct Line {
        double y = 0;
        double fontSize = 9;
        int column = 0; // the cell of its first character
        QString text;
    };

    void clear() { rows_.clear(); }
    // One line of a print (no CR-LF) at (x, y) in a font of `fontSize` points: its
    // characters take one cell each from the cell at x (a surrogate pair is one
    // character); a blank or control character leaves its cell as it was.
    void print(double x, double y, double fontSize, QStringView line);
    // `cells` dump cells from (x, y) are filled: the characters in them go.
    void fill(double x, double y, int cells);

    // The lines that show a character, top to bottom; each from its first cell,
    // blanks where nothing shows, up to its last character.
    std::vector<Line> lines() const;
    // The same joined by line feeds.
    QString text() const;

private:
    struct Row {
        double fontSize = 9;
        std::map<int, QString> cells; // column -> the character shown there
    };
    static double cellWidth(double fontSize);

    std::map<double, Row> rows_; // by y
};

} // namespace bl
