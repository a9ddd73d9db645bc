// SPDX-License-Identifier: MIT
// Selecting bytes, typing over them, turning pages and the highlights that follow,
// through the real widgets: the tables of tests/support/tables that the editing tests
// run on the in-memory controls, and what only the real widgets show.
#include "byte_entry_table.h"
#include "change_marks_table.h"
#include "form_fixture.h"
#include "paging_table.h"
#include "qt_form.h"
#include "selection_table.h"

#include <map>

using bl::test::FormFixture;
using bl::test::openQtForm;
using namespace bl::tables;

class FormEditing : public QObject {
    Q_OBJECT
private slots:
    // byte_entry_table.h (test_byte_entry on the fakes)
    void hexEditor_data() { hexEntryRows(kQt); }
    void hexEditor() { hexEntry(openQtForm); }
    void charEditor_data() { charEntryRows(kQt); }
    void charEditor() { charEntry(openQtForm); }
    void endOfPageAndFile_data() { endOfPageAndFileRows(kQt); }
    void endOfPageAndFile() { bl::tables::endOfPageAndFile(openQtForm); }
    // selection_table.h (test_selection)
    void onePress_data() { onePressRows(kQt); }
    void onePress() { bl::tables::onePress(openQtForm); }
    void sequences_data() { pressSequencesRows(kQt); }
    void sequences() { pressSequences(openQtForm); }
    void noFileLoaded_data() { noFileLoadedRows(kQt); }
    void noFileLoaded() { bl::tables::noFileLoaded(openQtForm); }
    // paging_table.h (test_paging)
    void turning_data() { pageTurnsRows(kQt); }
    void turning() { pageTurns(openQtForm); }
    // change_marks_table.h (test_change_marks)
    void marks_data() { changeMarksRows(kQt); }
    void marks() { changeMarks(openQtForm); }

    void charEditorTextCommitsBackToItsByte();
    void lastPageFailureStepsBack();
    void entryIsForTheByteUnderTheEditor();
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
