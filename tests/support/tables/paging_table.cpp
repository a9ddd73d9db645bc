// SPDX-License-Identifier: MIT
#include "paging_table.h"

#include "keys.h"
#include "text_box.h"

#include <QTest>

namespace bl::tables {

namespace {

// Five pages, the last of 252 bytes. Every row of page p holds 16p, 16p + 1, ...
// 16p + 15, so each page reads differently.
FileBytes fivePages() {
    // Four full pages make 2048 bytes, which leaves 252 for page 4.
    FileBytes b(2300);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Byte 1029 is on page 2, sixth in its row: 16 * 2 + 5 = 37, or 25 in hex. With five pages
        // the highest value is 4F, so the cast loses nothing.
        b[i] = static_cast<std::uint8_t>(16 * (i / 512) + i % 16);
    }
    return b;
}

// The page is turned first because the press counts from the start of the page shown. Position 5
// is also the one pageTurns expects to be highlighted while an editor is open, so a row that ends
// with an editor elsewhere would fail there.
Steps hexEditorOn(int page) {
    return [page](FormUser& f) {
        f.scrollTo(page);
        f.pressHex(5);
    };
}

// Both steps are copied into the result, so temporaries can be passed and calls can be nested for
// three steps or more.
Steps then(Steps first, Steps second) {
    return [first, second](FormUser& f) {
        first(f);
        second(f);
    };
}

// Each key goes to whatever has the focus at that moment, so two keys in one list can reach
// different controls when the first one moves the focus.
Steps keys(std::initializer_list<int> codes, int shift = 0) {
    const std::vector<int> list(codes);
    return [list, shift](FormUser& f) {
        for (const int code : list) {
            f.key(code, shift);
        }
    };
}

} // namespace

// The columns are fetched by name in pageTurns, so the names and types here must agree with it.
// `rows` is the number of rows with text, and `lastRow` is the last of those, not always row 31.
void pageTurnsRows(World) {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("lastRow");
    QTest::addColumn<QString>("hexEditor");
    QTest::addColumn<QString>("charEditor");
    QTest::addColumn<QString>("focus");

    const QString hidden = QStringLiteral("hidden");
    const QString page0First = QStringLiteral(
        "000000   00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F    ................");
    // Row 31 starts at byte 31 * 16 = 496, which is 1F0 in hex.
    const QString page0Last = QStringLiteral(
        "0001F0   00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F    ................");
    const QString page1First = QStringLiteral(
        "000200   10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F    ................");
    const QString page1Last = QStringLiteral(
        "0003F0   10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F    ................");
    // The first character is a dot although byte 20 is a space in ASCII: the dump shows it like
    // the control bytes of pages 0 and 1.
    const QString page2First = QStringLiteral(
        "000400   20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F    .!\"#$%&'()*+,-./");
    const QString page2Last = QStringLiteral(
        "0005F0   20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F    .!\"#$%&'()*+,-./");
    const QString page3First = QStringLiteral(
        "000600   30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F    0123456789:;<=>?");
    const QString page3Last = QStringLiteral(
        "0007F0   30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F    0123456789:;<=>?");
    const QString page4First = QStringLiteral(
        "000800   40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F    @ABCDEFGHIJKLMNO");
    // The last line holds 12 bytes; its characters still start in column 60.
    const QString page4Last =
        QStringLiteral("0008F0   40 41 42 43 44 45 46 47 48 49 4A 4B                @ABCDEFGHIJK");

    // The lambda is wrapped in Steps because Qt checks the type of each value against its column,
    // and a bare lambda has a type of its own.
    QTest::newRow("as loaded") << Steps([](FormUser&) {}) << 0 << 32 << page0First << page0Last
                               << hidden << hidden << "window";
    QTest::newRow("the scroll bar to page 3")
        << Steps([](FormUser& f) { f.scrollTo(3); }) << 3 << 32 << page3First << page3Last << hidden
        << hidden << "window";
    // 252 bytes fill 15 rows and 12 bytes of another, so 16 rows show text. The rows below them
    // must be blank, with nothing left of the page before.
    QTest::newRow("the scroll bar to the last page, which is short")
        << Steps([](FormUser& f) { f.scrollTo(4); }) << 4 << 16 << page4First << page4Last << hidden
        << hidden << "window";
    QTest::newRow("the scroll bar back to page 0") << Steps([](FormUser& f) {
        f.scrollTo(4);
        f.scrollTo(0);
    }) << 0 << 32 << page0First << page0Last << hidden
                                                   << hidden << "window";
    // The editor that is taken away had the focus, which passes to the bar. In the rows above no
    // editor was open and the focus stays with the window.
    QTest::newRow("the scroll bar takes the hex editor away")
        << then(hexEditorOn(0), [](FormUser& f) { f.scrollTo(1); }) << 1 << 32 << page1First
        << page1Last << hidden << hidden << "bar";
    QTest::newRow("the scroll bar takes the character editor away") << Steps([](FormUser& f) {
        f.pressChar(5);
        f.scrollTo(1);
    }) << 1 << 32 << page1First << page1Last << hidden << hidden << "bar";
    // The second press holds Shift so that the hex editor stays open beside the character editor;
    // the turn then has two editors to close.
    QTest::newRow("the scroll bar takes both editors away") << Steps([](FormUser& f) {
        f.pressHex(5);
        f.pressChar(20, kShiftMask);
        f.scrollTo(2);
    }) << 2 << 32 << page2First << page2Last << hidden << hidden
                                                            << "bar";
    // No page is turned, so the editor keeps its place and the focus. Position 5 puts it at x = 54
    // + 18 * 5 = 144.
    QTest::newRow("the scroll bar set to the page shown changes nothing")
        << then(hexEditorOn(0), [](FormUser& f) { f.scrollTo(0); }) << 0 << 32 << page0First
        << page0Last << "[05] at 144,1 15x9" << hidden << "hex";
    QTest::newRow("Page Down in the hex editor on page 2")
        << then(hexEditorOn(2), keys({kKeyPageDown})) << 3 << 32 << page3First << page3Last
        << hidden << hidden << "bar";
    QTest::newRow("Page Up in the hex editor on page 2")
        << then(hexEditorOn(2), keys({kKeyPageUp})) << 1 << 32 << page1First << page1Last << hidden
        << hidden << "bar";
    QTest::newRow("Page Up on page 0 does nothing")
        << then(hexEditorOn(0), keys({kKeyPageUp})) << 0 << 32 << page0First << page0Last
        << "[05] at 144,1 15x9" << hidden << "hex";
    QTest::newRow("Page Down on the last page does nothing")
        << then(hexEditorOn(4), keys({kKeyPageDown})) << 4 << 16 << page4First << page4Last
        << "[45] at 144,1 15x9" << hidden << "hex";
    // This row and those up to the character editor's expect the same result as the plain key:
    // modifiers make no difference to paging.
    QTest::newRow("Page Down with Shift and Ctrl held")
        << then(hexEditorOn(2), keys({kKeyPageDown}, kShiftMask | kCtrlMask)) << 3 << 32
        << page3First << page3Last << hidden << hidden << "bar";
    QTest::newRow("Page Up with Alt held")
        << then(hexEditorOn(2), keys({kKeyPageUp}, kAltMask)) << 1 << 32 << page1First << page1Last
        << hidden << hidden << "bar";
    QTest::newRow("Page Down with Alt held")
        << then(hexEditorOn(2), keys({kKeyPageDown}, kAltMask)) << 3 << 32 << page3First
        << page3Last << hidden << hidden << "bar";
    QTest::newRow("Page Down with Ctrl held")
        << then(hexEditorOn(2), keys({kKeyPageDown}, kCtrlMask)) << 3 << 32 << page3First
        << page3Last << hidden << hidden << "bar";
    QTest::newRow("Page Up with Shift held")
        << then(hexEditorOn(2), keys({kKeyPageUp}, kShiftMask)) << 1 << 32 << page1First
        << page1Last << hidden << hidden << "bar";
    QTest::newRow("Page Up with Ctrl, Alt and Shift held")
        << then(hexEditorOn(2), keys({kKeyPageUp}, kCtrlMask | kAltMask | kShiftMask)) << 1 << 32
        << page1First << page1Last << hidden << hidden << "bar";
    // Byte 25 shows as "%", and its cell starts at 360 + 6 * 5 = 390. The key leaves the page, the
    // editor and the focus as they were.
    QTest::newRow("the character editor has no page keys") << Steps([](FormUser& f) {
        f.scrollTo(2);
        f.pressChar(5);
        f.key(kKeyPageDown);
    }) << 2 << 32 << page2First << page2Last << hidden << "[%] at 390,1 6x9"
                                                           << "char";
    QTest::newRow("nor Page Up") << Steps([](FormUser& f) {
        f.scrollTo(2);
        f.pressChar(5);
        f.key(kKeyPageUp);
    }) << 2 << 32 << page2First << page2Last
                                 << hidden << "[%] at 390,1 6x9"
                                 << "char";
    // The first key reaches the hex editor, turns to page 1 and leaves the focus on the bar; the
    // second reaches the bar and turns to page 2. Both ways must turn one page only.
    QTest::newRow("after Page Down the bar has the focus and its keys turn on")
        << then(hexEditorOn(0), keys({kKeyPageDown, kKeyPageDown})) << 2 << 32 << page2First
        << page2Last << hidden << hidden << "bar";
    QTest::newRow("Page Up twice: the editor's key, then the bar's")
        << then(hexEditorOn(2), keys({kKeyPageUp, kKeyPageUp})) << 0 << 32 << page0First
        << page0Last << hidden << hidden << "bar";
    // Page Down comes first to bring the focus to the bar (page 2). Sent to the hex editor, End
    // would only move its caret.
    QTest::newRow("End on the bar goes to the last page")
        << then(hexEditorOn(1), keys({kKeyPageDown, kKeyEnd})) << 4 << 16 << page4First << page4Last
        << hidden << hidden << "bar";
    // Page Down goes from page 3 to 4 and hands the focus to the bar, so Home has the whole file
    // to cross.
    QTest::newRow("Home on the bar goes to page 0")
        << then(hexEditorOn(3), keys({kKeyPageDown, kKeyHome})) << 0 << 32 << page0First
        << page0Last << hidden << hidden << "bar";
    // The digits arrive while the bar has the focus; pageTurns then compares all the bytes, so an
    // entry that still reached the closed editor would show.
    QTest::newRow("typing after the page turned goes nowhere")
        << then(then(hexEditorOn(1), keys({kKeyPageDown})),
                [](FormUser& f) { f.type(QStringLiteral("12")); })
        << 2 << 32 << page2First << page2Last << hidden << hidden << "bar";
}

// The two editor texts are fetched into variables because they are needed again below to tell
// whether an editor is open; QTEST compares the other columns directly by name.
void pageTurns(const OpenForm& open) {
    QFETCH(Steps, steps);
    QFETCH(QString, hexEditor);
    QFETCH(QString, charEditor);
    const std::unique_ptr<FormUser> form = open(fivePages());
    FormUser& f = *form;
    steps(f);
    QTEST(f.page(), "page");
    QTEST(f.rowsShown(), "rows");
    QTEST(f.row(0), "firstRow");
    // The index comes from the count, which works because the rows with text run from row 0
    // without a gap. On page 4 this reads row 15.
    QTEST(f.row(f.rowsShown() - 1), "lastRow");
    QCOMPARE(f.hexEditor(), hexEditor);
    QCOMPARE(f.charEditor(), charEditor);
    QTEST(f.focused(), "focus");
    // Nothing changes the document, and a page keeps no highlight of the page before:
    // only the byte under an editor still open is highlighted.
    QCOMPARE(f.bytes(), fivePages());
    QVERIFY(!f.changed());
    QCOMPARE(f.allChanges(), QString());
    const bool editorOpen =
        hexEditor != QLatin1String("hidden") || charEditor != QLatin1String("hidden");
    // The offset counts from the start of the file: with an editor open on page 2 it is 512 * 2 +
    // 5 = 1029. With both editors hidden nothing may be highlighted.
    QCOMPARE(f.highlighted(), editorOpen ? QString::number(512 * f.page() + 5) : QString());
    QVERIFY(f.messages().isEmpty());
}

} // namespace bl::tables
