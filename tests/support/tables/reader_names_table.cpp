// SPDX-License-Identifier: MIT
#include "reader_names_table.h"

#include <QTest>

namespace bl::tables {

// Steps on a file of 1112 bytes (pages 0 to 2, the last of 88 bytes) just opened.
void readerNamesRows(World) {
    // Each row keeps its steps as a function, which readerNames runs on a form it has just opened
    // for that row, so no row depends on what another one typed or scrolled.
    QTest::addColumn<Steps>("steps");
    // An empty name is expected for a column in which the steps leave no editor.
    QTest::addColumn<QString>("hexName");  // the hex editor's name
    QTest::addColumn<QString>("charName"); // the character editor's
    QTest::addColumn<QString>("bar");      // the scroll bar's value
    QTest::addColumn<QString>("line");     // a line the reader reads off the dump

    const QString page0 = QStringLiteral("000000 to 0001FF");
    // Row 2 starts at 2 * 16 = 0x20. Six offset digits, three spaces, sixteen hex pairs and four
    // spaces put the first character at column 60 of the line.
    const QString line2 = QStringLiteral(
        "000020   20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F    .!\"#$%&'()*+,-./");
    QTest::newRow("loaded: page 0, the dump's lines")
        << Steps([](FormUser&) {}) << QString() << QString() << page0 << line2;
    QTest::newRow("a click on byte 5's hex cell")
        << Steps([](FormUser& f) { f.pressHex(5); }) << "Byte 000005, hex" << QString() << page0
        << line2;
    QTest::newRow("a click on byte 5's character cell")
        << Steps([](FormUser& f) { f.pressChar(5); }) << QString() << "Byte 000005, character"
        << page0 << line2;
    // The second digit completes the byte: 0x25 becomes 6D, shown as m, and the editor goes on to
    // 0x26.
    QTest::newRow("two digits typed: the editor and its name move on")
        << Steps([](FormUser& f) {
               f.pressHex(0x25);
               f.type(QStringLiteral("6d"));
           })
        << "Byte 000026, hex" << QString() << page0
        << QStringLiteral(
               "000020   20 21 22 23 24 6D 26 27 28 29 2A 2B 2C 2D 2E 2F    .!\"#$m&'()*+,-./");
    // 0x1F is the last byte of row 1, so the z (7A) ends that row's line while the editor is
    // already on row 2.
    QTest::newRow("a character typed at a row's end: the next row's first byte")
        << Steps([](FormUser& f) {
               f.pressChar(0x1F);
               f.type(QStringLiteral("z"));
           })
        << QString() << "Byte 000020, character" << page0
        << QStringLiteral("000010   10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 7A    "
                          "...............z");
    // 456 = 360 + 16 * 6 is one cell past the sixteen characters of row 0, which counts as byte
    // 0x10.
    QTest::newRow("right of the character column: the next row's byte")
        << Steps([](FormUser& f) { f.press(456, 3); }) << QString() << "Byte 000010, character"
        << page0 << line2;
    QTest::newRow("a page turn, then a click")
        << Steps([](FormUser& f) {
               f.pressHex(5);
               f.scrollTo(1);
               // The argument counts from the start of the page shown: 0x200 + 0x22 gives byte
               // 000222.
               f.pressHex(0x22);
           })
        << "Byte 000222, hex" << QString() << "000200 to 0003FF"
        << QStringLiteral(
               "000220   20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F    .!\"#$%&'()*+,-./");
    // The last row holds 8 bytes, so its hex part stops at 32 characters and is padded to 60 to
    // keep the characters in their column.
    QTest::newRow("the last page ends at the file's last byte")
        << Steps([](FormUser& f) { f.scrollTo(2); }) << QString() << QString() << "000400 to 000457"
        << QStringLiteral("000450   50 51 52 53 54 55 56 57").leftJustified(60) +
               QStringLiteral("PQRSTUVW");
    QTest::newRow("undo from another page: the editor on the byte taken back")
        << Steps([](FormUser& f) {
               f.pressHex(0x25);
               f.type(QStringLiteral("6d"));
               f.scrollTo(1);
               // The undo has to turn back to page 0 by itself, and it leaves the editor on 0x25,
               // not on 0x26 where typing had moved it.
               f.key('Z', kCtrlMask, 0x1A);
           })
        << "Byte 000025, hex" << QString() << page0 << line2;
}

void readerNames(const OpenForm& open) {
    QFETCH(Steps, steps);
    QFETCH(QString, line);
    const std::unique_ptr<FormUser> form = open(counting(1112));
    FormUser& f = *form;
    steps(f);
    QTEST(f.hexName(), "hexName");
    QTEST(f.charName(), "charName");
    QTEST(f.barValue(), "bar");
    const QStringList lines = f.readerLines();
    // This matches a whole line, so a wrong offset, byte, character or space in it fails the row.
    QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('\n'))));
    // A line for each row of the page shown (the last page holds 88 bytes: 6 rows),
    // from the page's first offset.
    QCOMPARE(lines.size(), f.page() == 2 ? 6 : 32);
    // Page 2 gives 512 * 2 = 1024, which is 000400.
    QCOMPARE(lines.front().left(6),
             QStringLiteral("%1").arg(512 * f.page(), 6, 16, QLatin1Char('0')).toUpper());
}

} // namespace bl::tables
