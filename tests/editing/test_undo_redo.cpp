// SPDX-License-Identifier: MIT
// Undo and redo on the form over the in-memory controls: what each takes back or does
// again, the page it shows, the byte and editor it leaves selected, the marks (cells,
// change lists, FileChanged) before and after saves, what a half-typed entry and a
// new entry do, and what loading does to the history.
#include "fake_form.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

namespace {

const QString kPathOther = QStringLiteral("/data/other.bin");
const QString kQuestion =
    QStringLiteral("File been changed since last save, would you like to save it now?");
const QString kSelOffPage = QStringLiteral("Ughh sel off page?!");

// Five pages, byte o holding o & 0xFF; the last page holds 252 bytes.
FileBytes document() {
    return counting(2300);
}

// The keys, pressed where the focus is (the window takes them).
void undo(FakeForm& f) {
    // The third argument is the letter's control character: 'Z' & 0x1F is 0x1A, and in redo 'Y' &
    // 0x1F is 0x19.
    f.key('Z', kCtrlMask, 0x1A);
}
void redo(FakeForm& f) {
    f.key('Y', kCtrlMask, 0x19);
}

// Two hex digits typed over a byte of the page shown.
void edit(FakeForm& f, int onPage, const char* digits) {
    // onPage counts from the first byte of the page shown: 9 on page 3 is byte 3 * 512 + 9 = 1545.
    // The second digit commits the entry and moves the editor on, so a longer string fills the
    // bytes that follow.
    f.pressHex(onPage);
    f.type(QString::fromLatin1(digits));
}

// Bytes 5 and 6 edited to 0x41 and 0x42 in one run of typing; the editor is on 7.
void type5and6(FakeForm& f) {
    edit(f, 5, "4142");
}

// Both answers are queued first, because the right press opens the menu and the dialog before it
// returns.
void saveAs(FakeForm& f, const QString& path) {
    f.dialogs.answerSaveDialogs({FileDialogAnswer{true, path, 1}});
    f.menu.answers = {1};
    f.press(100, 100, kRightButton);
}

// The bytes that differ from the document as first loaded: "5=41,6=42".
QString differences(const FakeForm& f) {
    // The comparison is with the document as loaded, not with the file, so the result can be empty
    // while the form counts as changed: edit, save, undo. The form must hold at least as many
    // bytes as document(), whose length drives the index.
    const FileBytes loaded = document();
    QStringList out;
    for (std::size_t o = 0; o < loaded.size(); ++o) {
        if (f.bytes()[o] != loaded[o]) {
            // Byte 1545 holding 0xAA gives "1545=AA": the offset in decimal, the value as two hex
            // digits padded with a zero.
            out << QStringLiteral("%1=%2")
                       .arg(o)
                       .arg(f.bytes()[o], 2, 16, QLatin1Char('0'))
                       .toUpper();
        }
    }
    return out.join(QLatin1Char(','));
}

} // namespace

// The table behind steps looks at the form once, after the last step, on a fresh form for each
// row. The other tests are separate because they start without a file or check the form and the
// file between steps.
class TestUndoRedo : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void noFile();
    void undoPastSaveAsksAtClosing();
    void saveAfterUndoWritesTheUndoneBytes();
};

// The changes column reads "page:offsets". Edits, undos and redos add their byte in order, and a
// byte back at its saved state drops out with all its entries. Typing 5 and 6, undoing both and
// redoing one logs 5,6,6,5,5; byte 6 is as saved, so "0:5,5,5," is left. Redoing 6 as well brings
// its entries back: "0:5,6,6,5,5,6,".
void TestUndoRedo::steps_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("differences"); // bytes that differ from the loaded document
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("highlighted"); // bytes of the page shown in black on yellow
    QTest::addColumn<int>("selected");
    // An editor reads "[text] at x,y" and its size. Hex cells lie at x = 54 + 18 * column, y = 1 +
    // 9 * row: byte 17 is column 1 of row 1, so 72,10. Character cells start at 360 and are 6
    // wide, so byte 9 is at 414,1.
    QTest::addColumn<QString>("hexEditor");
    QTest::addColumn<QString>("charEditor");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<bool>("changed");

    const QString hidden = QStringLiteral("hidden");

    // A selection of -1 means that no byte is selected; the two keys must not select one or open
    // an editor.
    QTest::newRow("nothing to undo or redo after loading") << Steps([](FakeForm& f) {
        undo(f);
        redo(f);
    }) << "" << 0 << "" << -1 << hidden << hidden << "window"
                                                           << "" << false;
    // Byte 5 is highlighted because it is still changed, byte 6 because the editor is on it; the
    // changes column tells the two apart.
    QTest::newRow("undo takes the last byte back; the editor opens on it")
        << Steps([](FakeForm& f) {
               type5and6(f);
               undo(f);
           })
        << "5=41" << 0 << "5,6" << 6 << "[06] at 162,1 15x9" << hidden << "hex"
        << "0:5," << true;
    QTest::newRow("two undos: back to the file as loaded, nothing changed")
        << Steps([](FakeForm& f) {
               type5and6(f);
               undo(f);
               undo(f);
           })
        << "" << 0 << "5" << 5 << "[05] at 144,1 15x9" << hidden << "hex"
        << "" << false;
    // The typed 3 replaces the first digit of 05 and gives 35, but nothing is committed, so the
    // bytes do not differ and the document counts as unchanged.
    QTest::newRow("a third undo finds nothing and leaves the editor") << Steps([](FakeForm& f) {
        type5and6(f);
        undo(f);
        undo(f);
        f.type(QStringLiteral("3"));
        undo(f);
    }) << "" << 0 << "5" << 5 << "[35] at 144,1 15x9" << hidden << "hex"
                                                                      << "" << false;
    QTest::newRow("redo does the first undone byte again") << Steps([](FakeForm& f) {
        type5and6(f);
        undo(f);
        undo(f);
        redo(f);
    }) << "5=41" << 0 << "5" << 5 << "[41] at 144,1 15x9" << hidden
                                                           << "hex"
                                                           << "0:5,5,5," << true;
    QTest::newRow("two redos: as typed, every change of the bytes listed")
        << Steps([](FakeForm& f) {
               type5and6(f);
               undo(f);
               undo(f);
               redo(f);
               redo(f);
           })
        << "5=41,6=42" << 0 << "5,6" << 6 << "[42] at 162,1 15x9" << hidden << "hex"
        << "0:5,6,6,5,5,6," << true;
    // The editor stays on byte 7, where typing left it; a redo that finds nothing must not move it
    // back to the last entry.
    QTest::newRow("nothing to redo after the last entry") << Steps([](FakeForm& f) {
        type5and6(f);
        redo(f);
    }) << "5=41,6=42" << 0 << "5,6,7" << 7 << "[07] at 180,1 15x9"
                                                          << hidden << "hex"
                                                          << "0:5,6," << true;
    // The undo leaves the editor on byte 6, so 99 goes there without another press. The redo must
    // then find nothing; if the old branch were kept, 0x42 would come back.
    QTest::newRow("a new entry after an undo drops the redo branch") << Steps([](FakeForm& f) {
        type5and6(f);
        undo(f);
        f.type(QStringLiteral("99"));
        redo(f);
    }) << "5=41,6=99" << 0 << "5,6,7" << 7 << "[07] at 180,1 15x9" << hidden
                                                                     << "hex"
                                                                     << "0:5,6,6,6," << true;
    // One key press does both: it discards the 3 typed on byte 7 and takes back the entry on byte
    // 6.
    QTest::newRow("a half-typed entry goes, then the undo") << Steps([](FakeForm& f) {
        type5and6(f);
        f.type(QStringLiteral("3"));
        undo(f);
    }) << "5=41" << 0 << "5,6" << 6 << "[06] at 162,1 15x9" << hidden
                                                            << "hex"
                                                            << "0:5," << true;
    // The opposite of the row above: the half-typed digit is dropped when there is an entry to
    // undo, and kept when there is none.
    QTest::newRow("with nothing to undo a half-typed entry stays") << Steps([](FakeForm& f) {
        f.pressHex(5);
        f.type(QStringLiteral("3"));
        undo(f);
    }) << "" << 0 << "5" << 5 << "[35] at 144,1 15x9" << hidden << "hex"
                                                                   << "" << false;
    // The history has to remember which editor made the entry, since a hex cell for byte 9 would
    // be just as valid. The restored 0x09 has no printable character and shows as a dot.
    QTest::newRow("an entry of the character editor comes back to it") << Steps([](FakeForm& f) {
        f.pressChar(9);
        f.type(QStringLiteral("x"));
        undo(f);
    }) << "" << 0 << "9" << 9 << hidden << "[.] at 414,1 6x9"
                                                                       << "char"
                                                                       << "" << false;
    QTest::newRow("and is done again there") << Steps([](FakeForm& f) {
        f.pressChar(9);
        f.type(QStringLiteral("x"));
        undo(f);
        redo(f);
    }) << "9=78" << 0 << "9" << 9 << hidden << "[x] at 414,1 6x9"
                                             << "char"
                                             << "0:9,9,9," << true;
    // The column has 16 cells of 6, so it ends before x = 457, where the press lands. The undo
    // opens the editor at 360,10, the cell of byte 16 itself, not at the place pressed.
    QTest::newRow("an entry typed right of the character column: undone in its byte's cell")
        << Steps([](FakeForm& f) {
               f.press(360 + 6 * 16 + 1, 3); // covers byte 16, the next row's first
               f.type(QStringLiteral("x"));
               undo(f);
           })
        << "" << 0 << "16" << 16 << hidden << "[.] at 360,10 6x9"
        << "char"
        << "" << false;
    // The press was in the character column but the entry undone was typed in hex, so the hex
    // editor is the one that opens.
    QTest::newRow("a Shift-click in the other column, then undo: both editors went")
        << Steps([](FakeForm& f) {
               type5and6(f);
               f.pressChar(20, kShiftMask);
               undo(f);
           })
        << "5=41" << 0 << "5,6" << 6 << "[06] at 162,1 15x9" << hidden << "hex"
        << "0:5," << true;
    // Byte 5 has no cell on page 2, so the page must turn before the editor can open.
    QTest::newRow("undo of a byte on another page turns to its page") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        f.scrollTo(2);
        undo(f);
    }) << "" << 0 << "5" << 5 << "[05] at 144,1 15x9" << hidden << "hex"
                                                                      << "" << false;
    // Bytes 9 and 10 of page 3 are 3 * 512 + 9 = 1545 and 1546. The redo has to bring back the
    // mark of 1545 too, which it did not touch itself.
    QTest::newRow("redo turns the page too, and its marks are drawn")
        << Steps([](FakeForm& f) {
               f.scrollTo(3);
               edit(f, 9, "AA");
               edit(f, 10, "BB");
               undo(f);
               f.scrollTo(0);
               redo(f);
           })
        << "1545=AA,1546=BB" << 3 << "1545,1546" << 1546 << "[BB] at 234,1 15x9" << hidden << "hex"
        << "3:1545,1546,1546,1546," << true;
    // Drawing a page again hides the editor but keeps the selection: byte 5 is still selected, yet
    // not highlighted, since the highlight then comes from the marks alone.
    QTest::newRow("undone bytes are plain when their page is drawn again")
        << Steps([](FakeForm& f) {
               type5and6(f);
               undo(f);
               undo(f);
               f.scrollTo(1);
               f.scrollTo(0);
           })
        << "" << 0 << "" << 5 << hidden << hidden << "bar"
        << "" << false;
    QTest::newRow("a redone byte is marked when its page is drawn again") << Steps([](FakeForm& f) {
        type5and6(f);
        undo(f);
        undo(f);
        redo(f);
        f.scrollTo(1);
        f.scrollTo(0);
    }) << "5=41" << 0 << "5" << 5 << hidden << hidden << "bar"
                                                                          << "0:5,5,5," << true;
    // Byte 20 was highlighted for being selected. When the undo moves the selection to byte 5,
    // byte 20 must be painted plain or two bytes would look selected.
    QTest::newRow("the byte selected before goes plain: it is not marked")
        << Steps([](FakeForm& f) {
               edit(f, 5, "41");
               f.pressHex(20);
               undo(f);
           })
        << "" << 0 << "5" << 5 << "[05] at 144,1 15x9" << hidden << "hex"
        << "" << false;
    // Byte 5 loses the selection but keeps its own unsaved edit, so painting it plain here would
    // be wrong. Byte 17 is back to 0x11 and highlighted for the editor alone.
    QTest::newRow("the byte selected before stays marked when it is") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        edit(f, 17, "42");
        f.pressHex(5);
        undo(f);
    }) << "5=41" << 0 << "5,17" << 17 << "[11] at 72,10 15x9" << hidden
                                                                      << "hex"
                                                                      << "0:5," << true;
    // The commit at byte 511 has no next cell on the page and may give the one message steps()
    // allows; a second one, from the undo, would fail the row.
    QTest::newRow("undo at the page's last byte: no message, the editor on it")
        << Steps([](FakeForm& f) {
               edit(f, 511, "ab");
               undo(f);
           })
        << "" << 0 << "511" << 511 << "[FF] at 324,280 15x9" << hidden << "hex"
        << "" << false;
    // Page 4 starts at 2048, so byte 251 of it is 2299, the last of 2300. The commit has no byte
    // to move on to, and the undo must still find the cell.
    QTest::newRow("undo of the file's last byte opens an editor on it again")
        << Steps([](FakeForm& f) {
               f.scrollTo(4);
               edit(f, 251, "00");
               undo(f);
           })
        << "" << 4 << "2299" << 2299 << "[FB] at 252,136 15x9" << hidden << "hex"
        << "" << false;
    // The file now holds 0x41 and the document 0x05. Nothing differs from the document as loaded,
    // yet the form must count as changed, because the last save is the measure.
    QTest::newRow("undo past a save: the byte is marked and the document changed")
        << Steps([](FakeForm& f) {
               edit(f, 5, "41");
               f.saveChanges();
               undo(f);
           })
        << "" << 0 << "5" << 5 << "[05] at 144,1 15x9" << hidden << "hex"
        << "0:5," << true;
    // The reverse case: byte 5 differs from the document as loaded but equals the file, so its
    // mark and the changed state both go.
    QTest::newRow("redo back to the save: unchanged again") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        f.saveChanges();
        undo(f);
        redo(f);
    }) << "5=41" << 0 << "5" << 5 << "[41] at 144,1 15x9" << hidden
                                                            << "hex"
                                                            << "" << false;
    QTest::newRow("undo past a save, page drawn again: still marked") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        f.saveChanges();
        undo(f);
        f.scrollTo(1);
        f.scrollTo(0);
    }) << "" << 0 << "5" << 5 << hidden << hidden << "bar"
                                                                      << "0:5," << true;
    // Byte 5 was written as 0x41 by Save As, so it is no longer marked. Undoing byte 17 makes that
    // byte alone differ from the new file.
    QTest::newRow("the history survives Save As") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        edit(f, 17, "42");
        saveAs(f, kPathOther);
        undo(f);
    }) << "5=41" << 0 << "17" << 17 << "[11] at 72,10 15x9"
                                                  << hidden << "hex"
                                                  << "0:17," << true;
    // The new entry drops the redo branch, and the saved state with it, so no undo or redo leads
    // back there. Byte 5 holds 0x05 against the file's 0x41 and must stay marked beside byte 40.
    QTest::newRow("a new entry after an undo past a save keeps the document changed")
        << Steps([](FakeForm& f) {
               edit(f, 5, "41");
               f.saveChanges();
               undo(f);
               f.pressHex(40);
               f.type(QStringLiteral("00"));
               f.scrollTo(1);
               f.scrollTo(0);
           })
        << "40=00" << 0 << "5,40" << 40 << hidden << hidden << "bar"
        << "0:5,40," << true;
    // The save comes first so that loading has no unsaved edit to ask about; steps() would fail on
    // that question. The file read back holds 0x41, and the undo must leave it.
    QTest::newRow("loading empties the history") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        f.saveChanges();
        f.form.picDisp_OLEDragDrop({kPath});
        undo(f);
    }) << "5=41" << 0 << "" << -1 << hidden << hidden
                                                 << "bar"
                                                 << "" << false;
}

void TestUndoRedo::steps() {
    QFETCH(Steps, steps);
    QFETCH(QString, differences);
    QFETCH(int, page);
    QFETCH(QString, highlighted);
    QFETCH(int, selected);
    QFETCH(QString, hexEditor);
    QFETCH(QString, charEditor);
    QFETCH(QString, focus);
    QFETCH(QString, changes);
    QFETCH(bool, changed);
    FakeForm f(document());
    steps(f);
    // The fetched column hides the function of the same name, hence the leading colons.
    QCOMPARE(::differences(f), differences);
    QCOMPARE(f.page(), page);
    QCOMPARE(f.highlighted(), highlighted);
    QCOMPARE(f.selected(), selected);
    QCOMPARE(f.hexEditor(), hexEditor);
    QCOMPARE(f.charEditor(), charEditor);
    QCOMPARE(f.focused(), focus);
    QCOMPARE(f.allChanges(), changes);
    QCOMPARE(f.changed(), changed);
    // The cells show the bytes, and nothing but the commits at the page's end spoke.
    QCOMPARE(f.firstWrongHexCell(), std::int64_t{-1});
    // A row whose steps raise another message, such as the question about saving, fails here with
    // its text.
    for (const QString& shown : f.messages()) {
        QCOMPARE(shown, kSelOffPage);
    }
    QVERIFY(f.messages().size() <= 1);
}

// Before a file is loaded there is nothing to take back, and nothing happens.
void TestUndoRedo::noFile() {
    FakeForm f;
    // Taken after the form is set up, so that an equal count below shows that neither key had the
    // page drawn again.
    const int clears = f.pic.clears();
    undo(f);
    redo(f);
    QCOMPARE(f.pic.clears(), clears);
    QCOMPARE(f.messages(), QStringList());
    QCOMPARE(f.hexEditor(), QStringLiteral("hidden"));
    QCOMPARE(f.charEditor(), QStringLiteral("hidden"));
    QCOMPARE(f.focused(), QStringLiteral("window"));
}

// An undo past a save makes the document differ from the file again: closing asks,
// and Yes writes the bytes as they are now.
void TestUndoRedo::undoPastSaveAsksAtClosing() {
    FakeForm f(document());
    edit(f, 5, "41");
    f.saveChanges();
    // With the edit saved, closing must stay silent. The form is still usable after unload, and
    // messages() keeps adding up, so later checks compare the whole list so far.
    f.window.unload();
    QCOMPARE(f.messages(), QStringList());
    undo(f);
    f.dialogs.answerMessages({kAnswerYes});
    f.window.unload();
    QCOMPARE(f.messages(), QStringList{kQuestion});
    // The Yes wrote the undone bytes, so the saved point has moved to before the entry. From here
    // the redo makes the document changed and the undo makes it unchanged, the other way round
    // from before this save.
    QCOMPARE(f.files.content.at(kPath), document());
    // Redo back to that save: nothing to ask.
    redo(f);
    QVERIFY(f.changed());
    undo(f);
    QVERIFY(!f.changed());
    f.window.unload();
    // Still the one question from the earlier closing: this unload added none.
    QCOMPARE(f.messages(), QStringList{kQuestion});
}

// What is written is the document as undo and redo left it.
void TestUndoRedo::saveAfterUndoWritesTheUndoneBytes() {
    FakeForm f(document());
    type5and6(f);
    undo(f);
    f.saveChanges();
    FileBytes expected = document();
    // Byte 6 stays as loaded, because its entry was undone before the save.
    expected[5] = 0x41;
    QCOMPARE(f.files.content.at(kPath), expected);
    QVERIFY(!f.changed());
    QCOMPARE(f.highlighted(), QString());
    // The save keeps the undone entry, so it can still be done again. Byte 5 is in the file by
    // now, which is why byte 6 alone is listed at the end.
    redo(f);
    expected[6] = 0x42;
    QCOMPARE(f.bytes(), expected);
    QVERIFY(f.changed());
    QCOMPARE(f.allChanges(), QStringLiteral("0:6,"));
}

QTEST_MAIN(TestUndoRedo)
#include "test_undo_redo.moc"
