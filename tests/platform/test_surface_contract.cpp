// SPDX-License-Identifier: MIT
// What the form relies on from its dump surface, held against the Qt surface and
// against the in-memory one that stands in for it in form tests and fuzzing: every
// case runs on both, so the stand-in cannot drift from the real thing.
#include "fake_controls.h"
#include "qt_modifiers.h"
#include "qt_paths.h"
#include "qt_surface.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QHash>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QtMath>
#include <functional>
#include <memory>

using namespace bl;

namespace {

// A surface under test, with what a test can see of it.
class Subject {
public:
    // makeSubject hands out subjects as pointers to this base, so the destructor has to be virtual
    // for the surface held in the derived class to be destroyed with it.
    virtual ~Subject() = default;
    // Gives a reference to the surface the subject owns, so it is valid only while the subject
    // lives. Tests draw and set callbacks through it, and read the outcome through the methods
    // below.
    virtual Surface& surface() = 0;
    // The colour of the text in a dump cell (column, row of the 6 x 9 point grid),
    // or -1 when the cell shows none.
    virtual Colorref inkAt(int col, int row) = 0;
    // The colour the cell is filled with.
    virtual Colorref fillAt(int col, int row) = 0;
    // What a screen reader reads off the surface, line by line.
    virtual QString readerText() = 0;
    // The user drops local files from a source that offers `possible`, holding
    // `modifiers` (Shift proposes Move); gives the action the source is told,
    // Qt::IgnoreAction when the drop is refused.
    virtual Qt::DropAction drop(const QStringList& files, Qt::DropActions possible,
                                Qt::KeyboardModifiers modifiers) = 0;
    // The user presses a mouse button at a point of the drawing area (points; the real
    // surface is pressed at the pixel that holds it).
    virtual void press(double x, double y, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers) = 0;
};

// Drives the real widget the way a user and a screen reader would: input goes in as Qt events, and
// results are read back from the drawn pixels or the accessibility interface.
class QtSubject : public Subject {
public:
    // The picture has to go before the clear, because a clear draws the start-up picture as long
    // as the surface still has it. In the other order its pixels would be counted as fills and ink
    // by cellColours.
    QtSubject() {
        surface_.removePicture();
        surface_.clear();
    }
    Surface& surface() override { return surface_; }

    Colorref inkAt(int col, int row) override {
        const auto [fill, ink] = cellColours(col, row);
        return ink;
    }
    Colorref fillAt(int col, int row) override { return cellColours(col, row).first; }
    // Asks Qt's accessibility layer, as a screen reader does, and not the surface itself. A
    // missing interface gives a marker text instead of an empty string, so the case that expects
    // nothing to read after a clear cannot pass just because there is no text interface.
    QString readerText() override {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&surface_);
        QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
        return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text)");
    }

    // Plays the whole drag in Qt's order, enter, move, drop, and stops where Qt would. The result
    // is the drop event's own action, which is what the source would be told.
    Qt::DropAction drop(const QStringList& files, Qt::DropActions possible,
                        Qt::KeyboardModifiers modifiers) override {
        // File URLs as a file manager writes them: the name's bytes, escaped.
        QList<QUrl> urls;
        for (const QString& f : files) {
            // Escaping works on the bytes from encodePath, so a name that is not UTF-8 survives:
            // the byte E9 travels as %E9. The slash is exempted so that the path keeps its
            // separators.
            urls << QUrl::fromEncoded("file://" + encodePath(f).toPercentEncoding("/"));
        }
        // With no files the drag still has to carry a URL, or it would not count as a drag of
        // files at all. A web address is one that names no local file, so the drop is taken and
        // the list comes out empty.
        if (files.isEmpty()) {
            urls << QUrl(QStringLiteral("https://example.invalid/page.html"));
        }
        // The events keep only a pointer to this data, so it has to outlive all three of them.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(200, 100);
        QDragEnterEvent enter(at, possible, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&surface_, &enter);
        if (!enter.isAccepted()) {
            return Qt::IgnoreAction; // Qt sends nothing more after a refused enter
        }
        QDragMoveEvent move(at, possible, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&surface_, &move);
        QDropEvent drop(QPointF(at), possible, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&surface_, &drop);
        // The drop can still be refused after an accepted enter, so its own answer is checked
        // before its action is reported.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    // Converts points to widget pixels at 4/3 pixel per point and adds the frame's offset. For the
    // last pixel of the area, (471, 287.25) gives (628, 383) inside the contents. Rounding is
    // downwards so that a negative fraction stays outside: -0.5 points gives pixel -1, where plain
    // truncation would give 0, a pixel of the area.
    void press(double x, double y, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) override {
        const QPoint at = surface_.contentsRect().topLeft() +
                          QPoint(qFloor(x * 4.0 / 3.0), qFloor(y * 4.0 / 3.0));
        QTest::mousePress(&surface_, button, modifiers, at);
        // The release completes the click, so no button is left held down for later events. It
        // must raise nothing itself, since the test expects one entry for the pair.
        QTest::mouseRelease(&surface_, button, modifiers, at);
    }

private:
    // The cell's most common colour (its fill) and the most common of the rest
    // (the glyph's, drawn without antialiasing), or -1.
    std::pair<Colorref, Colorref> cellColours(int col, int row) {
        // One pixel format makes equal colours equal as hash keys. The cell size below, 8 x 12
        // pixels, is 6 x 9 points at 4/3 and holds for a device pixel ratio of 1: cell (9, 10)
        // covers x 72 to 79 and y 120 to 131.
        const QImage image = surface_.image().convertToFormat(QImage::Format_RGB32);
        QHash<QRgb, int> counts;
        for (int y = row * 12; y < row * 12 + 12; ++y) {
            for (int x = col * 8; x < col * 8 + 8; ++x) {
                ++counts[image.pixel(x, y)];
            }
        }
        // Taking the commonest colour as the fill relies on the glyph covering less than half of
        // its cell, which holds for the letters and digits printed here. A full block would be
        // read as the fill.
        QRgb fill = 0;
        int fillCount = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > fillCount) {
                fill = it.key();
                fillCount = it.value();
            }
        }
        // With the fill gone, what is left can only be glyph pixels. A cell of one colour leaves
        // the table empty, the loop below does not run, and the ink stays -1.
        counts.remove(fill);
        Colorref ink = -1;
        int inkCount = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > inkCount) {
                ink = toColorref(it.key());
                inkCount = it.value();
            }
        }
        return {toColorref(fill), ink};
    }
    // The two types order their channels differently: QRgb has blue in the low byte, Colorref has
    // red there, so pure red is 0x0000FF as a Colorref. The alpha byte is dropped, which lets
    // results be compared with rgb() values.
    static Colorref toColorref(QRgb c) { return rgb(qRed(c), qGreen(c), qBlue(c)); }

    QtSurface surface_;
};

// Passes each request straight to the in-memory surface, which answers from its own record of the
// cells. Only the mouse input needs translating, from Qt's values to the form's.
class FakeSubject : public Subject {
public:
    // The same two steps as for the Qt subject, so that both kinds start a case from the same
    // blank page.
    FakeSubject() {
        surface_.removePicture();
        surface_.clear();
    }
    Surface& surface() override { return surface_; }
    Colorref inkAt(int col, int row) override { return surface_.inkAt(col, row); }
    Colorref fillAt(int col, int row) override { return surface_.fillAt(col, row); }
    QString readerText() override { return surface_.readerText(); }
    // The modifiers are left out because the fake takes only the offered actions. The answer must
    // not depend on what is proposed: a Shift-drag with Copy on offer is expected to give Copy,
    // just as a plain one does.
    Qt::DropAction drop(const QStringList& files, Qt::DropActions possible,
                        Qt::KeyboardModifiers) override {
        return surface_.drop(files, possible);
    }
    void press(double x, double y, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) override {
        // The form has button values of its own; the press cases expect 1 for left, 2 for right
        // and 4 for middle. Whatever is neither left nor right is passed on as the middle button.
        const int form = button == Qt::LeftButton    ? kLeftButton
                         : button == Qt::RightButton ? kRightButton
                                                     : kMiddleButton;
        surface_.press(x, y, form, formShiftBits(modifiers));
    }

private:
    fakes::FakeSurface surface_;
};

// These names fill the "subject" column of each data function and appear in the row names, so a
// failure tells which surface it came from. A new kind needs an entry here and a branch in
// makeSubject.
const QStringList kSubjects{QStringLiteral("Qt"), QStringLiteral("fake")};

// Each data row builds its own subject here, so no text, colour or position carries over from one
// case to the next. Any name other than "Qt" gives the fake.
std::unique_ptr<Subject> makeSubject(const QString& kind) {
    if (kind == QLatin1String("Qt")) {
        return std::make_unique<QtSubject>();
    }
    return std::make_unique<FakeSubject>();
}

// Ink colour of each cell of a row from column `from`, as a list.
QList<Colorref> inks(Subject& s, int from, int count, int row) {
    QList<Colorref> out;
    for (int c = from; c < from + count; ++c) {
        // Blank cells go in as -1 and are not skipped, so an entry's place in the list is its
        // column's distance from the start.
        out << s.inkAt(c, row);
    }
    return out;
}

} // namespace

// QtTest pairs each slot with the one of the same name ending in _data, which supplies its rows.
// The data functions repeat their cases for both subjects, and the test bodies do not know which
// one they hold, which is what keeps the two surfaces to one behaviour.
class TestSurfaceContract : public QObject {
    Q_OBJECT
private slots:
    void startsBlueOnGreyAndClearResets_data();
    void startsBlueOnGreyAndClearResets();
    void printMovesThePosition_data();
    void printMovesThePosition();
    void lineBreakAtOtherSizes_data();
    void lineBreakAtOtherSizes();
    void printsInTheForeColour_data();
    void printsInTheForeColour();
    void printedTextIsTransparent_data();
    void printedTextIsTransparent();
    void fillCellsCoversItsCells_data();
    void fillCellsCoversItsCells();
    void dropsGiveTheFilesAsACopy_data();
    void dropsGiveTheFilesAsACopy();
    void readerTextIsWhatShows_data();
    void readerTextIsWhatShows();
    void pressesInsideTheAreaOnly_data();
    void pressesInsideTheAreaOnly();
};

void TestSurfaceContract::startsBlueOnGreyAndClearResets_data() {
    QTest::addColumn<QString>("subject");
    for (const QString& s : kSubjects) {
        QTest::newRow(qPrintable(s)) << s;
    }
}

// Blue text on light grey; clear wipes text and fills, puts the position back at
// (0, 0) and keeps the text colour.
void TestSurfaceContract::startsBlueOnGreyAndClearResets() {
    QFETCH(QString, subject);
    const auto s = makeSubject(subject);
    Surface& surface = s->surface();
    QCOMPARE(surface.foreColor(), rgb(0, 0, 255));
    QCOMPARE(surface.backColor(), rgb(224, 224, 224));
    // The colour is changed from its starting value so that the last check can tell a clear that
    // keeps it from one that resets it to blue.
    surface.setForeColor(kBlack);
    surface.setPosition(54, 90);
    surface.print(QStringLiteral("XYZ"));
    surface.fillCells(0, 0, 2, kYellow);
    // The point (54, 90) is column 54 / 6 = 9 and row 90 / 9 = 10. The fill is checked on its
    // second cell, which also shows that it was wider than one.
    QCOMPARE(s->inkAt(9, 10), kBlack);
    QCOMPARE(s->fillAt(1, 0), kYellow);

    surface.clear();
    QCOMPARE(surface.currentX(), 0.0);
    QCOMPARE(surface.currentY(), 0.0);
    QCOMPARE(s->inkAt(9, 10), -1);
    QCOMPARE(s->fillAt(1, 0), rgb(224, 224, 224));
    QCOMPARE(surface.foreColor(), kBlack);
    // The next print starts at the top-left corner.
    surface.print(QStringLiteral("A"));
    // The A shows in cell (0, 0) only if the clear moved the real print position, not just the
    // values reported by currentX and currentY.
    QCOMPARE(s->inkAt(0, 0), kBlack);
}

void TestSurfaceContract::printMovesThePosition_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("endX");
    QTest::addColumn<double>("endY");
    QTest::addColumn<QList<QPoint>>("inked"); // cells (column, row) that show text
    for (const QString& s : kSubjects) {
        // Starts a row and streams the subject into it, so each case below goes on with the second
        // column. The values have to follow the order of the addColumn calls.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(s), name) << s;
        };
        // Column 144 / 6 = 24 and row 1. Three characters move x by 18 to 162, and the trailing
        // blank takes its cell without showing ink, so only columns 24 and 25 are listed.
        row("a hex cell") << 144.0 << 9.0 << QStringLiteral("41 ") << 162.0 << 9.0
                          << QList<QPoint>{{24, 1}, {25, 1}};
        row("empty text") << 54.0 << 18.0 << QString() << 54.0 << 18.0 << QList<QPoint>{};
        // The first line starts at column 30 / 6 = 5. The break goes to x = 0, not back to x = 30,
        // so the C lands in cell (0, 2) and leaves x at 6.
        row("CR-LF: x = 0 one line lower") << 30.0 << 9.0 << QStringLiteral("AB\r\nC") << 6.0
                                           << 18.0 << QList<QPoint>{{5, 1}, {6, 1}, {0, 2}};
        row("CR-LF at the end") << 54.0 << 0.0 << QStringLiteral("x\r\n") << 0.0 << 9.0
                                << QList<QPoint>{{9, 0}};
        // Two breaks go from 27 to 45 points, which is row 5. The start at x = 12 is forgotten
        // with the first break, and the 12 at the end comes from the two letters.
        row("two CR-LF, then text") << 12.0 << 27.0 << QStringLiteral("\r\n\r\nDE") << 12.0 << 45.0
                                    << QList<QPoint>{{0, 5}, {1, 5}};
        row("a lone CR or LF is a blank cell, no break")
            << 0.0 << 0.0 << QStringLiteral("a\rb\nc") << 30.0 << 0.0
            << QList<QPoint>{{0, 0}, {2, 0}, {4, 0}};
        // The character is two UTF-16 units in a QString, yet has to move x by one cell: three
        // cells end at 18, where counting units would end at 24. Its cell must show some ink as
        // well.
        row("a character beyond 16 bits takes one cell")
            << 0.0 << 9.0 << QStringLiteral("a\U0001F600b") << 18.0 << 9.0
            << QList<QPoint>{{0, 1}, {1, 1}, {2, 1}};
        // The last row of the page: 279 / 9 = 31, and 32 rows of 9 points fill the 288 points of
        // the area. The two blanks in columns 6 and 7 must stay clean.
        row("a line of the page") << 0.0 << 279.0 << QStringLiteral("0001F0  41") << 60.0 << 279.0
                                  << QList<QPoint>{{0, 31}, {1, 31}, {2, 31}, {3, 31},
                                                   {4, 31}, {5, 31}, {8, 31}, {9, 31}};
    }
}

void TestSurfaceContract::printMovesThePosition() {
    QFETCH(QString, subject);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, text);
    QFETCH(double, endX);
    QFETCH(double, endY);
    QFETCH(QList<QPoint>, inked);
    const auto s = makeSubject(subject);
    s->surface().setPosition(x, y);
    s->surface().print(text);
    QCOMPARE(s->surface().currentX(), endX);
    QCOMPARE(s->surface().currentY(), endY);
    // Exactly those cells of the rows touched show text.
    const int firstRow = static_cast<int>(y / 9);
    // Taken from the end position, so a row that was only entered is checked too: after "x" and a
    // line break at y = 0, row 1 is scanned and must be empty.
    const int lastRow = static_cast<int>(endY / 9);
    for (int row = firstRow; row <= lastRow; ++row) {
        // 78 whole columns of 8 pixels take 624 of the area's 629 pixels, so the scan stays inside
        // the image.
        for (int col = 0; col < 78; ++col) {
            const bool expected = inked.contains(QPoint(col, row));
            QVERIFY2((s->inkAt(col, row) != -1) == expected,
                     qPrintable(QStringLiteral("cell %1, %2").arg(col).arg(row)));
        }
    }
}

void TestSurfaceContract::lineBreakAtOtherSizes_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<double>("size");
    for (const QString& s : kSubjects) {
        QTest::addRow("%s: 12 points", qPrintable(s)) << s << 12.0;
        QTest::addRow("%s: 20 points", qPrintable(s)) << s << 20.0;
    }
}

// The start-up text's sizes: CR-LF goes to x = 0 one line of that size lower, the
// same each time, taller than a dump line and no taller than the size.
void TestSurfaceContract::lineBreakAtOtherSizes() {
    QFETCH(QString, subject);
    QFETCH(double, size);
    const auto s = makeSubject(subject);
    Surface& surface = s->surface();
    surface.setFontSize(size);
    surface.print(QStringLiteral("Title"));
    QVERIFY(surface.currentX() > 0);
    surface.print(QStringLiteral("\r\n"));
    // The position started at y = 0, so after one break y is the line height itself. It is
    // measured here because the exact height depends on the typeface; only its bounds are fixed.
    const double line = surface.currentY();
    QCOMPARE(surface.currentX(), 0.0);
    QVERIFY2(line > 9 && line <= size, qPrintable(QString::number(line)));
    surface.print(QStringLiteral("body\r\n"));
    QCOMPARE(surface.currentX(), 0.0);
    // Text on the line must not change the step: the second break adds the same height as the
    // first.
    QCOMPARE(surface.currentY(), 2 * line);
    // Back at the dump size, a line is 9 points again.
    surface.setFontSize(9);
    // The break uses the size in force when it is printed. The position reached at the larger size
    // stays, and only 9 points are added to it.
    surface.print(QStringLiteral("\r\n"));
    QCOMPARE(surface.currentY(), 2 * line + 9);
}

void TestSurfaceContract::printsInTheForeColour_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<int>("color"); // -1: left as it starts
    QTest::addColumn<int>("expected");
    for (const QString& s : kSubjects) {
        QTest::addRow("%s: as it starts", qPrintable(s)) << s << -1 << int(rgb(0, 0, 255));
        QTest::addRow("%s: black", qPrintable(s)) << s << int(kBlack) << int(rgb(0, 0, 0));
        // The expected value is written as a number to pin down the channel order: red is the low
        // byte of a Colorref.
        QTest::addRow("%s: red", qPrintable(s)) << s << int(rgb(255, 0, 0)) << int(0x0000FF);
    }
}

void TestSurfaceContract::printsInTheForeColour() {
    QFETCH(QString, subject);
    QFETCH(int, color);
    QFETCH(int, expected);
    const auto s = makeSubject(subject);
    Surface& surface = s->surface();
    // The -1 of the first row is not a colour to set; it leaves the surface at its starting blue,
    // which is then checked.
    if (color >= 0) {
        surface.setForeColor(color);
    }
    QCOMPARE(surface.foreColor(), expected);
    surface.setPosition(54, 9);
    surface.print(QStringLiteral("4F A"));
    // x = 54 is column 9, so the four characters fill columns 9 to 12. The blank in column 11 has
    // no ink, whatever the text colour.
    QCOMPARE(inks(*s, 9, 4, 1), (QList<Colorref>{expected, expected, -1, expected}));
    // A colour set later does not touch what is already printed.
    surface.setForeColor(kYellow);
    QCOMPARE(s->inkAt(9, 1), expected);
}

void TestSurfaceContract::printedTextIsTransparent_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("over"); // printed over an "A" in black
    QTest::addColumn<int>("ink");      // the cell's ink afterwards
    for (const QString& s : kSubjects) {
        QTest::addRow("%s: a blank leaves it", qPrintable(s))
            << s << QStringLiteral(" ") << int(kBlack);
        QTest::addRow("%s: a tab leaves it", qPrintable(s))
            << s << QStringLiteral("\t") << int(kBlack);
    }
}

// Printing sets the glyph's pixels only: a blank over a character leaves it,
// whatever colour the blank is printed in.
void TestSurfaceContract::printedTextIsTransparent() {
    QFETCH(QString, subject);
    QFETCH(QString, over);
    QFETCH(int, ink);
    const auto s = makeSubject(subject);
    Surface& surface = s->surface();
    surface.setForeColor(kBlack);
    surface.setPosition(360, 18);
    surface.print(QStringLiteral("A"));
    // The second print uses another colour on purpose. If the blank wrote any pixels or replaced
    // the cell's record, the ink would no longer be black.
    surface.setForeColor(kDumpText);
    surface.setPosition(360, 18);
    surface.print(over);
    QCOMPARE(s->inkAt(60, 2), ink);
    // A blank draws nothing but still takes its cell: 360 + 6 = 366.
    QCOMPARE(surface.currentX(), 366.0);
}

void TestSurfaceContract::fillCellsCoversItsCells_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("shown"); // the colour the filled cells show
    for (const QString& s : kSubjects) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(s), name) << s;
        };
        // Three cells from column 54 / 6 = 9, so columns 9 to 11 of row 2 turn yellow.
        row("a highlighted hex cell") << 54.0 << 18.0 << 3 << int(kYellow) << int(rgb(255, 255, 0));
        row("a character cell in black") << 360.0 << 279.0 << 1 << int(kBlack) << int(rgb(0, 0, 0));
        row("the default colour is the background")
            << 144.0 << 0.0 << 2 << int(kDefaultColor) << int(rgb(224, 224, 224));
        // With no cells to fill, the test looks up the background for each cell it checks, so the
        // last value of this row and the next is not used.
        row("no cells") << 54.0 << 18.0 << 0 << int(kYellow) << 0;
        row("fewer than none") << 54.0 << 18.0 << -2 << int(kYellow) << 0;
    }
}

// A fill paints exactly its cells in its colour over the text there, and leaves
// the print position and its neighbours alone.
void TestSurfaceContract::fillCellsCoversItsCells() {
    QFETCH(QString, subject);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, cells);
    QFETCH(int, color);
    QFETCH(int, shown);
    const auto s = makeSubject(subject);
    Surface& surface = s->surface();
    // The points in the rows are whole multiples of 6 and 9, so the divisions give the exact cell.
    const int col = static_cast<int>(x / 6);
    const int row = static_cast<int>(y / 9);
    // Text from the cell before to the cell after.
    surface.setPosition(x - 6, y);
    // One letter for each filled cell and one on either side: 3 cells take "ABCDE", with A in
    // column 8 and E in column 12. A negative count is treated as 0 and leaves two letters.
    surface.print(QStringLiteral("ABCDEFG").left(std::max(cells, 0) + 2));
    // Parks the position away from the fill, so that a fill that moved it to its own cells would
    // be noticed.
    surface.setPosition(12, 27);
    surface.fillCells(x, y, cells, color);
    QCOMPARE(surface.currentX(), 12.0);
    QCOMPARE(surface.currentY(), 27.0);
    // Runs from the neighbour on the left to the one on the right. For a count of 0 or -2 no
    // column counts as filled, so both letters must still stand on the plain background.
    for (int c = col - 1; c <= col + std::max(cells, 0); ++c) {
        const bool filled = c >= col && c < col + cells;
        const QString where = QStringLiteral("cell %1").arg(c);
        QVERIFY2(s->fillAt(c, row) == (filled ? shown : kDumpBackground), qPrintable(where));
        // A filled cell has lost its letter. The neighbours still show theirs in the dump's text
        // colour, which a new surface prints in.
        QVERIFY2(s->inkAt(c, row) == (filled ? -1 : kDumpText), qPrintable(where));
    }
    // Text printed over the fill shows on it.
    if (cells > 0) {
        surface.setPosition(x, y);
        const Colorref red = rgb(255, 0, 0);
        // Red differs from all the fill colours in the rows, so the letter can be told from its
        // background in each of them.
        surface.setForeColor(red);
        surface.print(QStringLiteral("Z"));
        QCOMPARE(s->fillAt(col, row), shown);
        QCOMPARE(s->inkAt(col, row), red);
    }
}

void TestSurfaceContract::dropsGiveTheFilesAsACopy_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("possible");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("action"); // Qt::IgnoreAction: refused, nothing raised
    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const QStringList three{QStringLiteral("/tmp/b.bin"), QStringLiteral("/tmp/a dir"),
                            QStringLiteral("/tmp/c.bin")};
    const QStringList one{QStringLiteral("/tmp/one.bin")};
    // decodePath makes these bytes into names that encodePath can turn back into the same bytes.
    // The first has a lone Latin-1 byte, the second a valid UTF-8 letter followed by a stray byte.
    const QStringList bytes{decodePath("/tmp/caf\xE9.bin"), decodePath("/tmp/\xC3\xA9\xFF")};
    for (const QString& s : kSubjects) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(s), name) << s;
        };
        // The surface gives the whole list; the form takes the first.
        row("three files, in order") << three << all << int(Qt::NoModifier) << int(Qt::CopyAction);
        // A drop without local files is taken, not refused, and the callback is still called once,
        // with an empty list.
        row("no files: an empty list")
            << QStringList{} << all << int(Qt::NoModifier) << int(Qt::CopyAction);
        row("names that are not UTF-8")
            << bytes << all << int(Qt::NoModifier) << int(Qt::CopyAction);
        row("Move proposed is taken as Copy") << one << int(Qt::CopyAction | Qt::MoveAction)
                                              << int(Qt::ShiftModifier) << int(Qt::CopyAction);
        // Copy is preferred and Link comes next. Move is not given as an answer even when it is
        // proposed, because the source could then delete its file.
        row("Move proposed, no Copy offered: Link")
            << one << int(Qt::MoveAction | Qt::LinkAction) << int(Qt::ShiftModifier)
            << int(Qt::LinkAction);
        row("only Move offered: refused")
            << one << int(Qt::MoveAction) << int(Qt::ShiftModifier) << int(Qt::IgnoreAction);
    }
}

void TestSurfaceContract::dropsGiveTheFilesAsACopy() {
    QFETCH(QString, subject);
    QFETCH(QStringList, files);
    QFETCH(int, possible);
    QFETCH(int, modifiers);
    QFETCH(int, action);
    const auto s = makeSubject(subject);
    std::vector<QStringList> seen;
    s->surface().dropped = [&](const QStringList& f) { seen.push_back(f); };
    const Qt::DropAction taken = s->drop(files, static_cast<Qt::DropActions>(possible),
                                         static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(int(taken), action);
    if (action == Qt::IgnoreAction) {
        QVERIFY(seen.empty());
        return;
    }
    // Compares the whole record, so it checks the names and their order, and also that the
    // callback ran once: the enter and the move before the drop must not raise it.
    QCOMPARE(seen, std::vector<QStringList>{files});
}

using Drawing = std::function<void(Surface&)>;
// Lets a drawing function be stored as a test data column, so each row can carry its own steps. It
// has to come before the first addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(Drawing)

void TestSurfaceContract::readerTextIsWhatShows_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<Drawing>("drawing");
    QTest::addColumn<QString>("text");
    const auto printAt = [](Surface& s, double x, double y, const QString& text) {
        s.setPosition(x, y);
        s.print(text);
    };
    // Six digits and three blanks put 41 at column 9, 42 at column 12 and 43 at column 15. The
    // fills at x = 54 below therefore start exactly on the 41.
    const QString line = QStringLiteral("000000   41 42 43");
    for (const QString& subject : kSubjects) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(subject), name) << subject;
        };
        // The drawings capture by copy because they run later, in the test function, when the
        // locals of this data function are gone.
        row("a line of the dump") << Drawing([=](Surface& s) { printAt(s, 0, 9, line); }) << line;
        row("lines top to bottom, whatever the order printed") << Drawing([=](Surface& s) {
            printAt(s, 0, 18, QStringLiteral("000010   44"));
            printAt(s, 0, 0, line);
        }) << line + QStringLiteral("\n000010   44");
        // The fill covers columns 9 to 11, which hold "41 ". The text keeps its columns, so six
        // blanks now stand between the offset and the 42.
        row("a fill takes the characters of its cells") << Drawing([=](Surface& s) {
            printAt(s, 0, 0, line);
            s.fillCells(54, 0, 3, kYellow);
        }) << QStringLiteral("000000      42 43");
        row("a cell painted over: fill, then its new text") << Drawing([=](Surface& s) {
            printAt(s, 0, 0, line);
            s.fillCells(54, 0, 3, kYellow);
            printAt(s, 54, 0, QStringLiteral("6D "));
        }) << QStringLiteral("000000   6D 42 43");
        // The A stands in column 60, but the line is read from its first character on, so none of
        // the 60 empty cells before it appear.
        row("a blank printed over a character leaves it") << Drawing([=](Surface& s) {
            printAt(s, 360, 18, QStringLiteral("A"));
            printAt(s, 360, 18, QStringLiteral(" "));
        }) << QStringLiteral("A");
        row("CR-LF starts the next line; a line starts at its first character")
            << Drawing([=](Surface& s) { printAt(s, 30, 9, QStringLiteral("AB\r\nC")); })
            << QStringLiteral("AB\nC");
        row("control characters are blanks, a character beyond 16 bits is one")
            << Drawing([=](Surface& s) { printAt(s, 0, 0, QStringLiteral("a\tb\U0001F600c")); })
            << QStringLiteral("a b\U0001F600c");
        // Each double break leaves an empty line on the surface, which the reader skips, so three
        // lines are read. Lines of 20 and 12 points do not sit on the 9 point grid, so this also
        // covers text outside the dump's rows.
        row("the start-up text's sizes, blank lines left out") << Drawing([=](Surface& s) {
            s.setFontSize(20);
            s.print(QStringLiteral("Title v.1\r\n\r\n"));
            s.setFontSize(12);
            s.print(QStringLiteral("Drop File here\r\n\r\nso ughh"));
            s.setFontSize(9);
        }) << QStringLiteral("Title v.1\nDrop File here\nso ughh");
        row("clear leaves nothing to read") << Drawing([=](Surface& s) {
            printAt(s, 0, 0, line);
            s.clear();
        }) << QString();
    }
}

void TestSurfaceContract::readerTextIsWhatShows() {
    QFETCH(QString, subject);
    QFETCH(Drawing, drawing);
    const auto s = makeSubject(subject);
    drawing(s->surface());
    QTEST(s->readerText(), "text");
}

void TestSurfaceContract::pressesInsideTheAreaOnly_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<double>("x"); // points of the drawing area, on whole pixels
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("button"); // Qt's
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("raised"); // "button shift x y", or empty for none
    // Holds one case without its subject, so the table is written once and then run against both
    // surfaces.
    struct Row {
        const char* name;
        double x;
        double y;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        const char* raised;
    };
    // One pixel is 0.75 points, and the coordinates are multiples of that, so the real surface
    // reports the same point it was pressed at. The area is 629 x 384 pixels: x = 471.75 is pixel
    // 629 and y = 288 is pixel 384, each the first one outside. The modifier bits add up: Shift 1
    // and Ctrl 2 give 3, Alt is 4.
    const Row rows[] = {
        {"a byte's hex cell", 150, 3, Qt::LeftButton, {}, "1 0 150 3"},
        {"top-left corner", 0, 0, Qt::LeftButton, {}, "1 0 0 0"},
        {"last pixel of the area", 471, 287.25, Qt::LeftButton, {}, "1 0 471 287.25"},
        {"right button, Shift and Ctrl", 391.5, 9, Qt::RightButton,
         Qt::ShiftModifier | Qt::ControlModifier, "2 3 391.5 9"},
        {"middle button, Alt", 60, 30, Qt::MiddleButton, Qt::AltModifier, "4 4 60 30"},
        {"the frame below the rows", 150, 288, Qt::LeftButton, {}, ""},
        {"the frame right of the area", 471.75, 3, Qt::LeftButton, {}, ""},
        {"the frame left of the area", -0.75, 3, Qt::LeftButton, {}, ""},
        {"the frame above the area", 150, -0.75, Qt::LeftButton, {}, ""},
    };
    for (const QString& s : kSubjects) {
        for (const Row& r : rows) {
            QTest::addRow("%s, %s", qPrintable(s), r.name)
                << s << r.x << r.y << int(r.button) << int(r.modifiers) << QString(r.raised);
        }
    }
}

// A press inside the drawing area raises mouseDown with its button, modifier bits and
// point; one on the frame round it is no press on the dump.
void TestSurfaceContract::pressesInsideTheAreaOnly() {
    QFETCH(QString, subject);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QString, raised);
    const auto s = makeSubject(subject);
    QStringList seen;
    // Writes each press as one line of text in the form of the "raised" column, so number, order
    // and values can be checked in a single comparison.
    s->surface().mouseDown = [&](int b, int shift, float px, float py) {
        seen << QStringLiteral("%1 %2 %3 %4").arg(b).arg(shift).arg(px).arg(py);
    };
    s->press(x, y, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers));
    // An empty "raised" stands for no call at all, so it becomes an empty list and not a list with
    // one empty string.
    QCOMPARE(seen, raised.isEmpty() ? QStringList{} : QStringList{raised});
}

// Supplies a main function that creates the application object, which the widget in QtSubject
// needs, before it runs the test slots.
QTEST_MAIN(TestSurfaceContract)
#include "test_surface_contract.moc"
