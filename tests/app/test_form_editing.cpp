// SPDX-License-Identifier: MIT
// Selecting bytes, typing over them, and the highlights that follow, through the
// real widgets.
#include "byte_entry_table.h"
#include "change_marks_table.h"
#include "form_fixture.h"
#include "paging_table.h"
#include "qt_form.h"
#include "selection_table.h"

#include <map>

using bl::test::FormFixture;

class FormEditing : public QObject {
    Q_OBJECT
private slots:
    // The tables of byte_entry_table.h, which test_byte_entry runs on the fakes.
    void hexEditor_data() { bl::tables::hexEntryRows(bl::tables::kQt); }
    void hexEditor() { bl::tables::hexEntry(bl::test::openQtForm); }
    void charEditor_data() { bl::tables::charEntryRows(bl::tables::kQt); }
    void charEditor() { bl::tables::charEntry(bl::test::openQtForm); }
    void endOfPageAndFile_data() { bl::tables::endOfPageAndFileRows(bl::tables::kQt); }
    void endOfPageAndFile() { bl::tables::endOfPageAndFile(bl::test::openQtForm); }
    void charEditorTextCommitsBackToItsByte();
    // The table of change_marks_table.h, which test_change_marks runs on the fakes.
    void marks_data() { bl::tables::changeMarksRows(bl::tables::kQt); }
    void marks() { bl::tables::changeMarks(bl::test::openQtForm); }
    // The table of paging_table.h, which test_paging runs on the fakes.
    void turning_data() { bl::tables::pageTurnsRows(bl::tables::kQt); }
    void turning() { bl::tables::pageTurns(bl::test::openQtForm); }
    void lastPageFailureStepsBack();
    // The tables of selection_table.h, which test_selection runs on the fakes.
    void onePress_data() { bl::tables::onePressRows(bl::tables::kQt); }
    void onePress() { bl::tables::onePress(bl::test::openQtForm); }
    void sequences_data() { bl::tables::pressSequencesRows(bl::tables::kQt); }
    void sequences() { bl::tables::pressSequences(bl::test::openQtForm); }
    void entryIsForTheByteUnderTheEditor();
    void nothingHappensBeforeAFileIsLoaded();
    void highlightThenPlainGivesBackThePagePixels();
};

// Whatever the character editor shows for a byte, putting the same text back stores
// the same byte (bytes shown as "." become the full stop, 0x2E), except the eight
// glyphs of bytes from 192 on that are characters of Windows-1252 too: those store
// their Windows-1252 byte.
void FormEditing::charEditorTextCommitsBackToItsByte() {
    FormFixture f;
    const QByteArray data = FormFixture::counting(256);
    f.load(data);
    const std::map<int, int> ansiFirst = {{0xE1, 0xDF}, {0xE6, 0xB5}, {0xF1, 0xB1}, {0xF6, 0xF7},
                                          {0xF8, 0xB0}, {0xFA, 0xB7}, {0xFD, 0xB2}, {0xFF, 0xA0}};
    for (int b = 0; b < 256; ++b) {
        f.clickByte(b, true);
        const QString shown = f.charEditor()->text();
        f.charEditor()->selectAll();
        f.charEditor()->insert(shown);
        const bool dot = shown == QStringLiteral(".");
        const auto ansi = ansiFirst.find(b);
        const int expected = dot ? 0x2E : ansi == ansiFirst.end() ? b : ansi->second;
        QVERIFY2(static_cast<unsigned char>(f.memory()[b]) == expected,
                 qPrintable(QStringLiteral("byte %1 shown as %2 came back as %3")
                                .arg(b)
                                .arg(shown)
                                .arg(static_cast<unsigned char>(f.memory()[b]))));
    }
}

void FormEditing::lastPageFailureStepsBack() {
    FormFixture f;
    f.load(FormFixture::counting(1000)); // pages 0 and 1
    // A range that reaches past the data: page 2 cannot be drawn.
    f.scrollBar()->setMaximum(2);
    f.scrollBar()->setValue(2);
    QCOMPARE(f.scrollBar()->value(), 1);
    QCOMPARE(f.scrollBar()->maximum(), 1);
    QVERIFY(f.dialogs.messages().isEmpty()); // page 2 starts past the end: no message
    // Page 1 is on screen: its first byte can be selected.
    f.clickByte(0);
    QCOMPARE(f.st().SelectedOffset, 512);

    // A failure on a page that is not the last leaves the value alone.
    FormFixture g;
    g.load(FormFixture::counting(1000));
    g.scrollBar()->setMaximum(3);
    g.scrollBar()->setValue(2);
    QCOMPARE(g.scrollBar()->value(), 2);
    QCOMPARE(g.scrollBar()->maximum(), 3);
}

// A modifier click in the other column selects another byte while an editor stays
// open; typing into that editor afterwards changes the byte it covers.
void FormEditing::entryIsForTheByteUnderTheEditor() {
    FormFixture f;
    QByteArray data = FormFixture::counting(1024);
    data[5] = 0x41;
    f.load(data);
    f.clickByte(5);
    // Right of the character column on row 31: a byte of the next page.
    f.clickAt(460, 283, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(f.st().SelectedOffset, 512);
    QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("Ughh sel off page?!")});
    QTest::mouseClick(f.hexEditor(), Qt::LeftButton);
    QTest::keyClick(f.hexEditor(), Qt::Key_Home);
    FormFixture::type(QStringLiteral("12"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[5]), 0x12);
    QCOMPARE(f.changes(0), QStringLiteral("5,"));
    QVERIFY(f.looksHighlighted(5));
    QCOMPARE(f.st().SelectedOffset, 6);
    QCOMPARE(f.host.txtEdit().left(), 162.0);
    QCOMPARE(f.dialogs.messages().size(), 1); // no further message, now or on redraw
    f.scrollBar()->setValue(1);
    f.scrollBar()->setValue(0);
    QCOMPARE(f.dialogs.messages().size(), 1);
    QVERIFY(f.looksHighlighted(5));

    // The same with the character editor left open over byte 9.
    f.clickByte(9, true);
    f.clickByte(20, false, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(f.charEditor(), Qt::LeftButton);
    QTest::keyClick(f.charEditor(), Qt::Key_Home);
    FormFixture::type(QStringLiteral("K"));
    QCOMPARE(f.memory()[9], 'K');
    QCOMPARE(f.memory()[20], data[20]);
    QCOMPARE(f.changes(0), QStringLiteral("5,9,"));
    QCOMPARE(f.host.txtChr().left(), 360.0 + 6 * 10);
}

void FormEditing::nothingHappensBeforeAFileIsLoaded() {
    FormFixture f;
    f.clickByte(5);
    f.clickByte(5, false, Qt::RightButton);
    QCOMPARE(f.menu.shown, 0);
    QCOMPARE(f.st().SelectedOffset, -1);
    QVERIFY(!f.hexEditor()->isVisible());
}

void FormEditing::highlightThenPlainGivesBackThePagePixels() {
    FormFixture f;
    QByteArray data = FormFixture::counting(512);
    f.load(data);
    const QImage before = f.host.surfaceImage();
    f.clickByte(0x4A);
    QVERIFY(f.looksHighlighted(0x4A));
    QVERIFY(f.host.surfaceImage() != before);
    f.clickAt(20, 3); // plain click on the offset text repaints the byte plain
    QCOMPARE(f.host.surfaceImage(), before);
}

QTEST_MAIN(FormEditing)
#include "test_form_editing.moc"
