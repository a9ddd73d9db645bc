// SPDX-License-Identifier: MIT
// Edited bytes stay marked, on the form over the in-memory controls: each commit is
// listed for the page shown, every drawing of a page paints its listed bytes black on
// yellow again (and selects the one listed last), other pages stay plain, a byte left
// by a press is painted as the page shows it, and a save clears every mark.
#include "fake_form.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

namespace {

constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
// The window's save, undo and redo keys, and the control codes they type.
constexpr int kKeyS = 'S';
constexpr int kKeyY = 'Y';
constexpr int kKeyZ = 'Z';
constexpr int kCtrlS = 0x13;
constexpr int kCtrlY = 0x19;
constexpr int kCtrlZ = 0x1A;

// Five pages, the last of 252 bytes.
FileBytes document() {
    return counting(2300);
}

// Two hex digits typed over a byte of the page shown.
void edit(FakeForm& f, int onPage, const char* digits) {
    f.pressHex(onPage);
    f.type(QString::fromLatin1(digits));
}

// Offsets 5, 17 and 5 edited on page 0, in this order.
void edit5and17and5(FakeForm& f) {
    edit(f, 5, "41");
    edit(f, 17, "42");
    edit(f, 5, "43");
}

} // namespace

class TestChangeMarks : public QObject {
    Q_OBJECT
private slots:
    void marks_data();
    void marks();
};

void TestChangeMarks::marks_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("changes");

    QTest::newRow("just loaded: no marks") << Steps([](FakeForm&) {}) << 0 << "" << -1 << "";
    QTest::newRow("5, 17, 5 marked as they are typed")
        << Steps(edit5and17and5) << 0 << "5,6,17" << 6 << "0:5,17,5,";
    QTest::newRow("5, 17, 5: away and back, both marked, 5 selected") << Steps([](FakeForm& f) {
        edit5and17and5(f);
        f.scrollTo(1);
        f.scrollTo(0);
    }) << 0 << "5,17" << 5 << "0:5,17,5,";
    QTest::newRow("the page away is plain and the selection stays") << Steps([](FakeForm& f) {
        edit5and17and5(f);
        f.scrollTo(1);
    }) << 1 << "" << 6 << "0:5,17,5,";
    QTest::newRow("edits in the character column are marked too") << Steps([](FakeForm& f) {
        f.pressChar(9);
        f.type(QStringLiteral("xy"));
        f.scrollTo(2);
        f.scrollTo(0);
    }) << 0 << "9,10" << 10 << "0:9,10,";
    QTest::newRow("edits on page 3 leave page 2 plain") << Steps([](FakeForm& f) {
        f.scrollTo(3);
        edit(f, 10, "AA");
        f.scrollTo(2);
    }) << 2 << "" << 1547 << "3:1546,";
    QTest::newRow("edits on page 3 come back with page 3") << Steps([](FakeForm& f) {
        f.scrollTo(3);
        edit(f, 10, "AA");
        f.scrollTo(2);
        f.scrollTo(3);
    }) << 3 << "1546" << 1546 << "3:1546,";
    QTest::newRow("each page shows its own marks") << Steps([](FakeForm& f) {
        edit(f, 5, "00");
        f.scrollTo(3);
        edit(f, 10, "00");
        f.scrollTo(4);
        edit(f, 20, "00");
        f.scrollTo(0);
        f.scrollTo(4);
    }) << 4 << "2068" << 2068 << "0:5, 3:1546, 4:2068,";
    QTest::newRow("an offset of four digits is listed without a separator")
        << Steps([](FakeForm& f) {
               f.scrollTo(2);
               edit(f, 6, "01");
           })
        << 2 << "1030,1031" << 1031 << "2:1030,";
    QTest::newRow("the page keys away and back") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        f.key(kPageDown); // in the hex editor, now on byte 6
        f.key(kPageUp);   // on the scroll bar, which took the focus
    }) << 0 << "5" << 5 << "0:5,";
    QTest::newRow("a plain press leaves the byte listed last marked") << Steps([](FakeForm& f) {
        edit5and17and5(f);
        f.scrollTo(1);
        f.scrollTo(0);
        f.pressHex(40);
    }) << 0 << "5,17,40" << 40 << "0:5,17,5,";
    // The byte selected before a plain press is painted as the page shows it: marked
    // while it differs from the file as saved, plain otherwise.
    QTest::newRow("an edited byte pressed and left stays marked") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        f.pressHex(5);
        f.pressHex(0x40);
    }) << 0 << "5,64" << 64 << "0:5,";
    QTest::newRow("an edited byte pressed in the character column and left stays marked")
        << Steps([](FakeForm& f) {
               f.pressChar(5);
               f.type(QStringLiteral("x"));
               f.pressChar(5);
               f.pressChar(0x40);
           })
        << 0 << "5,64" << 64 << "0:5,";
    QTest::newRow("undone past a save, then a press elsewhere: still marked")
        << Steps([](FakeForm& f) {
               edit(f, 0, "ab");
               f.key(kKeyS, kCtrlMask, kCtrlS);
               f.key(kKeyZ, kCtrlMask, kCtrlZ); // byte 0 differs from the file again
               f.pressHex(0x12C);
           })
        << 0 << "0,300" << 300 << "0:0,";
    QTest::newRow("redone, then a press elsewhere: still marked") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        f.key(kKeyZ, kCtrlMask, kCtrlZ);
        f.key(kKeyY, kCtrlMask, kCtrlY);
        f.pressHex(0x40);
    }) << 0 << "5,64" << 64 << "0:5,5,5,";
    QTest::newRow("undone to the saved byte, then a press elsewhere: plain")
        << Steps([](FakeForm& f) {
               edit(f, 5, "41");
               f.key(kKeyZ, kCtrlMask, kCtrlZ);
               f.pressHex(0x40);
           })
        << 0 << "64" << 64 << "";
    QTest::newRow("drawing the page again marks it again") << Steps([](FakeForm& f) {
        edit5and17and5(f);
        f.scrollTo(1);
        f.scrollTo(0);
        f.pressHex(40);
        f.scrollTo(1);
        f.scrollTo(0);
    }) << 0 << "5,17" << 5 << "0:5,17,5,";
    QTest::newRow("a save clears every mark") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        f.scrollTo(3);
        edit(f, 10, "AA");
        f.saveChanges();
    }) << 3 << "" << 1547 << "";
    QTest::newRow("after a save other pages are plain too") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        f.scrollTo(3);
        edit(f, 10, "AA");
        f.saveChanges();
        f.scrollTo(0);
    }) << 0 << "" << 1547 << "";
    QTest::newRow("after a save the next edit is marked") << Steps([](FakeForm& f) {
        edit(f, 5, "41");
        f.saveChanges();
        edit(f, 7, "77");
        f.scrollTo(1);
        f.scrollTo(0);
    }) << 0 << "7" << 7 << "0:7,";
}

void TestChangeMarks::marks() {
    QFETCH(Steps, steps);
    QFETCH(QString, changes);
    FakeForm f(document());
    steps(f);
    QTEST(f.page(), "page");
    QTEST(f.highlighted(), "highlighted");
    QTEST(f.selected(), "selected");
    QCOMPARE(f.allChanges(), changes);
    QCOMPARE(f.changed(), !changes.isEmpty());
    // The page shows the bytes as they are now, marked or not.
    QCOMPARE(f.firstWrongHexCell(), -1);
    QVERIFY(f.messages().isEmpty());
    // Every save wrote the bytes as they were then; the last one what is in memory now.
    if (!f.files.writes.empty() && !f.changed()) {
        QCOMPARE(f.files.writes.back().path, kPath);
        QCOMPARE(f.files.writes.back().bytes, f.bytes());
        QVERIFY(f.bytes() != document());
    }
}

QTEST_GUILESS_MAIN(TestChangeMarks)
#include "test_change_marks.moc"
