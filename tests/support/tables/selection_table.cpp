// SPDX-License-Identifier: MIT
#include "selection_table.h"

#include <QTest>

namespace bl::tables {

namespace {

// The columns both tables share, and their checks: the selection, the editors, the
// highlight, the focus, the messages and menus shown. Selecting never changes the
// document, and the page shows it as it is.
void addSeenColumns() {
    // An offset in the file, not in the page: cell 3 of page 1 is 515. It is -1 while nothing is
    // selected.
    QTest::addColumn<int>("selected");
    // The editor's text in brackets, then its left, top, width and height. On row r and column c
    // the hex editor sits at 54 + 18 * c, 9 * r + 1, and the character editor at 360 + 6 * c with
    // the same top.
    QTest::addColumn<QString>("hexEditor");
    QTest::addColumn<QString>("charEditor");
    // File offsets joined by commas, empty when no byte is highlighted. It can list more bytes
    // than the one selected.
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("offPageMessages");
    QTest::addColumn<int>("menus");
}

// The names here must match those in addSeenColumns. A failed check returns from this helper only,
// so callers call it last and have nothing left to run on a failed form.
void seenAfterPresses(const FormUser& f) {
    QTEST(f.selected(), "selected");
    QTEST(f.hexEditor(), "hexEditor");
    QTEST(f.charEditor(), "charEditor");
    QTEST(f.highlighted(), "highlighted");
    QTEST(f.focused(), "focus");
    // QTEST needs the value's type to be that of the column, so the count is cast to int.
    QTEST(static_cast<int>(f.messages().count(kSelOffPage)), "offPageMessages");
    // All messages must be of this one kind; any other makes the two counts differ.
    QCOMPARE(f.messages().size(), f.messages().count(kSelOffPage));
    QTEST(f.menusShown(), "menus");
    QCOMPARE(f.bytes(), withA());
    QCOMPARE(f.allChanges(), QString());
    // -1 means that no hex cell differs from the document.
    QCOMPARE(f.firstWrongHexCell(), -1);
}

} // namespace

void onePressRows(World) {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("button");
    // The shared columns come after the test's own, and each row has to stream its values in that
    // same order.
    addSeenColumns();

    const QString hidden = QStringLiteral("hidden");
    QTest::newRow("hex cell of byte 5")
        << 145.0 << 3.0 << 1 << 5 << "[41] at 144,1 15x9" << hidden << "5"
        << "hex" << 0 << 0;
    QTest::newRow("character cell of byte 5")
        << 391.0 << 3.0 << 1 << 5 << hidden << "[A] at 390,1 6x9"
        << "5"
        << "char" << 0 << 0;
    // 53.4 rounds to 53, one short of the first hex cell at 54. With no earlier selection the
    // focus stays on the window.
    QTest::newRow("x 53.4: the offset text") << 53.4 << 3.0 << 1 << -1 << hidden << hidden << ""
                                             << "window" << 0 << 0;
    QTest::newRow("x 53.5 rounds to the first hex cell")
        << 53.5 << 3.0 << 1 << 0 << "[00] at 54,1 15x9" << hidden << "0"
        << "hex" << 0 << 0;
    QTest::newRow("x 71.9 rounds into hex cell 1")
        << 71.9 << 3.0 << 1 << 1 << "[01] at 72,1 15x9" << hidden << "1"
        << "hex" << 0 << 0;
    // Halves round to the even number, so 340.5 becomes 340, the last x that still belongs to cell
    // 15, whereas 53.5 goes up to 54.
    QTest::newRow("x 340.5: the space after hex cell 15")
        << 340.5 << 3.0 << 1 << 15 << "[0F] at 324,1 15x9" << hidden << "15"
        << "hex" << 0 << 0;
    // Cell 15 would reach to 341 if it were 18 wide like the others, but the hex column already
    // ends at 340.
    QTest::newRow("x 341: the gap between the columns")
        << 341.0 << 3.0 << 1 << -1 << hidden << hidden << ""
        << "window" << 0 << 0;
    QTest::newRow("x 359.4: the gap between the columns")
        << 359.4 << 3.0 << 1 << -1 << hidden << hidden << ""
        << "window" << 0 << 0;
    // 359.5 rounds up to the even 360, where the character column begins; 359.4 becomes 359 and
    // stays in the gap.
    QTest::newRow("x 359.5 rounds to the first character cell")
        << 359.5 << 3.0 << 1 << 0 << hidden << "[.] at 360,1 6x9"
        << "0"
        << "char" << 0 << 0;
    QTest::newRow("x 455: character cell 15")
        << 455.0 << 3.0 << 1 << 15 << hidden << "[.] at 450,1 6x9"
        << "15"
        << "char" << 0 << 0;
    // Character column 16 of row 0 is byte 0 of row 1; the editor goes where the press was.
    QTest::newRow("x 456: right of the character column")
        << 456.0 << 3.0 << 1 << 16 << hidden << "[.] at 456,1 6x9"
        << "16"
        << "char" << 0 << 0;
    // 8.5 rounds to the even 8, the last y of row 0, while 8.6 becomes 9 and opens row 1, so the
    // same x selects byte 21 instead of 5.
    QTest::newRow("y 8.5 rounds into row 0")
        << 145.0 << 8.5 << 1 << 5 << "[41] at 144,1 15x9" << hidden << "5"
        << "hex" << 0 << 0;
    QTest::newRow("y 8.6 rounds into row 1")
        << 145.0 << 8.6 << 1 << 21 << "[15] at 144,10 15x9" << hidden << "21"
        << "hex" << 0 << 0;
    // 282 / 9 is row 31 and (325 - 54) / 18 is column 15: 31 * 16 + 15 = 511.
    QTest::newRow("last byte of the page")
        << 325.0 << 282.0 << 1 << 511 << "[FF] at 324,280 15x9" << hidden << "511"
        << "hex" << 0 << 0;
    // The drawing area ends at row 32's top: a press below it lands on the surface's
    // frame and is no press on the dump.
    QTest::newRow("below the rows, hex column")
        << 145.0 << 288.0 << 1 << -1 << hidden << hidden << ""
        << "window" << 0 << 0;
    QTest::newRow("below the rows, character column")
        << 391.0 << 288.0 << 1 << -1 << hidden << hidden << ""
        << "window" << 0 << 0;
    // A button other than the left one shows a menu and selects nothing, on a byte as well as in
    // the gap.
    QTest::newRow("right button on a byte") << 145.0 << 3.0 << 2 << -1 << hidden << hidden << ""
                                            << "window" << 0 << 1;
    QTest::newRow("middle button on a byte") << 145.0 << 3.0 << 4 << -1 << hidden << hidden << ""
                                             << "window" << 0 << 1;
    QTest::newRow("right button in the gap") << 350.0 << 3.0 << 2 << -1 << hidden << hidden << ""
                                             << "window" << 0 << 1;
}

void onePress(const OpenForm& open) {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, button);
    const std::unique_ptr<FormUser> form = open(withA());
    FormUser& f = *form;
    f.press(x, y, button);
    seenAfterPresses(f);
}

void pressSequencesRows(World) {
    // The steps run on a form opened for the row; page is the page expected after them, not the
    // one to start on.
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("page");
    addSeenColumns();

    const QString hidden = QStringLiteral("hidden");
    QTest::newRow("a plain press moves the selection") << Steps([](FormUser& f) {
        f.pressHex(5);
        f.pressHex(20);
    }) << 0 << 20 << "[14] at 126,10 15x9" << hidden << "20"
                                                       << "hex" << 0 << 0;
    // A plain press clears only the byte selected last. 77 loses its highlight, but 3 and 40, kept
    // by the Shift presses after them, stay beside 100.
    QTest::newRow("three Shift presses, then a plain one") << Steps([](FormUser& f) {
        f.pressHex(3, kShiftMask);
        f.pressHex(40, kShiftMask);
        f.pressHex(77, kShiftMask);
        f.pressHex(100);
    }) << 0 << 100 << "[64] at 126,55 15x9" << hidden << "3,40,100"
                                                           << "hex" << 0 << 0;
    QTest::newRow("Ctrl and Alt keep the old highlight as Shift does") << Steps([](FormUser& f) {
        f.pressHex(3);
        f.pressHex(40, kCtrlMask);
        f.pressHex(77, kAltMask);
    }) << 0 << 77 << "[4D] at 288,37 15x9" << hidden << "3,40,77"
                                                                       << "hex" << 0 << 0;
    // The highlight and the editor go, yet byte 5 stays selected, and the focus passes from the
    // editor to the scroll bar.
    QTest::newRow("a plain press in the gap: old byte plain, editor gone")
        << Steps([](FormUser& f) {
               f.pressHex(5);
               f.press(350, 3);
           })
        << 0 << 5 << hidden << hidden << ""
        << "bar" << 0 << 0;
    QTest::newRow("a plain press on the offset text") << Steps([](FormUser& f) {
        f.pressHex(5);
        f.press(20, 3);
    }) << 0 << 5 << hidden << hidden << ""
                                                      << "bar" << 0 << 0;
    // With Shift held, a press that hits no byte keeps the highlight, the editor and the focus
    // too.
    QTest::newRow("a Shift press in the gap changes nothing") << Steps([](FormUser& f) {
        f.pressHex(5);
        f.press(350, 3, kLeftButton, kShiftMask);
    }) << 0 << 5 << "[41] at 144,1 15x9" << hidden << "5"
                                                              << "hex" << 0 << 0;
    QTest::newRow("a Shift press on the offset text changes nothing") << Steps([](FormUser& f) {
        f.pressHex(5);
        f.press(20, 3, kLeftButton, kShiftMask);
    }) << 0 << 5 << "[41] at 144,1 15x9" << hidden << "5"
                                                                      << "hex" << 0 << 0;
    // Shift leaves the hex editor on byte 5 while the character editor opens on 20, which becomes
    // the selection and takes the focus.
    QTest::newRow("a Shift press in the other column: both editors") << Steps([](FormUser& f) {
        f.pressHex(5);
        f.pressChar(20, kShiftMask);
    }) << 0 << 20 << "[41] at 144,1 15x9"
                                                                     << "[.] at 384,10 6x9"
                                                                     << "5,20"
                                                                     << "char" << 0 << 0;
    QTest::newRow("the right and middle buttons leave the selection alone")
        << Steps([](FormUser& f) {
               f.pressHex(5);
               // 54 + 18 * 9 + 1 = 217 lies in hex cell 9, so these presses hit a byte other than
               // the selected one. Each shows a menu, hence the 2.
               f.press(54 + 18 * 9 + 1, 3, kRightButton);
               f.press(54 + 18 * 9 + 1, 3, kMiddleButton);
           })
        << 0 << 5 << "[41] at 144,1 15x9" << hidden << "5"
        << "hex" << 0 << 2;
    // The lone 6 never reaches the document: the editor reads 41 again and the bytes are still
    // those of withA().
    QTest::newRow("pressing the byte again drops a half-typed entry") << Steps([](FormUser& f) {
        f.pressHex(5);
        f.type(QStringLiteral("6"));
        f.pressHex(5);
    }) << 0 << 5 << "[41] at 144,1 15x9" << hidden << "5"
                                                                      << "hex" << 0 << 0;
    // Byte 5 lies before page 1, and no message comes for it. The new selection is 512 + 3 = 515.
    QTest::newRow("after paging on, the old byte is not repainted") << Steps([](FormUser& f) {
        f.pressHex(5);
        f.scrollTo(1);
        f.pressHex(3);
    }) << 1 << 515 << "[03] at 108,1 15x9" << hidden << "515"
                                                                    << "hex" << 0 << 0;
    // Here the old byte, 515, lies beyond page 0, which ends at 511. Clearing its highlight fails
    // with one message, and byte 20 is selected all the same.
    QTest::newRow("after paging back, the old byte has no place: the message once")
        << Steps([](FormUser& f) {
               f.scrollTo(1);
               f.pressHex(3);
               f.scrollTo(0);
               f.pressHex(20);
           })
        << 0 << 20 << "[14] at 126,10 15x9" << hidden << "20"
        << "hex" << 1 << 0;
    // The file has 600 bytes, so page 1 holds 88 of them and cell 87 is 512 + 87 = 599.
    QTest::newRow("the file's last byte") << Steps([](FormUser& f) {
        f.scrollTo(1);
        f.pressHex(87);
    }) << 1 << 599 << "[57] at 180,46 15x9"
                                          << hidden << "599"
                                          << "hex" << 0 << 0;
    // Cell 88 would be byte 600. Unlike a press in the gap, which keeps the old selection, this
    // one resets it to -1 and clears the highlight of 515.
    QTest::newRow("past the file's end: nothing selected") << Steps([](FormUser& f) {
        f.scrollTo(1);
        f.pressHex(3);
        f.pressHex(88);
    }) << 1 << -1 << hidden << hidden << ""
                                                           << "bar" << 0 << 0;
    // Shift saves only the highlight: the selection is still reset and the character editor still
    // hidden.
    QTest::newRow("past the file's end with Shift: the old highlight stays")
        << Steps([](FormUser& f) {
               f.scrollTo(1);
               f.pressChar(3);
               f.pressHex(88, kShiftMask);
           })
        << 1 << -1 << hidden << hidden << "515"
        << "bar" << 0 << 0;
}

void pressSequences(const OpenForm& open) {
    QFETCH(Steps, steps);
    const std::unique_ptr<FormUser> form = open(withA());
    FormUser& f = *form;
    steps(f);
    // Checked before the shared columns, since the same cell stands for another offset on another
    // page.
    QTEST(f.page(), "page");
    seenAfterPresses(f);
}

void noFileLoadedRows(World) {
    QTest::addColumn<int>("button");
    QTest::newRow("left") << kLeftButton;
    QTest::newRow("right") << kRightButton;
    QTest::newRow("middle") << kMiddleButton;
}

void noFileLoaded(const OpenForm& open) {
    QFETCH(int, button);
    // std::nullopt opens the form with no file in it.
    const std::unique_ptr<FormUser> form = open(std::nullopt);
    FormUser& f = *form;
    // Taken before the presses, so that the comparison below shows anything they drew.
    const QByteArray before = f.surfaceLook();
    f.pressHex(5);
    // Both points lie on byte 5 once a file is loaded, first in the hex and then in the character
    // column, the second time with Shift.
    f.press(145, 3, button);
    f.press(391, 3, button, kShiftMask);
    // On a loaded file the right and middle buttons would each have shown a menu by now.
    QCOMPARE(f.menusShown(), 0);
    QCOMPARE(f.hexEditor(), QStringLiteral("hidden"));
    QCOMPARE(f.charEditor(), QStringLiteral("hidden"));
    QVERIFY(f.surfaceLook() == before);
    QCOMPARE(f.selected(), -1);
    QVERIFY(f.messages().isEmpty());
}

} // namespace bl::tables
