// SPDX-License-Identifier: MIT
// The text of a page of the dump: line layout, clipping at the end of the data,
// the consistency messages and the failures.
#include "code_pages.h"
#include "dump_text.h"
#include "hex_text.h"

#include <QTest>
#include <limits>

using namespace bl;

namespace {

// Bytes whose values differ from their offsets, so a wrong start shows.
FileBytes patternBytes(std::int64_t n) {
    // The cast turns a negative n into a huge size, so n must be 0 or more. Zero gives data
    // without bytes, which the "empty data" row below relies on.
    FileBytes bytes(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The product alone repeats every 256 bytes because only its low eight bits are kept, so
        // the block number is mixed in: byte 0 is 0x0B, but byte 256 is 0x0B ^ 1 = 0x0A. A dump
        // that starts one block off therefore shows other values.
        bytes[i] = static_cast<std::uint8_t>((i * 37 + 11) ^ (i >> 8));
    }
    return bytes;
}

// Collects the messages a dump call reports, in the order they come. The callback from sink()
// holds a pointer to this object, so the object must outlive the callback and must not be moved
// while it is in use.
struct Notices {
    QStringList shown;
    NoticeSink sink() {
        return [this](const QString& m) { shown << m; };
    }
};

// Builds the input for HexDump, one two-digit text per byte. The index is not checked, so offset +
// count must not exceed the size of bytes.
QStringList byteTexts(const FileBytes& bytes, std::int64_t offset, std::int64_t count) {
    QStringList texts;
    for (std::int64_t i = 0; i < count; ++i) {
        texts << hexByteText(bytes[static_cast<std::size_t>(offset + i)]);
    }
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name plus
// _data, which fills its table. Most expected values are written out as literal text or numbers.
// The layout and comparison tests derive theirs from the row's size, offset and length, which lets
// them cover large data without storing page texts.
class TestDumpText : public QObject {
    Q_OBJECT
private slots:
    void workedExample();
    void oneByteLine();
    void layout_data();
    void layout();
    void byteArrayMatchesByteTexts_data();
    void byteArrayMatchesByteTexts();
    void messagesAndFailures_data();
    void messagesAndFailures();
    void misalignedOffsetLabelsLinesFromIt();
    void longOffsetIsWrittenWhole();
    void displayCharOverAllValues();
    void getDisplayChar_data();
    void getDisplayChar();
    void hexString();
};

// Two lines are written out in full and compared as text: the last line of page 0 and the short
// line of page 1. The data is 0x205 = 517 bytes, so page 1 holds five.
void TestDumpText::workedExample() {
    FileBytes bytes(0x205, 0x00);
    // The values sit on both sides of each limit of the display rule: 20 is a dot and 21 is not,
    // 7E is shown and 7F is not, and BF is the last dot of the upper range. The closing 2E is a
    // real full stop, which looks the same as a replaced byte.
    const std::uint8_t row31[16] = {0x00, 0x1F, 0x20, 0x21, 0x30, 0x39, 0x41, 0x5A,
                                    0x61, 0x7A, 0x7E, 0x7F, 0x80, 0xA0, 0xBF, 0x2E};
    std::copy(std::begin(row31), std::end(row31), bytes.begin() + 0x1F0);
    const std::uint8_t tail[5] = {0x48, 0x69, 0x21, 0x0D, 0x0A};
    std::copy(std::begin(tail), std::end(tail), bytes.begin() + 0x200);

    const QString line31 = QStringLiteral(
        "0001F0   00 1F 20 21 30 39 41 5A 61 7A 7E 7F 80 A0 BF 2E    ...!09AZaz~.....");
    const QString page1 =
        QStringLiteral("000200   48 69 21 0D 0A                                     Hi!..");

    Notices notices;
    // The length argument is one less than the number of bytes wanted, so 511 asks for 512 bytes
    // and 15, two lines down, asks for a single line of 16.
    const QString page0 = HexDumpByteArray(bytes, 0, 511, notices.sink());
    QVERIFY(page0.endsWith(QStringLiteral("\r\n") + line31));
    QCOMPARE(HexDumpByteArray(bytes, 0x1F0, 15, notices.sink()), line31);
    // 512 bytes are asked for from offset 512, but the data ends after five. The text is clipped
    // to them without a message, and its line has 60 + 5 = 65 characters.
    QCOMPARE(HexDumpByteArray(bytes, 512, 511, notices.sink()), page1);
    QCOMPARE(page1.size(), 65);
    QVERIFY(notices.shown.isEmpty());
}

void TestDumpText::oneByteLine() {
    Notices notices;
    const QString text = HexDumpByteArray(FileBytes{0x41}, 0, 511, notices.sink());
    // The 11 characters up to the first byte plus 46 spaces reach column 57, where the 16 hex
    // cells end. Three more spaces put the A in column 60, the same place as on a full line.
    QCOMPARE(text, QStringLiteral("000000   41") + QString(46, u' ') + QStringLiteral("   A"));
    QCOMPARE(text.size(), 61);
    QCOMPARE(text.indexOf(u'A'), 60);
}

void TestDumpText::layout_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("shown"); // bytes the text must hold
    QTest::addColumn<int>("textLength");

    // The qint64 casts matter: a table cell must have exactly the type its column was declared
    // with, and a plain 1 would be an int.
    QTest::newRow("1 byte") << qint64(1) << qint64(0) << qint64(511) << 1 << 61;
    QTest::newRow("15 bytes") << qint64(15) << qint64(0) << qint64(511) << 15 << 75;
    QTest::newRow("16 bytes, one full line") << qint64(16) << qint64(0) << qint64(511) << 16 << 76;
    // One full line of 76, a line break of 2, and a line with a single byte, 60 + 1 = 61.
    QTest::newRow("17 bytes") << qint64(17) << qint64(0) << qint64(511) << 17 << 76 + 2 + 61;
    // 32 lines of 76 characters and 31 line breaks of 2 make 2432 + 62 = 2494, with no break after
    // the last line.
    QTest::newRow("full page") << qint64(512) << qint64(0) << qint64(511) << 512 << 2494;
    QTest::newRow("page 2 of a larger file")
        << qint64(5000) << qint64(1024) << qint64(511) << 512 << 2494;
    // 700 - 512 leaves 188 bytes: 11 full lines of 76 + 2 characters, then 12 bytes in a line of
    // 60 + 12 = 72.
    QTest::newRow("offset 512 of 700")
        << qint64(700) << qint64(512) << qint64(511) << 188 << 11 * 78 + 72;
    QTest::newRow("length 0 is one byte") << qint64(700) << qint64(0) << qint64(0) << 1 << 61;
    QTest::newRow("last page of the largest file")
        << qint64(16'777'216) << qint64(16'777'216 - 512) << qint64(511) << 512 << 2494;
}

// Checks every column of every line against the layout: six-digit offset,
// three spaces, "HH " per byte, padding of a short last line to column 57, three
// spaces, one display character per byte from column 60.
void TestDumpText::layout() {
    QFETCH(qint64, size);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QFETCH(int, shown);
    QFETCH(int, textLength);

    const FileBytes bytes = patternBytes(size);
    Notices notices;
    const QString text = HexDumpByteArray(bytes, offset, length, notices.sink());
    QVERIFY(notices.shown.isEmpty());
    QCOMPARE(text.size(), textLength);
    QVERIFY(!text.endsWith(u'\n'));

    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Rounds up to whole lines: 17 bytes give 32 / 16 = 2 lines, and 16 bytes give 31 / 16 = 1.
    QCOMPARE(lines.size(), (shown + 15) / 16);
    // Together with the split above, these two counts show that no carriage return or line feed
    // stands alone. Bytes 0D and 0A in the data must appear as dots, or they would add to the
    // counts.
    QCOMPARE(text.count(u'\r'), lines.size() - 1);
    QCOMPARE(text.count(u'\n'), lines.size() - 1);

    for (int r = 0; r < lines.size(); ++r) {
        const QString& line = lines[r];
        const int n = std::min(16, shown - 16 * r);
        QCOMPARE(line.size(), n == 16 ? 76 : 60 + n);
        const qint64 lineOffset = offset + 16 * r;
        QCOMPARE(line.left(6), QString::number(lineOffset, 16).toUpper().rightJustified(6, u'0'));
        QCOMPARE(line.mid(6, 3), QStringLiteral("   "));
        for (int k = 0; k < 16; ++k) {
            if (k < n) {
                const std::uint8_t b = bytes[static_cast<std::size_t>(lineOffset + k)];
                QCOMPARE(line.mid(9 + 3 * k, 2), hexByteText(b));
                QCOMPARE(line[60 + k], displayChar(b));
            } else {
                // Cells after the last byte hold blanks, so the character column does not move on
                // a short line.
                QCOMPARE(line.mid(9 + 3 * k, 2), QStringLiteral("  "));
            }
            QCOMPARE(line[11 + 3 * k], QChar(u' '));
        }
        QCOMPARE(line.mid(57, 3), QStringLiteral("   "));
    }
}

void TestDumpText::byteArrayMatchesByteTexts_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::newRow("one byte") << qint64(1) << qint64(0) << qint64(511);
    QTest::newRow("17 bytes") << qint64(17) << qint64(0) << qint64(511);
    QTest::newRow("full page") << qint64(512) << qint64(0) << qint64(511);
    QTest::newRow("short last page") << qint64(700) << qint64(512) << qint64(511);
    QTest::newRow("two lines and part of a third")
        << qint64(1000) << qint64(480) << qint64(42); // 43 bytes: 2 full lines + 11
    // Both ways must report the same message here, not just print the same text, since offset 8 is
    // not a multiple of 16.
    QTest::newRow("misaligned") << qint64(700) << qint64(8) << qint64(40);
    QTest::newRow("misaligned across the end") << qint64(700) << qint64(690) << qint64(511);
    // The 96 bytes start at FFFFE0, so the first two lines have six-digit offsets and the other
    // four have seven, from 1000000 on.
    QTest::newRow("offsets past six digits")
        << qint64(16'777'216 + 64) << qint64(16'777'216 - 32) << qint64(95);
}

// Dumps the same range twice, straight from the bytes and through ready-made byte texts, and
// expects equal text and equal messages. HexDump gets no file size, so the clipping is done here
// first.
void TestDumpText::byteArrayMatchesByteTexts() {
    QFETCH(qint64, size);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    const FileBytes bytes = patternBytes(size);
    Notices fromBytes;
    Notices fromTexts;
    const QString direct = HexDumpByteArray(bytes, offset, length, fromBytes.sink());
    // The row "short last page" gives min(512, 700 - 512) = 188. The lengths in this table are
    // small, so adding 1 cannot overflow.
    const qint64 count = std::min(length + 1, size - offset);
    const QString viaTexts = HexDump(byteTexts(bytes, offset, count), offset, fromTexts.sink());
    QCOMPARE(direct, viaTexts);
    QCOMPARE(fromBytes.shown, fromTexts.shown);
}

void TestDumpText::messagesAndFailures_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("fails");

    QTest::newRow("offset == N: message, then fails")
        << qint64(700) << qint64(700) << qint64(511) << QStringList{kMsgOnePageTooFar} << true;
    QTest::newRow("offset == N on a page boundary")
        << qint64(1024) << qint64(1024) << qint64(511) << QStringList{kMsgOnePageTooFar} << true;
    QTest::newRow("offset > N: fails silently")
        << qint64(700) << qint64(701) << qint64(511) << QStringList{} << true;
    QTest::newRow("page after the last")
        << qint64(700) << qint64(1024) << qint64(511) << QStringList{} << true;
    QTest::newRow("empty data") << qint64(0) << qint64(0) << qint64(511)
                                << QStringList{kMsgOnePageTooFar} << true;
    QTest::newRow("length -1 asks for no bytes")
        << qint64(700) << qint64(0) << qint64(-1) << QStringList{} << true;
    QTest::newRow("negative offset")
        << qint64(700) << qint64(-16) << qint64(511) << QStringList{} << true;
    // Offset 699 is 43 * 16 + 11, so it is misaligned like offset 8 in the next row. The one byte
    // is still dumped after the message.
    QTest::newRow("last byte alone")
        << qint64(700) << qint64(699) << qint64(511) << QStringList{kMsgHexdumpMisuse} << false;
    QTest::newRow("misaligned") << qint64(700) << qint64(8) << qint64(511)
                                << QStringList{kMsgHexdumpMisuse} << false;
    QTest::newRow("aligned") << qint64(700) << qint64(16) << qint64(511) << QStringList{} << false;
    // Extremes that must not overflow on the way to clipping.
    QTest::newRow("largest length")
        << qint64(700) << qint64(0) << std::numeric_limits<qint64>::max() << QStringList{} << false;
    QTest::newRow("largest offset") << qint64(700) << std::numeric_limits<qint64>::max()
                                    << qint64(511) << QStringList{} << true;
    QTest::newRow("smallest offset") << qint64(700) << std::numeric_limits<qint64>::min()
                                     << std::numeric_limits<qint64>::max() << QStringList{} << true;
}

void TestDumpText::messagesAndFailures() {
    QFETCH(qint64, size);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QFETCH(QStringList, messages);
    QFETCH(bool, fails);
    const FileBytes bytes = patternBytes(size);
    Notices notices;
    bool threw = false;
    QString text;
    try {
        text = HexDumpByteArray(bytes, offset, length, notices.sink());
    } catch (const PageTextError&) {
        threw = true;
    }
    QCOMPARE(threw, fails);
    QCOMPARE(notices.shown, messages);
    QCOMPARE(text.isEmpty(), fails);
}

void TestDumpText::misalignedOffsetLabelsLinesFromIt() {
    const FileBytes bytes = patternBytes(100);
    Notices notices;
    const QStringList lines =
        HexDumpByteArray(bytes, 8, 40, notices.sink()).split(QStringLiteral("\r\n"));
    QCOMPARE(notices.shown, QStringList{kMsgHexdumpMisuse});
    QCOMPARE(lines.size(), 3); // 41 bytes: 16 + 16 + 9
    // Labels count on from the given offset and are not moved back to a multiple of 16: 8, then 8
    // + 16 = 0x18, then 0x28.
    QVERIFY(lines[0].startsWith(QStringLiteral("000008   ") + hexByteText(bytes[8])));
    QVERIFY(lines[1].startsWith(QStringLiteral("000018   ") + hexByteText(bytes[24])));
    QVERIFY(lines[2].startsWith(QStringLiteral("000028   ") + hexByteText(bytes[40])));
    QCOMPARE(lines[2].size(), 69);
}

void TestDumpText::longOffsetIsWrittenWhole() {
    Notices notices;
    // The seventh digit pushes the byte one column right, so 45 spaces follow instead of 46 and
    // the A still lands in column 60.
    QCOMPARE(HexDump(QStringList{QStringLiteral("41")}, 0x1000000, notices.sink()),
             QStringLiteral("1000000   41") + QString(45, u' ') + QStringLiteral("   A"));
    QVERIFY(notices.shown.isEmpty());
}

void TestDumpText::displayCharOverAllValues() {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int v = 0; v < 256; ++v) {
        const auto byte = static_cast<std::uint8_t>(v);
        const QChar shown = displayChar(byte);
        if (v <= 32 || (v >= 127 && v <= 191)) {
            QCOMPARE(shown, QChar(u'.'));
        } else if (v < 127) {
            QCOMPARE(shown, QChar(static_cast<char16_t>(v)));
        } else {
            QCOMPARE(shown, oem437ToUnicode(byte));
            QVERIFY(shown != QChar(u'.'));
        }
        QCOMPARE(GetDisplayChar(hexByteText(byte)), QString(shown));
        QCOMPARE(GetDisplayChar(hexByteText(byte).toLower()), QString(shown));
    }
    // Fixed code points, because the loop takes its expected values for C0 and up from
    // oem437ToUnicode and would not notice a wrong entry there.
    QCOMPARE(displayChar(0xC9), QChar(char16_t{0x2554}));
    QCOMPARE(displayChar(0xDB), QChar(char16_t{0x2588}));
}

void TestDumpText::getDisplayChar_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("shown");
    QTest::newRow("41") << "41"
                        << "A";
    QTest::newRow("20 space") << "20"
                              << ".";
    QTest::newRow("21") << "21"
                        << "!";
    QTest::newRow("7E") << "7E"
                        << "~";
    QTest::newRow("7F") << "7F"
                        << ".";
    QTest::newRow("BF") << "BF"
                        << ".";
    QTest::newRow("c0 lower case") << "c0" << QString(QChar(char16_t{0x2514}));
    // Text that is not two hex digits gives a dot, with no exception: a single digit, other
    // letters and the empty text.
    QTest::newRow("one digit") << "9"
                               << ".";
    QTest::newRow("not hex") << "zz"
                             << ".";
    QTest::newRow("empty") << ""
                           << ".";
}

void TestDumpText::getDisplayChar() {
    QFETCH(QString, hex);
    QFETCH(QString, shown);
    QCOMPARE(GetDisplayChar(hex), shown);
}

void TestDumpText::hexString() {
    const FileBytes bytes{0x0A, 0xFF, 0x00};
    // Positions count from 1, so position 1 is bytes[0] and position 3 is the last byte here. Both
    // 0 and size + 1 must throw.
    QCOMPARE(HexString(bytes, 1), QStringLiteral("0A"));
    QCOMPARE(HexString(bytes, 2), QStringLiteral("FF"));
    QCOMPARE(HexString(bytes, 3), QStringLiteral("00"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, HexString(bytes, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, HexString(bytes, 4));
}

// These tests use neither an event loop nor a window, so the generated main creates no application
// object.
QTEST_APPLESS_MAIN(TestDumpText)
#include "test_dump_text.moc"
