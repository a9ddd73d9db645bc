// SPDX-License-Identifier: MIT
// What a screen reader is told on the form over the in-memory controls: the name of
// each editor (its byte's offset as the dump writes it, and its column) wherever the
// editor goes, the scroll bar's value (the page's first and last offset), and the
// page as text, as it shows after loading, clicks, commits, page turns and undo.
#include "fake_form.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

class TestReaderNames : public QObject {
    Q_OBJECT
private slots:
    void namesAndValues_data();
    void namesAndValues();
};

// Steps on a file of 1112 bytes (pages 0 to 2, the last of 88 bytes) just opened.
void TestReaderNames::namesAndValues_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("hexName");  // the hex editor's name
    QTest::addColumn<QString>("charName"); // the character editor's
    QTest::addColumn<QString>("bar");      // the scroll bar's value
    QTest::addColumn<QString>("line");     // a line the reader reads off the dump

    const QString page0 = QStringLiteral("000000 to 0001FF");
    const QString line2 = QStringLiteral(
        "000020   20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F    .!\"#$%&'()*+,-./");
    QTest::newRow("loaded: page 0, the dump's lines")
        << Steps([](FakeForm&) {}) << QString() << QString() << page0 << line2;
    QTest::newRow("a click on byte 5's hex cell")
        << Steps([](FakeForm& f) { f.pressHex(5); }) << "Byte 000005, hex" << QString() << page0
        << line2;
    QTest::newRow("a click on byte 5's character cell")
        << Steps([](FakeForm& f) { f.pressChar(5); }) << QString() << "Byte 000005, character"
        << page0 << line2;
    QTest::newRow("two digits typed: the editor and its name move on")
        << Steps([](FakeForm& f) {
               f.pressHex(0x25);
               f.type(QStringLiteral("6d"));
           })
        << "Byte 000026, hex" << QString() << page0
        << QStringLiteral(
               "000020   20 21 22 23 24 6D 26 27 28 29 2A 2B 2C 2D 2E 2F    .!\"#$m&'()*+,-./");
    QTest::newRow("a character typed at a row's end: the next row's first byte")
        << Steps([](FakeForm& f) {
               f.pressChar(0x1F);
               f.type(QStringLiteral("z"));
           })
        << QString() << "Byte 000020, character" << page0
        << QStringLiteral("000010   10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 7A    "
                          "...............z");
    QTest::newRow("right of the character column: the next row's byte")
        << Steps([](FakeForm& f) { f.press(456, 3); }) << QString() << "Byte 000010, character"
        << page0 << line2;
    QTest::newRow("a page turn, then a click")
        << Steps([](FakeForm& f) {
               f.pressHex(5);
               f.scrollTo(1);
               f.pressHex(0x22);
           })
        << "Byte 000222, hex" << QString() << "000200 to 0003FF"
        << QStringLiteral(
               "000220   20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F    .!\"#$%&'()*+,-./");
    QTest::newRow("the last page ends at the file's last byte")
        << Steps([](FakeForm& f) { f.scrollTo(2); }) << QString() << QString() << "000400 to 000457"
        << QStringLiteral("000450   50 51 52 53 54 55 56 57").leftJustified(60) +
               QStringLiteral("PQRSTUVW");
    QTest::newRow("undo from another page: the editor on the byte taken back")
        << Steps([](FakeForm& f) {
               f.pressHex(0x25);
               f.type(QStringLiteral("6d"));
               f.scrollTo(1);
               f.key('Z', kCtrlMask, 0x1A);
           })
        << "Byte 000025, hex" << QString() << page0 << line2;
}

void TestReaderNames::namesAndValues() {
    QFETCH(Steps, steps);
    QFETCH(QString, line);
    FakeForm f(counting(1112));
    steps(f);
    QTEST(f.txtEdit.accessibleName(), "hexName");
    QTEST(f.txtChr.accessibleName(), "charName");
    QTEST(f.scroll.spokenValue(), "bar");
    const QStringList lines = f.pic.readerText().split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(line), qPrintable(f.pic.readerText()));
}

QTEST_MAIN(TestReaderNames)
#include "test_reader_names.moc"
