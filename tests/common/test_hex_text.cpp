// SPDX-License-Identifier: MIT
// Hex text of bytes, and the jump command's reading of a typed hex offset.
#include "hex_text.h"

#include <QTest>
#include <limits>

using namespace bl;

// Checks the path from byte to hex text and back, and the reading of typed hex numbers of up to 32
// bits. The byte reader is strict, with one or two digits and no blanks, while the 32-bit reader
// takes blanks around the number and reads it as a signed int. Unreadable text gives an empty
// optional from both parsers, but 0 from cHex.
class TestHexText : public QObject {
    Q_OBJECT
private slots:
    void byteTextRoundTripsAllValues();
    void parseHexByte_data();
    void parseHexByte();
    void parseHex32_data();
    void parseHex32();
};

void TestHexText::byteTextRoundTripsAllValues() {
    for (int v = 0; v < 256; ++v) {
        const auto byte = static_cast<std::uint8_t>(v);
        const QString text = hexByteText(byte);
        // The expected text is built independently: 10 becomes "a", then "A", then "0A".
        QCOMPARE(text, QString::number(v, 16).toUpper().rightJustified(2, u'0'));
        // The bl:: is needed because inside this class the plain name finds the test slot
        // parseHexByte.
        QCOMPARE(bl::parseHexByte(text), std::optional<std::uint8_t>(byte));
        QCOMPARE(bl::parseHexByte(text.toLower()), std::optional<std::uint8_t>(byte));
    }
}

void TestHexText::parseHexByte_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: not a hex byte
    QTest::newRow("one digit") << "7" << 7;
    QTest::newRow("one letter lower") << "a" << 10;
    QTest::newRow("mixed case") << "fF" << 255;
    QTest::newRow("leading zero") << "0c" << 12;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("three digits") << "100" << -1;
    QTest::newRow("not hex") << "g1" << -1;
    QTest::newRow("blank before") << " 1" << -1;
    QTest::newRow("blank after") << "1 " << -1;
    QTest::newRow("sign") << "-1" << -1;
}

void TestHexText::parseHexByte() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto got = bl::parseHexByte(text);
    if (expected < 0) {
        QVERIFY(!got.has_value());
    } else {
        QCOMPARE(got, std::optional<std::uint8_t>(static_cast<std::uint8_t>(expected)));
    }
}

// Readability has a column of its own because no int is free to mean failure: -1 is the proper
// reading of FFFFFFFF. From 80000000 on, the 32 bits are taken as two's complement, so FFFFFE00 is
// 200 hex short of 2^32 and reads as -512.
void TestHexText::parseHex32_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("value");
    QTest::newRow("0") << "0" << true << 0;
    QTest::newRow("1FF") << "1FF" << true << 0x1FF;
    QTest::newRow("200") << "200" << true << 0x200;
    QTest::newRow("3e7 lower case") << "3e7" << true << 999;
    QTest::newRow("FFFFFF") << "FFFFFF" << true << 0xFFFFFF;
    QTest::newRow("7FFFFFFF") << "7FFFFFFF" << true << std::numeric_limits<int>::max();
    QTest::newRow("80000000 negative") << "80000000" << true << std::numeric_limits<int>::min();
    QTest::newRow("FFFFFFFF is -1") << "FFFFFFFF" << true << -1;
    QTest::newRow("FFFFFE00 is -512") << "FFFFFE00" << true << -512;
    // Nine digits, yet the value fits: the limit is on the value, not on the length of the text.
    QTest::newRow("leading zeros are not significant") << "000000001" << true << 1;
    QTest::newRow("blanks around") << " \t200 " << true << 0x200;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("only blanks") << "   " << false << 0;
    QTest::newRow("xyz") << "xyz" << false << 0;
    QTest::newRow("123456789 needs 33 bits") << "123456789" << false << 0;
    // This is 2^32, the first value too large for 32 bits.
    QTest::newRow("100000000") << "100000000" << false << 0;
    QTest::newRow("&h10 prefix twice") << "&h10" << false << 0;
    QTest::newRow("&H10") << "&H10" << false << 0;
    QTest::newRow("0x10") << "0x10" << false << 0;
    QTest::newRow("blank inside") << "2 00" << false << 0;
    QTest::newRow("minus") << "-1" << false << 0;
    QTest::newRow("digit then junk") << "12g" << false << 0;
}

void TestHexText::parseHex32() {
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(int, value);
    const auto got = bl::parseHex32(text);
    QCOMPARE(got.has_value(), readable);
    if (readable) {
        QCOMPARE(*got, value);
    }
    // Runs for unreadable rows too, whose value column is 0: cHex gives the same answer for "xyz"
    // as for "0", and parseHex32 is the one to ask when the difference matters.
    QCOMPARE(cHex(text), value);
}

QTEST_APPLESS_MAIN(TestHexText)
#include "test_hex_text.moc"
