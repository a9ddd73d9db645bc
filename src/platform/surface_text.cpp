// SPDX-License-Identifier: MIT
#include "surface_text.h"

#include "surface.h"

#include <cmath>

namespace bl {

// A cell scales with the font: 6 points wide at size 9, 12 at size 18.
double SurfaceText::cellWidth(double fontSize) {
    return kCellWidth * fontSize / kCellHeight;
}

void SurfaceText::print(double x, double y, double fontSize, QStringView line) {
    if (line.isEmpty() || fontSize <= 0) {
        return;
    }
    Row& row = rows_[y];
    // The size is taken only while the row holds no characters, so a later print at the same y in
    // another size still counts columns by the first.
    if (row.cells.empty()) {
        row.fontSize = fontSize;
    }
    auto col = static_cast<int>(std::lround(x / cellWidth(row.fontSize)));
    for (qsizetype i = 0; i < line.size(); ++i, ++col) {
        qsizetype length = 1;
        if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            length = 2;
        }
        const char16_t code = line[i].unicode();
        if (code > 0x20 && code != 0x7F) {
            row.cells[col] = line.sliced(i, length).toString();
        }
        // The low half of a pair is skipped here while col moves on by one, so the pair takes a
        // single cell.
        i += length - 1;
    }
}

void SurfaceText::fill(double x, double y, int cells) {
    if (cells <= 0) {
        return;
    }
    // The fill covers the characters whose line starts within its height.
    for (auto it = rows_.lower_bound(y); it != rows_.end() && it->first < y + kCellHeight; ++it) {
        const double width = cellWidth(it->second.fontSize);
        const auto from = static_cast<int>(std::lround(x / width));
        // The end column is exclusive, and the span is measured in dump cells, not the row's own.
        // Three cells from x = 54 erase columns 9 to 11 at size 9, but only column 5 at size 18.
        const auto to = static_cast<int>(std::lround((x + kCellWidth * cells) / width));
        auto& shown = it->second.cells;
        shown.erase(shown.lower_bound(from), shown.lower_bound(to));
    }
}

std::vector<SurfaceText::Line> SurfaceText::lines() const {
    std::vector<Line> out;
    for (const auto& [y, row] : rows_) {
        if (row.cells.empty()) {
            continue;
        }
        QString text;
        const int first = row.cells.begin()->first;
        int next = first;
        for (const auto& [col, ch] : row.cells) {
            // Columns with no character become blanks: cells at 9 and 12 give two blanks between
            // them, and none before the first.
            text += QString(col - next, QLatin1Char(' ')) + ch;
            next = col + 1;
        }
        out.push_back(Line{y, row.fontSize, first, text});
    }
    return out;
}

QString SurfaceText::text() const {
    QString out;
    for (const Line& line : lines()) {
        if (!out.isEmpty()) {
            out += QLatin1Char('\n');
        }
        out += line.text;
    }
    return out;
}

} // namespace bl
