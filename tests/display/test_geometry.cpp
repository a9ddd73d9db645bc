// SPDX-License-Identifier: MIT
// Offsets to cells of the dump and back, pages and their offsets, the snapping of
// mouse positions, and the editors laid over cells: each conversion with its inverse.
#include "dump_text.h"
#include "geometry.h"

#include <QTest>

using namespace bl;

// Checks the arithmetic that ties a byte's offset to its two cells on a page, to mouse positions
// and to the editors laid over the cells. A page is 512 bytes in 32 rows of 16, and a row is 9
// points high. Hex cells start at x = 54 + 18 * column, and character cells at 360 + 6 * column.
// Small tables pin down rounding and edges, then loops go through whole pages and turn each offset
// into a cell and back. The last test ties the cells to the printed dump text. The types declared
// here can then serve as table columns.
Q_DECLARE_METATYPE(bl::PagePlace)
Q_DECLARE_METATYPE(bl::Column)

class TestGeometry : public QObject {
    Q_OBJECT
private slots:
    void roundUp_data();
    void roundUp();
    void snapRows_data();
    void snapRows();
    void snapColumns_data();
    void snapColumns();
    void offsetFromGrids_data();
    void offsetFromGrids();
    void offsetFromEitherGrid_data();
    void offsetFromEitherGrid();
    void gridFromOffset_data();
    void gridFromOffset();
    void everyCellMapsBothWays_data();
    void everyCellMapsBothWays();
    void pageHoldingOffset_data();
    void pageHoldingOffset();
    void everyPageHoldsItsOffsets();
    void editorsFindTheirByte_data();
    void editorsFindTheirByte();
    void editorsPastThePageCells_data();
    void editorsPastThePageCells();
    void dumpTextStandsInTheCells_data();
    void dumpTextStandsInTheCells();
};

void TestGeometry::roundUp_data() {
    QTest::addColumn<double>("s");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("expected");
    // The number is first converted to a whole number, with halves going to the even neighbour:
    // 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("2.5 step 1") << 2.5 << 1 << 2;
    QTest::newRow("3.5 step 1") << 3.5 << 1 << 4;
    QTest::newRow("0 step 9") << 0.0 << 9 << 0;
    QTest::newRow("8 step 9") << 8.0 << 9 << 0;
    // Conversion comes before the step: 8.5 becomes 8 and falls back to 0, while 8.6 becomes 9 and
    // stays there. Despite the function's name, results for positive input lie at or below the
    // converted number.
    QTest::newRow("8.5 step 9") << 8.5 << 9 << 0;
    QTest::newRow("8.6 step 9") << 8.6 << 9 << 9;
    QTest::newRow("17.5 step 9") << 17.5 << 9 << 18;
    QTest::newRow("1535 step 512") << 1535.0 << 512 << 1024;
    QTest::newRow("1536 step 512") << 1536.0 << 512 << 1536;
    // 1023.5 becomes the even 1024, which is a multiple of 512. 1022.5 becomes 1022 and drops to
    // 512.
    QTest::newRow("1023.5 rounds up to 1024") << 1023.5 << 512 << 1024;
    QTest::newRow("1022.5 rounds to 1022") << 1022.5 << 512 << 512;
    QTest::newRow("-1 step 9") << -1.0 << 9 << 0;
    QTest::newRow("-9 step 9 stays") << -9.0 << 9 << -9;
    // Below zero the rule is not a plain step down: a multiple such as -9 stays, but -1 and -10
    // both give 0. Code that passes negative positions must expect this.
    QTest::newRow("-10 step 9") << -10.0 << 9 << 0;
    QTest::newRow("-512 step 512 stays") << -512.0 << 512 << -512;
    // 16777215 is 32767 * 512 + 511, so the result is the top of page 32767.
    QTest::newRow("jump to FFFFFF") << 16777215.0 << 512 << 16776704;
}

void TestGeometry::roundUp() {
    QFETCH(double, s);
    QFETCH(int, step);
    QFETCH(int, expected);
    QCOMPARE(RoundUp(s, step), expected);
}

void TestGeometry::snapRows_data() {
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("expected");
    QTest::newRow("8.25") << 8.25 << 0;
    QTest::newRow("9") << 9.0 << 9;
    // An editor lies 1 point below its row's top, and 279 + 1 must still snap to 279, the top of
    // row 31.
    QTest::newRow("280, an editor's top on row 31") << 280.0 << 279;
    QTest::newRow("287") << 287.0 << 279;
    // 288 would be row 32, below the page. It is returned as it is, so snapping alone does not
    // keep a position on the page.
    QTest::newRow("288") << 288.0 << 288;
    QTest::newRow("290.9") << 290.9 << 288;
}

void TestGeometry::snapRows() {
    QFETCH(double, y);
    QFETCH(int, expected);
    QCOMPARE(bl::snapY(y), expected);
}

void TestGeometry::snapColumns_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("expected"); // -1: no cell
    QTest::newRow("53.4") << 53.4 << -1;
    QTest::newRow("53.5") << 53.5 << 54;
    // 71.9 becomes 72 = 54 + 18, the start of the second hex cell. Without the conversion first,
    // it would fall in the first cell.
    QTest::newRow("71.9 converts first") << 71.9 << 72;
    QTest::newRow("71.4") << 71.4 << 54;
    QTest::newRow("339.75") << 339.75 << 324;
    QTest::newRow("340") << 340.0 << 324;
    // 340 is the last whole x that still counts as hex and belongs to the cell at 324. 340.5 goes
    // to the even 340 and is kept, while 341 is in the gap between the columns.
    QTest::newRow("340.5 to even 340") << 340.5 << 324;
    QTest::newRow("341") << 341.0 << -1;
    QTest::newRow("350") << 350.0 << -1;
    QTest::newRow("359.4") << 359.4 << -1;
    QTest::newRow("359.5") << 359.5 << 360;
    QTest::newRow("455") << 455.0 << 450;
    // The right side has no limit here: 456 = 360 + 16 * 6 snaps to a cell one past the last
    // column.
    QTest::newRow("456, right of the column") << 456.0 << 456;
    QTest::newRow("0") << 0.0 << -1;
    QTest::newRow("negative") << -20.0 << -1;
}

void TestGeometry::snapColumns() {
    QFETCH(double, x);
    QFETCH(int, expected);
    const auto got = SnapX(x);
    if (expected < 0) {
        QVERIFY(!got.has_value());
    } else {
        // The expected value is wrapped so that both sides have the same type, which QCOMPARE
        // needs.
        QCOMPARE(got, std::optional<std::int32_t>(expected));
    }
}

void TestGeometry::offsetFromGrids_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("hexOffset");
    QTest::addColumn<double>("charOffset");
    // Hex-grid and character-grid positions of the same byte.
    QTest::newRow("first byte") << 54.0 << 0.0 << 0 << 0 << -51.0;
    QTest::newRow("page 2 first byte") << 54.0 << 0.0 << 1024 << 1024 << 1024 - 51.0;
    QTest::newRow("last byte, hex") << 324.0 << 279.0 << 0 << 511 << 496 - 6.0;
    // Read as hex, x = 450 is column (450 - 54) / 18 = 22, so the result runs past the page.
    // Neither conversion clips.
    QTest::newRow("last byte, char") << 450.0 << 279.0 << 512 << 512 + 496 + 22 << 512 + 511.0;
    QTest::newRow("char 17") << 366.0 << 9.0 << 0 << 16 + 17 << 17.0;
    // Not snapped: one conversion at the end, halves to even; the char offset stays real.
    QTest::newRow("half a hex cell") << 63.0 << 0.0 << 0 << 0 << -49.5;
    // (81 - 54) / 18 = 1.5 goes to the even 2, while the row above has 0.5 and goes to 0. The
    // character result keeps its fraction: (81 - 360) / 6 = -46.5.
    QTest::newRow("one and a half hex cells") << 81.0 << 0.0 << 0 << 2 << -46.5;
    QTest::newRow("half a char cell") << 363.0 << 0.0 << 0 << 17 << 0.5;
    // Half a row counts as half of 16 bytes, so y = 4.5 adds 8.
    QTest::newRow("half a row") << 54.0 << 4.5 << 0 << 8 << -43.0;
}

void TestGeometry::offsetFromGrids() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, top);
    QFETCH(int, hexOffset);
    QFETCH(double, charOffset);
    QCOMPARE(GetOffsetFromGrid(x, y, top), hexOffset);
    QCOMPARE(GetOffsetFromCharGrid(x, y, top), charOffset);
}

void TestGeometry::offsetFromEitherGrid_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("top");
    QTest::addColumn<qint64>("fileLength");
    QTest::addColumn<int>("expected");
    // File of 1000 bytes, page 1 (top 512): its last byte 999 is row 30, column 7.
    QTest::newRow("last byte, hex") << 180.0 << 270.0 << 512 << qint64(1000) << 999;
    QTest::newRow("last byte, char") << 402.0 << 270.0 << 512 << qint64(1000) << 999;
    // This cell would be offset 1000, equal to the file length, so there is no byte and the answer
    // is -1.
    QTest::newRow("after the last byte, hex") << 198.0 << 270.0 << 512 << qint64(1000) << -1;
    QTest::newRow("after the last byte, char") << 408.0 << 270.0 << 512 << qint64(1000) << -1;
    QTest::newRow("row below the last byte") << 54.0 << 279.0 << 512 << qint64(1000) << -1;
    // Right of the character column: column 16 is the next row's first byte.
    QTest::newRow("char column 16") << 456.0 << 0.0 << 0 << qint64(1000) << 16;
    QTest::newRow("char column 16 on row 31") << 456.0 << 279.0 << 0 << qint64(1000) << 512;
    // Below the rows: a byte of a later page when the file has it.
    QTest::newRow("below the rows") << 72.0 << 288.0 << 0 << qint64(1000) << 513;
    QTest::newRow("below the rows, past the end") << 72.0 << 288.0 << 0 << qint64(512) << -1;
    // 350 is the last x read as hex, anything above as a character cell.
    QTest::newRow("x 350 is hex") << 350.0 << 0.0 << 0 << qint64(1000) << 16;
    // (351 - 360) / 6 = -1.5, and 2 * 16 - 1.5 = 30.5 goes to the even 30.
    QTest::newRow("x 351 is char") << 351.0 << 18.0 << 0 << qint64(1000) << 30;
    // x = 0 is read as hex: (0 - 54) / 18 = -3, so 32 - 3 = 29 is a byte of the row above.
    QTest::newRow("missing x counts as 0") << 0.0 << 18.0 << 0 << qint64(1000) << 29;
}

void TestGeometry::offsetFromEitherGrid() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, top);
    QFETCH(qint64, fileLength);
    QFETCH(int, expected);
    QCOMPARE(GetOffsetFromEitherGrid(x, y, top, fileLength), expected);
}

void TestGeometry::gridFromOffset_data() {
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("charColumn");
    QTest::addColumn<PagePlace>("place");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    const auto on = PagePlace::OnPage;
    const auto after = PagePlace::AfterPage;
    const auto before = PagePlace::BeforePage;
    QTest::newRow("top") << qint64(0) << 0 << false << on << 54 << 0;
    QTest::newRow("top + 15") << qint64(15) << 0 << false << on << 324 << 0;
    QTest::newRow("top + 16") << qint64(16) << 0 << false << on << 54 << 9;
    QTest::newRow("top + 511") << qint64(511) << 0 << false << on << 324 << 279;
    // An offset outside the 512 bytes from top has no position, just the side it lies on. The
    // zeros for x and y are fillers that the test does not read.
    QTest::newRow("top + 512") << qint64(512) << 0 << false << after << 0 << 0;
    QTest::newRow("top - 1") << qint64(1023) << 1024 << false << before << 0 << 0;
    QTest::newRow("page 2 top + 511") << qint64(1535) << 1024 << false << on << 324 << 279;
    QTest::newRow("char top + 17") << qint64(17) << 0 << true << on << 366 << 9;
    QTest::newRow("char page 2 last") << qint64(1535) << 1024 << true << on << 450 << 279;
    QTest::newRow("char page 2 + 512") << qint64(1536) << 1024 << true << after << 0 << 0;
    QTest::newRow("char page 2 - 1") << qint64(1023) << 1024 << true << before << 0 << 0;
    // -1, the answer for no byte, counts as before the page even on page 0.
    QTest::newRow("char no byte") << qint64(-1) << 0 << true << before << 0 << 0;
}

void TestGeometry::gridFromOffset() {
    QFETCH(qint64, offset);
    QFETCH(int, top);
    QFETCH(bool, charColumn);
    QFETCH(PagePlace, place);
    QFETCH(int, x);
    QFETCH(int, y);
    const GridLookup got =
        charColumn ? GetCharGridFromOffset(offset, top) : GetGridFromOffset(offset, top);
    QCOMPARE(got.place, place);
    if (place == PagePlace::OnPage) {
        QCOMPARE(got.pos, OptGridPos(GridPos{x, y}));
    } else {
        QVERIFY(!got.pos.has_value());
    }
}

void TestGeometry::everyCellMapsBothWays_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("page 0") << 0;
    QTest::newRow("page 3") << 3;
    QTest::newRow("last page of the largest file") << 32767;
}

// Every byte of a page: its cells give it back, and a click anywhere inside
// either cell snaps to that cell and lands on it.
void TestGeometry::everyCellMapsBothWays() {
    QFETCH(int, page);
    const std::int32_t top = GetTopOffset(page);
    QCOMPARE(top, 512 * page);
    // Added in 64 bits. For page 32767 the sum is 16777216, one past the last offset of the
    // largest file, so the last byte is still inside.
    const std::int64_t fileLength = std::int64_t{top} + 512;
    for (std::int32_t d = 0; d < 512; ++d) {
        const std::int32_t offset = top + d;
        const GridLookup hex = GetGridFromOffset(offset, top);
        const GridLookup chr = GetCharGridFromOffset(offset, top);
        QVERIFY(hex.pos && chr.pos);
        QCOMPARE(GetOffsetFromGrid(hex.pos->x, hex.pos->y, top), offset);
        QCOMPARE(GetOffsetFromCharGrid(chr.pos->x, chr.pos->y, top), double(offset));
        QCOMPARE(snapY(hex.pos->y + 1.0), hex.pos->y); // the editor sits 1 point lower
        for (double dy : {0.0, 4.4, 8.4}) {
            const int y = snapY(hex.pos->y + dy);
            // The largest shift stays inside the cell after conversion: 16.4 becomes 16, and the
            // last hex cell still accepts 324 + 16 = 340. In the character cells below, 5.4
            // becomes 5, one short of the next cell.
            for (double dx : {0.0, 8.9, 16.4}) {
                const auto x = SnapX(hex.pos->x + dx);
                QVERIFY(x.has_value());
                QCOMPARE(*x, hex.pos->x);
                QCOMPARE(GetOffsetFromEitherGrid(*x, y, top, fileLength), offset);
            }
            for (double dx : {0.0, 2.4, 5.4}) {
                const auto x = SnapX(chr.pos->x + dx);
                QVERIFY(x.has_value());
                QCOMPARE(*x, chr.pos->x);
                QCOMPARE(GetOffsetFromEitherGrid(*x, y, top, fileLength), offset);
            }
        }
    }
}

void TestGeometry::pageHoldingOffset_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("lastPage");
    QTest::addColumn<int>("page");
    QTest::newRow("0") << 0 << 5 << 0;
    QTest::newRow("511, page 0's last") << 511 << 5 << 0;
    QTest::newRow("512, page 1's first") << 512 << 5 << 1;
    QTest::newRow("1535") << 1535 << 5 << 2;
    // 3072 / 512 is page 6, which is cut back to the last page, 5. Numbers below 0 are raised to
    // page 0 in the same way.
    QTest::newRow("past the last page") << 512 * 6 << 5 << 5;
    QTest::newRow("FFFFFF in the largest file") << 0xFFFFFF << 32767 << 32767;
    QTest::newRow("-1") << -1 << 5 << 0;
    QTest::newRow("-512, a page before 0") << -512 << 5 << 0;
    // The literal does not fit a signed int and converts to -2147483648. It must end on page 0
    // without overflowing on the way.
    QTest::newRow("the lowest 32-bit number") << int(0x80000000) << 5 << 0;
    QTest::newRow("one page only") << 700 << 0 << 0;
}

void TestGeometry::pageHoldingOffset() {
    QFETCH(int, n);
    QFETCH(int, lastPage);
    QFETCH(int, page);
    QCOMPARE(pageHolding(n, lastPage), page);
}

// GetTopOffset and pageHolding undo each other: every offset of page p leads back to p.
void TestGeometry::everyPageHoldsItsOffsets() {
    const std::int32_t lastPage = 32767;
    for (std::int32_t p = 0; p <= lastPage; ++p) {
        const std::int32_t top = GetTopOffset(p);
        QCOMPARE(top, 512 * p);
        // 0 and 511 are the edges of a page, where a division that is off by one would show first.
        for (std::int32_t d : {0, 1, 255, 511}) {
            // A plain comparison, so the message is built just for a mismatch and not for each of
            // the 131072 checks.
            if (pageHolding(top + d, lastPage) != p) {
                QFAIL(
                    qPrintable(QStringLiteral("offset %1 is not on page %2").arg(top + d).arg(p)));
            }
        }
    }
}

void TestGeometry::editorsFindTheirByte_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<Column>("column");
    for (int page : {0, 7, 32767}) {
        QTest::addRow("hex editor, page %d", page) << page << Column::Hex;
        QTest::addRow("character editor, page %d", page) << page << Column::Char;
    }
}

// Every byte of a page: the editor laid over either of its cells lies 1 point below the
// row's top with its column's size, and the byte it covers is found again from where it lies.
void TestGeometry::editorsFindTheirByte() {
    QFETCH(int, page);
    QFETCH(Column, column);
    const std::int32_t top = GetTopOffset(page);
    // A hex editor is 15 points wide in cells spaced 18 apart, so neighbours do not touch. A
    // character editor fills its 6-point cell.
    const double width = column == Column::Hex ? 15.0 : 6.0;
    for (std::int32_t d = 0; d < 512; ++d) {
        const std::int32_t offset = top + d;
        const GridLookup cell = column == Column::Hex ? GetGridFromOffset(offset, top)
                                                      : GetCharGridFromOffset(offset, top);
        QVERIFY(cell.pos);
        const EditorRect r = editorRect(*cell.pos, column);
        // The extra 1 point in the top must be taken off again by rowUnderEditor and
        // offsetUnderEditor. Changing it in one place alone would lead an editor to a wrong byte.
        QCOMPARE(r, (EditorRect{double(cell.pos->x), cell.pos->y + 1.0, width, 9.0}));
        QCOMPARE(rowUnderEditor(r.top), double(cell.pos->y));
        QCOMPARE(offsetUnderEditor(r.left, r.top, column, top), std::int64_t{offset});
        // Snapping the editor's top as a click would gives the same row.
        QCOMPARE(snapY(r.top), cell.pos->y);
    }
}

void TestGeometry::editorsPastThePageCells_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<qint64>("offset"); // on the page from 1024
    // The character editor opens where the click snapped, which can be right of the
    // column or below the rows: it covers a byte further on.
    QTest::newRow("column 16, row 0") << 456 << 0 << qint64(1024 + 16);
    // Row 3 and column (468 - 360) / 6 = 18 give 48 + 18 = 66 bytes after the page's top, which is
    // also row 4, column 2.
    QTest::newRow("column 18, row 3") << 468 << 27 << qint64(1024 + 3 * 16 + 18);
    QTest::newRow("column 16, row 31") << 456 << 279 << qint64(1024 + 512);
    QTest::newRow("row 32") << 366 << 288 << qint64(1024 + 512 + 1);
    QTest::newRow("row 33, column 16") << 456 << 297 << qint64(1024 + 33 * 16 + 16);
}

void TestGeometry::editorsPastThePageCells() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(qint64, offset);
    const EditorRect r = editorRect(GridPos{x, y}, Column::Char);
    QCOMPARE(r, (EditorRect{double(x), y + 1.0, 6.0, 9.0}));
    QCOMPARE(rowUnderEditor(r.top), double(y));
    QCOMPARE(offsetUnderEditor(r.left, r.top, Column::Char, 1024), offset);
    // The lookup from the editor must agree with the unclipped conversion, since no file length is
    // passed to either.
    QCOMPARE(double(offset), GetOffsetFromCharGrid(x, y, 1024));
}

void TestGeometry::dumpTextStandsInTheCells_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("page 0") << 0;
    QTest::newRow("page 2") << 2;
    QTest::newRow("last page of the largest file") << 32767;
}

// The page text, printed from the top-left corner at 6 x 9 points a character, has each
// byte's two digits at its hex cell and its display character at its character cell.
void TestGeometry::dumpTextStandsInTheCells() {
    QFETCH(int, page);
    const std::int32_t top = GetTopOffset(page);
    // The data reaches from offset 0 to the end of the tested page, so page 32767 needs 16 MiB.
    FileBytes bytes(static_cast<std::size_t>(top) + 512);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // i * 7 gives the same values on each page, so the page number is added: the first byte is
        // 0 on page 0 and 2 on page 2, and a dump of the wrong page shows.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 512);
    }
    QStringList notices;
    const QStringList lines = HexDumpByteArray(bytes, top, 511, [&notices](const QString& text) {
                                  notices << text;
                              }).split(QStringLiteral("\r\n"));
    QCOMPARE(notices, QStringList());
    QCOMPARE(lines.size(), 32);
    for (std::int32_t d = 0; d < 512; ++d) {
        const std::int32_t offset = top + d;
        // Reading the position without a check is allowed because d stays within 0 to 511, and
        // these offsets have a cell.
        const GridPos hex = *GetGridFromOffset(offset, top).pos;
        const GridPos chr = *GetCharGridFromOffset(offset, top).pos;
        QCOMPARE(hex.y, chr.y);
        // The remainders are checked before the divisions, as whole-number division would hide a
        // cell that is a few points off.
        QCOMPARE(hex.y % 9, 0);
        const QString& line = lines[hex.y / 9];
        QCOMPARE(hex.x % 6, 0);
        QCOMPARE(chr.x % 6, 0);
        // HexString counts from 1, so the byte at offset is asked for as offset + 1.
        const QString value = HexString(bytes, std::int64_t{offset} + 1);
        // x = 54 is text column 9 and the next cell, 72, is column 12. Comparing three characters
        // also covers the blank after the digits.
        QCOMPARE(line.mid(hex.x / 6, 3), value + QLatin1Char(' '));
        QCOMPARE(line.mid(chr.x / 6, 1), GetDisplayChar(value));
        // The line ends at the character column's right edge, 456 points.
        QCOMPARE(int(line.size()) * 6, 456);
    }
}

QTEST_APPLESS_MAIN(TestGeometry)
#include "test_geometry.moc"
