// SPDX-License-Identifier: MIT
// The OEM 437 glyph table and Windows-1252 in both directions, over every byte.
#include "code_pages.h"

#include <QSet>
#include <QTest>
#include <map>

using namespace bl;

// Checks three lookups against each other: the byte-to-glyph table of OEM 437, Windows-1252 from
// byte to character and back, and the byte that a typed character stores. Known values come first
// as data rows, then loops over the whole range of bytes or characters show that no value is lost
// or doubled. The typing tests build on both tables: a character is tried in Windows-1252 first,
// and then among the glyphs the dump shows for bytes from 192 on. A change to either table can
// therefore change what typing stores.
class TestCodePages : public QObject {
    Q_OBJECT
private slots:
    void oemGlyphs_data();
    void oemGlyphs();
    void oemTableIsOneToOneAndKeepsAscii();
    void ansiBytes_data();
    void ansiBytes();
    void ansiRoundTripsEveryByte();
    void ansiReverseCoversExactly256Characters();
    void typedCharacters_data();
    void typedCharacters();
    void typedCharactersOfTheDumpsUpperGlyphs();
    void typedTextOfAGermanTypist();
};

void TestCodePages::oemGlyphs_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    QTest::newRow("01 smiley") << 0x01 << 0x263A;
    QTest::newRow("7F house") << 0x7F << 0x2302;
    QTest::newRow("80 C cedilla") << 0x80 << 0x00C7;
    QTest::newRow("9E peseta") << 0x9E << 0x20A7;
    QTest::newRow("B0 light shade") << 0xB0 << 0x2591;
    QTest::newRow("C0 corner") << 0xC0 << 0x2514;
    QTest::newRow("C9 double corner") << 0xC9 << 0x2554;
    QTest::newRow("CD double line") << 0xCD << 0x2550;
    QTest::newRow("DB full block") << 0xDB << 0x2588;
    QTest::newRow("DF upper half") << 0xDF << 0x2580;
    QTest::newRow("E0 alpha") << 0xE0 << 0x03B1;
    QTest::newRow("E1 sharp s") << 0xE1 << 0x00DF;
    QTest::newRow("E6 micro") << 0xE6 << 0x00B5;
    QTest::newRow("F8 degree") << 0xF8 << 0x00B0;
    QTest::newRow("FE square") << 0xFE << 0x25A0;
    QTest::newRow("FF no-break space") << 0xFF << 0x00A0;
}

// Both sides are compared as int, so a failure prints numbers instead of glyphs that a console may
// not be able to show.
void TestCodePages::oemGlyphs() {
    QFETCH(int, byte);
    QFETCH(int, unicode);
    QCOMPARE(int{oem437ToUnicode(static_cast<std::uint8_t>(byte)).unicode()}, unicode);
}

// No two bytes may share a glyph. Typing looks for the byte behind a glyph, and with a shared one
// typedCharactersOfTheDumpsUpperGlyphs could not get both bytes back.
void TestCodePages::oemTableIsOneToOneAndKeepsAscii() {
    QSet<char16_t> seen;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        const char16_t u = oem437ToUnicode(static_cast<std::uint8_t>(b)).unicode();
        QVERIFY2(!seen.contains(u), qPrintable(QString::number(b, 16)));
        seen.insert(u);
        // 7F is left out because it shows the house, 2302. Bytes below 20 have glyphs too, such as
        // the smiley for 01, so the identity holds just for the printable range.
        if (b >= 0x20 && b <= 0x7E) {
            QCOMPARE(int{u}, b);
        }
        if (b >= 0x80) {
            // The upper half is all letters, symbols and box drawing: no controls.
            QVERIFY2(u >= 0xA0, qPrintable(QString::number(b, 16)));
        }
    }
    QCOMPARE(seen.size(), 256);
}

// The rows crowd into 80 to 9F, where Windows-1252 departs from Latin-1. The five undefined bytes
// 81, 8D, 8F, 90 and 9D keep the control character of their own number; without that they would
// have no character and could not make the round trip.
void TestCodePages::ansiBytes_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    QTest::newRow("41 A") << 0x41 << 0x41;
    QTest::newRow("7F") << 0x7F << 0x7F;
    QTest::newRow("80 euro") << 0x80 << 0x20AC;
    QTest::newRow("81 undefined") << 0x81 << 0x0081;
    QTest::newRow("82 low quote") << 0x82 << 0x201A;
    QTest::newRow("8A S caron") << 0x8A << 0x0160;
    QTest::newRow("8D undefined") << 0x8D << 0x008D;
    QTest::newRow("8F undefined") << 0x8F << 0x008F;
    QTest::newRow("90 undefined") << 0x90 << 0x0090;
    QTest::newRow("93 left double quote") << 0x93 << 0x201C;
    QTest::newRow("99 trade mark") << 0x99 << 0x2122;
    QTest::newRow("9D undefined") << 0x9D << 0x009D;
    QTest::newRow("9F Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("A0 no-break space") << 0xA0 << 0xA0;
    QTest::newRow("E9 e acute") << 0xE9 << 0xE9;
    QTest::newRow("FF y diaeresis") << 0xFF << 0xFF;
}

void TestCodePages::ansiBytes() {
    QFETCH(int, byte);
    QFETCH(int, unicode);
    QCOMPARE(int{ansi1252ToUnicode(static_cast<std::uint8_t>(byte)).unicode()}, unicode);
    // Comparing whole optionals lets a missing byte fail the test cleanly instead of being
    // dereferenced.
    QCOMPARE(unicodeToAnsi1252(QChar(static_cast<char16_t>(unicode))),
             std::optional<std::uint8_t>(static_cast<std::uint8_t>(byte)));
}

// Coming back to the same byte also proves that no two bytes share a character, which gives the
// count of 256 in the next test its lower bound.
void TestCodePages::ansiRoundTripsEveryByte() {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        QCOMPARE(unicodeToAnsi1252(ansi1252ToUnicode(byte)), std::optional<std::uint8_t>(byte));
    }
}

// Walks the reverse lookup over the 65536 UTF-16 units. A character that has a byte must be the
// one that byte decodes to, so two characters cannot claim the same byte and the count cannot pass
// 256. A best-fit mapping, such as A macron to plain A, would fail here.
void TestCodePages::ansiReverseCoversExactly256Characters() {
    int mapped = 0;
    // An int again: a char16_t could not exceed FFFF, and the loop would not end.
    for (int u = 0; u <= 0xFFFF; ++u) {
        const QChar ch(static_cast<char16_t>(u));
        const auto byte = unicodeToAnsi1252(ch);
        if (byte) {
            ++mapped;
            QCOMPARE(ansi1252ToUnicode(*byte), ch);
        }
    }
    QCOMPARE(mapped, 256);
    // Characters the code page lacks, among them the C1 control that 80 displaced.
    QVERIFY(!unicodeToAnsi1252(QChar(char16_t{0x0080})));
    // Cutting these two characters down to their low byte would give 00 and 54, both valid bytes,
    // so an empty result shows that the lookup does not truncate.
    QVERIFY(!unicodeToAnsi1252(QChar(char16_t{0x0100})));
    QVERIFY(!unicodeToAnsi1252(QChar(char16_t{0x2554})));
}

void TestCodePages::typedCharacters_data() {
    QTest::addColumn<int>("unicode");
    QTest::addColumn<int>("byte"); // -1: none
    QTest::newRow("A") << 0x41 << 0x41;
    QTest::newRow("space") << 0x20 << 0x20;
    QTest::newRow("euro sign by Windows-1252") << 0x20AC << 0x80;
    QTest::newRow("e acute by Windows-1252") << 0xE9 << 0xE9;
    QTest::newRow("I acute by Windows-1252") << 0xCD << 0xCD;
    QTest::newRow("double line, the dump's CD") << 0x2550 << 0xCD;
    // Windows-1252 first: the dump's glyphs for 192-255 that are Latin-1 characters too
    // (sharp s is E1 there) store their Windows-1252 byte.
    QTest::newRow("sharp s by Windows-1252, not the dump's E1") << 0xDF << 0xDF;
    QTest::newRow("micro sign by Windows-1252, not the dump's E6") << 0xB5 << 0xB5;
    QTest::newRow("plus-minus by Windows-1252, not the dump's F1") << 0xB1 << 0xB1;
    QTest::newRow("division sign by Windows-1252, not the dump's F6") << 0xF7 << 0xF7;
    QTest::newRow("degree by Windows-1252, not the dump's F8") << 0xB0 << 0xB0;
    QTest::newRow("middle dot by Windows-1252, not the dump's FA") << 0xB7 << 0xB7;
    QTest::newRow("superscript two by Windows-1252, not the dump's FD") << 0xB2 << 0xB2;
    QTest::newRow("no-break space by Windows-1252, not the dump's FF") << 0xA0 << 0xA0;
    // Characters without a Windows-1252 byte: the byte the dump shows them for.
    QTest::newRow("alpha, the dump's E0") << 0x03B1 << 0xE0;
    QTest::newRow("bullet operator, the dump's F9") << 0x2219 << 0xF9;
    QTest::newRow("black square, the dump's FE") << 0x25A0 << 0xFE;
    // B0 is 176, so the glyph is in the table but outside the range that typing searches.
    QTest::newRow("light shade: the dump's B0 is below 192") << 0x2591 << -1;
    QTest::newRow("smiley: the dump's 01 is below 192") << 0x263A << -1;
    QTest::newRow("A macron") << 0x0100 << -1;
    // Characters beyond FFFF reach the function as two surrogate halves, and a half on its own has
    // no byte.
    QTest::newRow("a surrogate") << 0xD83D << -1;
}

void TestCodePages::typedCharacters() {
    QFETCH(int, unicode);
    QFETCH(int, byte);
    const std::optional<std::uint8_t> typed = typedCharacterByte(QChar(char16_t(unicode)));
    // -1 stands for an empty result and cannot be mistaken for a byte, which is 0 to 255.
    QCOMPARE(typed ? int{*typed} : -1, byte);
}

// What the dump shows for a byte from 192 on types back as that byte, except the eight
// glyphs that are characters of Windows-1252 too: those store their Windows-1252 byte.
void TestCodePages::typedCharactersOfTheDumpsUpperGlyphs() {
    // The key is the byte in the dump, the value the byte that typing its glyph stores: E1 shows
    // sharp s, which Windows-1252 has at DF.
    const std::map<int, int> ansiFirst = {{0xE1, 0xDF}, {0xE6, 0xB5}, {0xF1, 0xB1}, {0xF6, 0xF7},
                                          {0xF8, 0xB0}, {0xFA, 0xB7}, {0xFD, 0xB2}, {0xFF, 0xA0}};
    for (int b = 192; b < 256; ++b) {
        const auto shown = ansiFirst.find(b);
        const int expected = shown == ansiFirst.end() ? b : shown->second;
        const std::optional<std::uint8_t> typed =
            typedCharacterByte(oem437ToUnicode(static_cast<std::uint8_t>(b)));
        // The test for a value comes first, so an empty result fails with the byte's number and is
        // not dereferenced.
        QVERIFY2(typed && int{*typed} == expected, qPrintable(QString::number(b, 16)));
    }
}

// A German typist's text stores the bytes of Windows-1252, not a mix of code pages.
void TestCodePages::typedTextOfAGermanTypist() {
    // By the dump's glyphs, sharp s, degree and micro would be E1, F8 and E6; the expected bytes
    // are DF, B0 and B5. The o umlaut stores F6, which the dump shows as a division sign.
    const QString text = QStringLiteral(u"Gr\u00F6\u00DFe 2\u00B0 5\u00B5m");
    QByteArray stored;
    for (const QChar ch : text) {
        const std::optional<std::uint8_t> byte = typedCharacterByte(ch);
        QVERIFY2(byte, qPrintable(QString(ch)));
        // Bytes above 7F turn negative where char is signed, but the bit pattern stays, and toHex
        // reads it back unsigned.
        stored.append(static_cast<char>(*byte));
    }
    QCOMPARE(stored.toHex(' ').toUpper(), QByteArray("47 72 F6 DF 65 20 32 B0 20 35 B5 6D"));
}

QTEST_APPLESS_MAIN(TestCodePages)
#include "test_code_pages.moc"
