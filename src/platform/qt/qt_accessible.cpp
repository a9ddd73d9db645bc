// SPDX-License-Identifier: MIT
#include "qt_accessible.h"

#include "qt_scroll_bar.h"
#include "qt_surface.h"
#include "qt_units.h"

#include <algorithm>
#include <cmath>

namespace bl {

namespace {

// Makes the drawing surface and the scroll bar known to assistive programs through Qt's
// accessibility framework. The installed factory picks an adapter by the object's type, and each
// adapter asks its widget afresh on a call instead of keeping a copy. The surface is offered as
// one read-only text whose offsets count each line's characters plus one separator. The line
// lookups and the conversions between offsets and screen positions all rest on that count, so it
// must agree with the text the surface returns.
QAccessibleInterface* makeAccessible(const QString& /*className*/, QObject* object) {
    if (auto* surface = qobject_cast<QtSurface*>(object)) {
        return new QtSurfaceAccessible(surface);
    }
    if (auto* bar = qobject_cast<QtScrollBar*>(object)) {
        return new QtScrollBarAccessible(bar);
    }
    // Null leaves other objects to Qt's remaining factories and its built-in handling.
    return nullptr;
}

} // namespace

// The static local makes repeated calls harmless: the factory is registered on the first call
// only.
void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(makeAccessible);
        return true;
    }();
    (void)installed;
}

// ---- the surface ----

QtSurfaceAccessible::QtSurfaceAccessible(QtSurface* surface)
    : QAccessibleWidget(surface, QAccessible::Document) {}

// The cast needs no check because the constructor accepts nothing but a QtSurface.
QtSurface* QtSurfaceAccessible::surface() const {
    return static_cast<QtSurface*>(widget());
}

QAccessible::State QtSurfaceAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    return s;
}

// The cast to the text base comes before the conversion to void*, because with several bases that
// part may lie at another address than this object.
void* QtSurfaceAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString QtSurfaceAccessible::text(int startOffset, int endOffset) const {
    const QString& all = surface()->readerText();
    // Offsets outside the text are pulled in, and a negative end means the end of the text. The
    // end is never below the start, so in a text of 10 characters the range 7 to 3 becomes 7 to 7
    // and gives an empty string.
    const int from = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    const int to = endOffset < 0 ? static_cast<int>(all.size())
                                 : std::clamp(endOffset, from, static_cast<int>(all.size()));
    return all.mid(from, to - from);
}

int QtSurfaceAccessible::characterCount() const {
    return static_cast<int>(surface()->readerText().size());
}

int QtSurfaceAccessible::lineAt(int offset, int* lineStart) const {
    const auto& lines = surface()->readerLines();
    int start = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const int next = start + static_cast<int>(lines[i].text.size()) + 1;
        if (offset < next || i + 1 == static_cast<int>(lines.size())) {
            *lineStart = start;
            return i;
        }
        start = next;
    }
    *lineStart = 0;
    return -1;
}

// The index must be that of an existing line, as it is not checked here. The end takes in the
// line's separator, and the limit keeps the last line from reaching past the text.
void QtSurfaceAccessible::lineBounds(int index, int* startOffset, int* endOffset) const {
    const auto& lines = surface()->readerLines();
    int start = 0;
    for (int i = 0; i < index; ++i) {
        start += static_cast<int>(lines[i].text.size()) + 1;
    }
    *startOffset = start;
    *endOffset = std::min(start + static_cast<int>(lines[index].text.size()) + 1, characterCount());
}

QString QtSurfaceAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary,
                                          int* startOffset, int* endOffset) const {
    if (boundary != QAccessible::LineBoundary) {
        return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
    }
    // An offset of -1 stands for the end of the text. An offset equal to the character count is
    // accepted too, since a caret can stand after the last character.
    if (offset == -1) {
        offset = characterCount();
    }
    int lineStart = 0;
    const int line = lineAt(offset, &lineStart);
    if (line < 0 || offset < 0 || offset > characterCount()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    lineBounds(line, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString QtSurfaceAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                                              int* startOffset, int* endOffset) const {
    if (boundary != QAccessible::LineBoundary) {
        return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
    }
    if (offset == -1) {
        offset = characterCount();
    }
    int lineStart = 0;
    const int line = lineAt(offset, &lineStart);
    if (line <= 0 || offset < 0 || offset > characterCount()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    lineBounds(line - 1, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString QtSurfaceAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                                             int* startOffset, int* endOffset) const {
    if (boundary != QAccessible::LineBoundary) {
        return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
    }
    if (offset == -1) {
        offset = characterCount();
    }
    int lineStart = 0;
    const int line = lineAt(offset, &lineStart);
    const int count = static_cast<int>(surface()->readerLines().size());
    if (line < 0 || line + 1 >= count || offset < 0 || offset > characterCount()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    lineBounds(line + 1, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QRect QtSurfaceAccessible::characterRect(int offset) const {
    int lineStart = 0;
    const int index = lineAt(offset, &lineStart);
    // Unlike the line lookups, this refuses the offset at the end of the text, where there is no
    // character to measure.
    if (index < 0 || offset < 0 || offset >= characterCount()) {
        return {};
    }
    const SurfaceText::Line& line = surface()->readerLines()[static_cast<std::size_t>(index)];
    const double cell = kCellWidth * line.fontSize / kCellHeight;
    // Cells from the left edge: in a line at column 2 that starts at offset 10, offset 13 is at
    // cell 2 + 13 - 10 = 5.
    const double x = cell * (line.column + offset - lineStart);
    const QPoint area = surface()->mapToGlobal(surface()->contentsRect().topLeft());
    return {area + QPoint(units::ptToPx(x), units::ptToPx(line.y)),
            QSize(units::spanPx(x, cell), units::spanPx(line.y, line.fontSize))};
}

// The reverse of characterRect: screen pixels become points within the contents area, then a line
// and a column. A point beside or between the texts gives -1, and so does one on a separator.
int QtSurfaceAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint at = point - surface()->mapToGlobal(surface()->contentsRect().topLeft());
    const double x = units::pxToPt(at.x());
    const double y = units::pxToPt(at.y());
    int start = 0;
    for (const SurfaceText::Line& line : surface()->readerLines()) {
        const int length = static_cast<int>(line.text.size());
        const double cell = kCellWidth * line.fontSize / kCellHeight;
        // Rounding down matters left of the area: -0.5 cells becomes -1 and misses, where plain
        // truncation would give 0 and hit the first character of a line at column 0.
        const auto col = static_cast<int>(std::floor(x / cell)) - line.column;
        if (y >= line.y && y < line.y + line.fontSize && col >= 0 && col < length) {
            return start + col;
        }
        start += length + 1;
    }
    return -1;
}

// An empty range at 0 is reported whatever the index.
void QtSurfaceAccessible::selection(int /*selectionIndex*/, int* startOffset,
                                    int* endOffset) const {
    *startOffset = *endOffset = 0;
}

// The whole text is one run without attributes. The end is never put before the offset asked
// about.
QString QtSurfaceAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = std::max(offset, characterCount());
    return {};
}

// ---- the scroll bar ----

QtScrollBarAccessible::QtScrollBarAccessible(QtScrollBar* bar)
    : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

QtScrollBar* QtScrollBarAccessible::bar() const {
    return static_cast<QtScrollBar*>(widget());
}

QString QtScrollBarAccessible::text(QAccessible::Text t) const {
    // The value and the description both give the bar's spoken text; other kinds, such as the
    // name, come from the base class.
    if (t == QAccessible::Value || t == QAccessible::Description) {
        return bar()->spokenValue();
    }
    return QAccessibleWidget::text(t);
}

void* QtScrollBarAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QVariant QtScrollBarAccessible::currentValue() const {
    return bar()->value();
}

void QtScrollBarAccessible::setCurrentValue(const QVariant& value) {
    // A value that cannot be converted to a whole number arrives as 0.
    bar()->setValue(value.toInt());
}

QVariant QtScrollBarAccessible::maximumValue() const {
    return bar()->maximum();
}

QVariant QtScrollBarAccessible::minimumValue() const {
    return bar()->minimum();
}

// One unit of the bar's own whole-number value.
QVariant QtScrollBarAccessible::minimumStepSize() const {
    return 1;
}

} // namespace bl
