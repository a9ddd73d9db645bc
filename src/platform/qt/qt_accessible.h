// SPDX-License-Identifier: MIT
#pragma once
// What screen readers get from the dump's widgets beyond Qt's own: the surface as
// a read-only document whose text is the page shown, read line by line, and the
// scroll bar with the page's offsets as its value.
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace bl {

class QtSurface;
class QtScrollBar;

// Makes Qt's accessibility ask for these interfaces (once per program; any number
// of calls).
void installAccessibleFactory();

class QtSurfaceAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit QtSurfaceAccessible(QtSurface* surface);

    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The widget's texts (name, description) as QAccessibleWidget gives them, beside the
    // text interface's stretch of the dump's text.
    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    // Lines end at their line feed, which belongs to the line.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override;
    // Where a character is drawn, in screen pixels, and the character drawn at a point.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

    // The dump has no caret and no selection of text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QtSurface* surface() const;
    // The line holding a character: its index and where it starts in the text; the
    // last line for the text's end, -1 when there is no text.
    int lineAt(int offset, int* lineStart) const;
    // Where line `index` starts in the text and where the next starts.
    void lineBounds(int index, int* startOffset, int* endOffset) const;
};

class QtScrollBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit QtScrollBarAccessible(QtScrollBar* bar);

    // The value's text (the page's offsets) is both the value and the description:
    // the AT-SPI bridge hands readers the description, not the value's text.
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QtScrollBar* bar() const;
};

} // namespace bl
