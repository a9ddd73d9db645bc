// SPDX-License-Identifier: MIT
// Repainting one cell: the mask fill, the text colour and its restoration, on a
// recording surface that also keeps what each cell shows.
#include "cell_painter.h"

#include <QMap>
#include <QTest>

using namespace bl;

namespace {

// Records every call, and models the dump as cells: a fill gives a cell a
// backing colour and hides its glyph; a print puts glyphs over the backing.
class RecordingSurface : public Surface {
public:
    // What one character cell shows. The defaults describe an untouched cell: no glyph, no ink,
    // and the page's own background.
    struct Cell {
        QChar glyph;
        Colorref ink = kDefaultColor;
        Colorref backing = kDumpBackground;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    // Calls that change the surface are logged in order with their arguments; the getters leave no
    // entry, so reading a colour or position does not disturb the expected lists.
    QStringList calls;
    // Keyed by column and row, as cellAt returns them. A cell missing from the map has been
    // neither filled nor printed on.
    QMap<QPair<int, int>, Cell> cells;
    Colorref fore = kDumpText;
    Colorref back = kDumpBackground;
    double posX = 0;
    double posY = 0;

    void clear() override {
        calls << QStringLiteral("clear");
        cells.clear();
        posX = posY = 0;
    }
    void print(const QString& text) override {
        calls << QStringLiteral("print '%1'").arg(text);
        for (const QChar c : text) {
            // The operator[] creates the cell even for a space, so a printed blank is in the map
            // with a null glyph. An existing backing is left alone.
            Cell& cell = cells[cellAt(posX, posY)];
            if (c != u' ') { // spaces draw no pixels
                cell.glyph = c;
                cell.ink = fore;
            }
            // The position advances for spaces too, which keeps the following characters in their
            // columns.
            posX += kCellWidth;
        }
    }
    void setPosition(double x, double y) override {
        calls << QStringLiteral("position %1,%2").arg(x).arg(y);
        posX = x;
        posY = y;
    }
    double currentX() const override { return posX; }
    double currentY() const override { return posY; }
    Colorref foreColor() const override { return fore; }
    void setForeColor(Colorref color) override {
        // Six hex digits with leading zeros, so that black is logged as "000000" and the expected
        // texts have a fixed width.
        calls << QStringLiteral("fore %1").arg(color, 6, 16, QLatin1Char('0'));
        fore = color;
    }
    Colorref backColor() const override { return back; }
    void fillCells(double x, double y, int n, Colorref color) override {
        calls << QStringLiteral("fill %1,%2 x%3 %4")
                     .arg(x)
                     .arg(y)
                     .arg(n)
                     .arg(color, 6, 16, QLatin1Char('0'));
        for (int k = 0; k < n; ++k) {
            // The whole cell is replaced, glyph included. A fill that came after the print would
            // therefore wipe out the new text, which is why the order of the two calls matters.
            // The drawing position and text colour stay as they were.
            cells[cellAt(x + k * kCellWidth, y)] = Cell{QChar(), kDefaultColor, color};
        }
    }
    void setFontSize(double) override {}
    void removePicture() override {}

private:
    // The casts drop the fraction, so a position inside a cell counts for that cell: x 144 is
    // column 24, and so is any x up to the start of column 25.
    static QPair<int, int> cellAt(double x, double y) {
        return {static_cast<int>(x / kCellWidth), static_cast<int>(y / kCellHeight)};
    }
};

} // namespace

class TestCellPainter : public QObject {
    Q_OBJECT
private slots:
    void callSequence_data();
    void callSequence();
    void xZeroPaintsNothing();
    void newDigitsHideTheOldOnes();
    void highlightThenPlainGivesThePageLookBack();
};

// Each row gives the exact calls in order: fill the mask, move, set the text colour, print, put
// the colour back. The fill is as wide as the text, three cells for "41 " and one for "A", so the
// blank after the digits is covered as well.
void TestCellPainter::callSequence_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("bc");
    QTest::addColumn<int>("fc");
    QTest::addColumn<int>("surfaceFore");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("plain hex cell")
        << 144.0 << 0.0 << "41 " << kDefaultColor << kDefaultColor << kDumpText
        << QStringList{"fill 144,0 x3 e0e0e0", "position 144,0", "fore ff0000", "print '41 '",
                       "fore ff0000"};
    QTest::newRow("highlighted hex cell")
        << 144.0 << 9.0 << "41 " << kYellow << kBlack << kDumpText
        << QStringList{"fill 144,9 x3 00ffff", "position 144,9", "fore 000000", "print '41 '",
                       "fore ff0000"};
    QTest::newRow("highlighted char cell")
        << 390.0 << 279.0 << "A" << kYellow << kBlack << kDumpText
        << QStringList{"fill 390,279 x1 00ffff", "position 390,279", "fore 000000", "print 'A'",
                       "fore ff0000"};
    // With the default text colour the painter takes the surface's current one, here 0000ff and
    // not kDumpText, so the same value shows up both before and after the print.
    QTest::newRow("default text colour is the one found on entry")
        << 54.0 << 0.0 << "7F " << kDefaultColor << kDefaultColor << 0x0000FF
        << QStringList{"fill 54,0 x3 e0e0e0", "position 54,0", "fore 0000ff", "print '7F '",
                       "fore 0000ff"};
    QTest::newRow("own mask, default text")
        << 54.0 << 0.0 << "A" << 0x00123456 << kDefaultColor << kDumpText
        << QStringList{"fill 54,0 x1 123456", "position 54,0", "fore ff0000", "print 'A'",
                       "fore ff0000"};
    // An x of 0.5 is not zero, so it paints; the skip in xZeroPaintsNothing must not be widened to
    // small values or to the whole first column.
    QTest::newRow("x not a cell edge still paints")
        << 0.5 << 4.0 << "A" << kDefaultColor << kBlack << kDumpText
        << QStringList{"fill 0.5,4 x1 e0e0e0", "position 0.5,4", "fore 000000", "print 'A'",
                       "fore ff0000"};
}

void TestCellPainter::callSequence() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, data);
    QFETCH(int, bc);
    QFETCH(int, fc);
    QFETCH(int, surfaceFore);
    QFETCH(QStringList, calls);
    RecordingSurface surface;
    // Assigned directly, since setForeColor would put an extra entry at the head of the log.
    surface.fore = surfaceFore;
    OverWrite(surface, x, y, data, bc, fc);
    QCOMPARE(surface.calls, calls);
    // The last logged call already restores the colour; this checks the state a later print would
    // draw with.
    QCOMPARE(surface.foreColor(), surfaceFore);
}

// An x of zero means no painting whatever y and the colours are. The log must be empty, so not
// even the position or the text colour may be touched.
void TestCellPainter::xZeroPaintsNothing() {
    RecordingSurface surface;
    OverWrite(surface, 0, 9, QStringLiteral("41 "), kYellow, kBlack);
    OverWrite(surface, 0.0, 0, QStringLiteral("A"));
    QVERIFY(surface.calls.isEmpty());
    QCOMPARE(surface.foreColor(), kDumpText);
}

// Printing alone draws over the old glyph without removing it on a real surface; the fill is what
// hides it. Three cells are checked one by one, then the neighbour that must stay out of it.
void TestCellPainter::newDigitsHideTheOldOnes() {
    RecordingSurface surface;
    surface.setPosition(144, 0);
    surface.print(QStringLiteral("41 "));
    OverWrite(surface, 144, 0, QStringLiteral("6D "), kYellow, kBlack);
    const RecordingSurface::Cell six{u'6', kBlack, kYellow};
    const RecordingSurface::Cell d{u'D', kBlack, kYellow};
    const RecordingSurface::Cell blank{QChar(), kDefaultColor, kYellow};
    // Column 24 comes from x 144 at six units to a cell.
    QCOMPARE(surface.cells.value({24, 0}), six);
    QCOMPARE(surface.cells.value({25, 0}), d);
    QCOMPARE(surface.cells.value({26, 0}), blank); // the space's cell is backed too
    QVERIFY(!surface.cells.contains({27, 0}));     // the next byte is not touched
}

// Highlighting a byte and then repainting it with the default colours must leave the page looking
// as it did before. This is what lets a highlight move on without redrawing the page.
void TestCellPainter::highlightThenPlainGivesThePageLookBack() {
    RecordingSurface surface;
    surface.setPosition(0, 0);
    surface.print(QStringLiteral("000000   41 42"));
    // A copy of the map: QMap shares its data until one side changes, so the repainting below does
    // not reach it.
    const auto page = surface.cells;
    OverWrite(surface, 54, 0, QStringLiteral("41 "), kYellow, kBlack);
    // Makes sure the highlight changed something, or the comparison after the second call would
    // prove nothing.
    QVERIFY(surface.cells != page);
    OverWrite(surface, 54, 0, QStringLiteral("41 "));
    // The cells now carry an explicit grey backing; compare what they show.
    for (auto it = page.cbegin(); it != page.cend(); ++it) {
        // Going through the saved page covers the untouched cells too, so damage outside columns 9
        // to 11 would show.
        const auto now = surface.cells.value(it.key());
        QCOMPARE(now.glyph, it->glyph);
        QCOMPARE(now.backing, kDumpBackground);
        // Ink is compared just where there is a glyph, because a blank cell shows its backing
        // alone.
        if (!it->glyph.isNull()) {
            QCOMPARE(now.ink, kDumpText);
        }
    }
}

QTEST_APPLESS_MAIN(TestCellPainter)
#include "test_cell_painter.moc"
