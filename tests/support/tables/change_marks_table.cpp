// SPDX-License-Identifier: MIT
#include "change_marks_table.h"

#include "text_box.h"

#include <QTest>

namespace bl::tables {

namespace {

// The window's save, undo and redo keys, and the control codes they type.
constexpr int kKeyS = 'S';
constexpr int kKeyY = 'Y';
constexpr int kKeyZ = 'Z';
// Ctrl with a letter types the low five bits of its code: S is 0x53, which gives 0x13, and
// likewise Y gives 0x19 and Z 0x1A.
constexpr int kCtrlS = 0x13;
constexpr int kCtrlY = 0x19;
constexpr int kCtrlZ = 0x1A;

// Five pages, the last of 252 bytes.
FileBytes document() {
    // 4 * 512 = 2048 bytes fill pages 0 to 3; the rest is page 4.
    return counting(2300);
}

// Two hex digits typed over a byte of the page shown.
void edit(FormUser& f, int onPage, const char* digits) {
    // onPage counts from the start of the page shown: 10 on page 3 is offset 3 * 512 + 10 = 1546.
    // Afterwards the next byte is selected, here 1547.
    f.pressHex(onPage);
    f.type(QString::fromLatin1(digits));
}

// Offsets 5, 17 and 5 edited on page 0, in this order.
void edit5and17and5(FormUser& f) {
    edit(f, 5, "41");
    edit(f, 17, "42");
    edit(f, 5, "43");
}

} // namespace

void changeMarksRows(World) {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("changes");

    QTest::newRow("just loaded: no marks") << Steps([](FormUser&) {}) << 0 << "" << -1 << "";
    // Bytes 5 and 17 are marked as edited; 6 is highlighted only because the editor moved onto it
    // after the last entry.
    QTest::newRow("5, 17, 5 marked as they are typed")
        << Steps(edit5and17and5) << 0 << "5,6,17" << 6 << "0:5,17,5,";
    // Drawing the page again selects the byte listed last for it, here 5, in place of 6, which
    // loses its highlight since it was never edited.
    QTest::newRow("5, 17, 5: away and back, both marked, 5 selected") << Steps([](FormUser& f) {
        edit5and17and5(f);
        f.scrollTo(1);
        f.scrollTo(0);
    }) << 0 << "5,17" << 5 << "0:5,17,5,";
    QTest::newRow("the page away is plain and the selection stays") << Steps([](FormUser& f) {
        edit5and17and5(f);
        f.scrollTo(1);
    }) << 1 << "" << 6 << "0:5,17,5,";
    QTest::newRow("edits in the character column are marked too") << Steps([](FormUser& f) {
        f.pressChar(9);
        f.type(QStringLiteral("xy"));
        f.scrollTo(2);
        f.scrollTo(0);
    }) << 0 << "9,10" << 10 << "0:9,10,";
    // Page 2 has no entry to select, so 1547 stays selected although it is not on the page.
    QTest::newRow("edits on page 3 leave page 2 plain") << Steps([](FormUser& f) {
        f.scrollTo(3);
        edit(f, 10, "AA");
        f.scrollTo(2);
    }) << 2 << "" << 1547 << "3:1546,";
    QTest::newRow("edits on page 3 come back with page 3") << Steps([](FormUser& f) {
        f.scrollTo(3);
        edit(f, 10, "AA");
        f.scrollTo(2);
        f.scrollTo(3);
    }) << 3 << "1546" << 1546 << "3:1546,";
    // 4 * 512 + 20 = 2068. The list is grouped by page, and only page 4's own entry is marked and
    // selected.
    QTest::newRow("each page shows its own marks") << Steps([](FormUser& f) {
        edit(f, 5, "00");
        f.scrollTo(3);
        edit(f, 10, "00");
        f.scrollTo(4);
        edit(f, 20, "00");
        f.scrollTo(0);
        f.scrollTo(4);
    }) << 4 << "2068" << 2068 << "0:5, 3:1546, 4:2068,";
    QTest::newRow("an offset of four digits is listed without a separator")
        << Steps([](FormUser& f) {
               f.scrollTo(2);
               edit(f, 6, "01");
           })
        << 2 << "1030,1031" << 1031 << "2:1030,";
    QTest::newRow("the page keys away and back") << Steps([](FormUser& f) {
        edit(f, 5, "41");
        f.key(kKeyPageDown); // in the hex editor, now on byte 6
        f.key(kKeyPageUp);   // on the scroll bar, which took the focus
    }) << 0 << "5" << 5 << "0:5,";
    QTest::newRow("a plain press leaves the byte listed last marked") << Steps([](FormUser& f) {
        edit5and17and5(f);
        f.scrollTo(1);
        f.scrollTo(0);
        f.pressHex(40);
    }) << 0 << "5,17,40" << 40 << "0:5,17,5,";
    // The byte selected before a plain press is painted as the page shows it: marked
    // while it differs from the file as saved, plain otherwise.
    QTest::newRow("an edited byte pressed and left stays marked") << Steps([](FormUser& f) {
        edit(f, 5, "41");
        f.pressHex(5);
        f.pressHex(0x40);
    }) << 0 << "5,64" << 64 << "0:5,";
    QTest::newRow("an edited byte pressed in the character column and left stays marked")
        << Steps([](FormUser& f) {
               f.pressChar(5);
               f.type(QStringLiteral("x"));
               f.pressChar(5);
               f.pressChar(0x40);
           })
        << 0 << "5,64" << 64 << "0:5,";
    // The save writes AB and empties the list. The undo is then itself a change against the file,
    // so 0 is listed again. 0x12C is place 300.
    QTest::newRow("undone past a save, then a press elsewhere: still marked")
        << Steps([](FormUser& f) {
               edit(f, 0, "ab");
               f.key(kKeyS, kCtrlMask, kCtrlS);
               f.key(kKeyZ, kCtrlMask, kCtrlZ); // byte 0 differs from the file again
               f.pressHex(0x12C);
           })
        << 0 << "0,300" << 300 << "0:0,";
    // The edit, the undo and the redo each have an entry, hence three times 5.
    QTest::newRow("redone, then a press elsewhere: still marked") << Steps([](FormUser& f) {
        edit(f, 5, "41");
        f.key(kKeyZ, kCtrlMask, kCtrlZ);
        f.key(kKeyY, kCtrlMask, kCtrlY);
        f.pressHex(0x40);
    }) << 0 << "5,64" << 64 << "0:5,5,5,";
    // The undo brings back the byte the file holds, so the document counts as unchanged: the list
    // is empty, and 5 has no mark to keep.
    QTest::newRow("undone to the saved byte, then a press elsewhere: plain")
        << Steps([](FormUser& f) {
               edit(f, 5, "41");
               f.key(kKeyZ, kCtrlMask, kCtrlZ);
               f.pressHex(0x40);
           })
        << 0 << "64" << 64 << "";
    // Byte 40 was pressed, not edited, so it is highlighted only until the page is drawn again; 5,
    // listed last, is selected in its place.
    QTest::newRow("drawing the page again marks it again") << Steps([](FormUser& f) {
        edit5and17and5(f);
        f.scrollTo(1);
        f.scrollTo(0);
        f.pressHex(40);
        f.scrollTo(1);
        f.scrollTo(0);
    }) << 0 << "5,17" << 5 << "0:5,17,5,";
    // The selection 1547 survives the save but is no longer highlighted, and the entries of both
    // pages leave the list.
    QTest::newRow("a save clears every mark") << Steps([](FormUser& f) {
        edit(f, 5, "41");
        f.scrollTo(3);
        edit(f, 10, "AA");
        f.saveChanges();
    }) << 3 << "" << 1547 << "";
    QTest::newRow("after a save other pages are plain too") << Steps([](FormUser& f) {
        edit(f, 5, "41");
        f.scrollTo(3);
        edit(f, 10, "AA");
        f.saveChanges();
        f.scrollTo(0);
    }) << 0 << "" << 1547 << "";
    // Byte 5 is part of the saved file now, so only 7 is listed, marked and selected.
    QTest::newRow("after a save the next edit is marked") << Steps([](FormUser& f) {
        edit(f, 5, "41");
        f.saveChanges();
        edit(f, 7, "77");
        f.scrollTo(1);
        f.scrollTo(0);
    }) << 0 << "7" << 7 << "0:7,";
}

void changeMarks(const OpenForm& open) {
    QFETCH(Steps, steps);
    QFETCH(QString, changes);
    const std::unique_ptr<FormUser> form = open(document());
    FormUser& f = *form;
    steps(f);
    QTEST(f.page(), "page");
    QTEST(f.highlighted(), "highlighted");
    QTEST(f.selected(), "selected");
    QCOMPARE(f.allChanges(), changes);
    QCOMPARE(f.changed(), !changes.isEmpty());
    // The page shows the bytes as they are now, marked or not.
    QCOMPARE(f.firstWrongHexCell(), -1);
    QVERIFY(f.messages().isEmpty());
    // A document not changed is the file on disk: each save wrote what is in memory.
    if (!f.changed()) {
        // Holds for a document never edited, one just saved and one undone to its saved bytes;
        // after further edits disk and memory differ.
        QCOMPARE(f.onDisk(), f.bytes());
    }
}

} // namespace bl::tables
