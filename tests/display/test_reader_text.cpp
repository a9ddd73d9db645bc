// SPDX-License-Identifier: MIT
// What a screen reader is told about the dump's controls: an editor's name by its
// byte, and the scroll bar's value, the page's first and last offset, each offset
// as the dump's offset column writes it.
#include "dump_text.h"
#include "reader_text.h"

#include <QTest>

using namespace bl;

class TestReaderText : public QObject {
    Q_OBJECT
private slots:
    void editorNames_data();
    void editorNames();
    void pageRanges_data();
    void pageRanges();
};

void TestReaderText::editorNames_data() {
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("name");
    QTest::newRow("byte 5, hex") << qint64(5) << true << "Byte 000005, hex";
    QTest::newRow("byte 5, character") << qint64(5) << false << "Byte 000005, character";
    QTest::newRow("the first byte") << qint64(0) << true << "Byte 000000, hex";
    QTest::newRow("upper-case digits") << qint64(0x2AF) << false << "Byte 0002AF, character";
    QTest::newRow("the last byte of 16 MiB") << qint64(0xFFFFFF) << true << "Byte FFFFFF, hex";
}

void TestReaderText::editorNames() {
    QFETCH(qint64, offset);
    QFETCH(bool, hex);
    QTEST(editorName(offset, hex ? Column::Hex : Column::Char), "name");
}

void TestReaderText::pageRanges_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<qint64>("fileLength");
    QTest::addColumn<QString>("text");
    QTest::newRow("page 1 of eight") << 1 << qint64(4096) << "000200 to 0003FF";
    QTest::newRow("page 0 of a one-byte file") << 0 << qint64(1) << "000000 to 000000";
    QTest::newRow("a last page of 88 bytes") << 1 << qint64(600) << "000200 to 000257";
    QTest::newRow("the last page of 16 MiB") << 32767 << qint64(0x1000000) << "FFFE00 to FFFFFF";
}

void TestReaderText::pageRanges() {
    QFETCH(int, page);
    QFETCH(qint64, fileLength);
    QTEST(pageRangeText(page, fileLength), "text");
}

QTEST_MAIN(TestReaderText)
#include "test_reader_text.moc"
