// SPDX-License-Identifier: MIT
#include "keyboard_moves_table.h"

#include "keys.h"
#include "text_box.h"

#include <QTest>

namespace bl::tables {

namespace {

// 1500 bytes: pages 0 and 1 full, page 2 of 476 bytes (1024 to 1499); byte i holds
// i % 256.
constexpr int kFileSize = 1500;

// Rows fill this by position, so the order of the members matters. The two lists at the end may be
// left out, which then means that nothing was changed or stored. `caret` counts only when one of
// the editors is expected to be shown; with both hidden it is not compared.
struct Expect {
    int page;
    QString hex;          // the hex editor as FormUser::hexEditor writes it
    QString chr;          // the character editor
    int selected;         // the selected byte
    int caret;            // where the caret stands in the editor that is shown
    QString changes = {}; // the change lists that are not empty
    QString stored = {};  // the bytes that differ from the file's, as "5:0A 66:7A"
};

// The hex editor over the byte at `at` of the page shown, showing `text`.
QString hexOn(int at, const QString& text) {
    // Byte 37 stands in row 2, sixth in its row: x is 54 + 18 * 5 = 144 and y is 9 * 2 + 1 = 19,
    // so the text reads "[25] at 144,19 15x9".
    return QStringLiteral("[%1] at %2,%3 15x9")
        .arg(text)
        .arg(54 + 18 * (at % 16))
        .arg(9 * (at / 16) + 1);
}
// The same for the character cell, 6 points wide: byte 65 is second in row 4, which gives "[A] at
// 366,37 6x9".
QString chrOn(int at, const QString& text) {
    return QStringLiteral("[%1] at %2,%3 6x9")
        .arg(text)
        .arg(360 + 6 * (at % 16))
        .arg(9 * (at / 16) + 1);
}
// Must match what FormUser's hexEditor and charEditor return for a closed editor, since
// keyboardMoves also decides by it whether to compare the caret and the focus.
const QString kHidden = QStringLiteral("hidden");

// The user's steps: a press on a byte of the page shown, keys, typing.
Steps hexAt(int onPage) {
    return [onPage](FormUser& f) { f.pressHex(onPage); };
}
Steps chrAt(int onPage) {
    return [onPage](FormUser& f) { f.pressChar(onPage); };
}
Steps key(int code, int shift = 0, int character = 0) {
    return [=](FormUser& f) { f.key(code, shift, character); };
}
// Sends the keys one at a time with the same modifiers. The codes are copied because the list's
// array is gone by the time the step runs.
Steps keys(std::initializer_list<int> codes, int shift = 0) {
    const std::vector<int> list(codes);
    return [list, shift](FormUser& f) {
        for (const int code : list) {
            f.key(code, shift);
        }
    };
}
// Only the pointer is kept, so the text must outlive the row; string literals do.
Steps type(const char* text) {
    return [text](FormUser& f) { f.type(QString::fromLatin1(text)); };
}
Steps toPage(int page) {
    return [page](FormUser& f) { f.scrollTo(page); };
}

const Steps kF2 = key(kKeyF2);
const Steps kShiftF2 = key(kKeyF2, kShiftMask);
const Steps kReturn = key(kKeyReturn, 0, 13);
const Steps kEnter = key(kKeyEnter, 0, 13);
const Steps kCtrlHome = key(kKeyHome, kCtrlMask);
const Steps kCtrlEnd = key(kKeyEnd, kCtrlMask);

} // namespace

} // namespace bl::tables

// The macro specializes a Qt template and has to stand at global scope, before Expect is used as a
// column type. That is why the namespace is closed above and opened again below.
Q_DECLARE_METATYPE(bl::tables::Expect)

namespace bl::tables {

// The world is ignored: the same rows are added for both.
void keyboardMovesRows(World) {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Expect>("expect");
    // Taking an Expect by value lets each row give its outcome as a plain braced list.
    const auto row = [](const char* name, Steps steps, Expect expect) {
        QTest::newRow(name) << steps << expect;
    };
    const int up = kKeyUp;
    const int down = kKeyDown;
    const int left = kKeyLeft;
    const int right = kKeyRight;

    // Opening an editor without the mouse.
    row("F2 after the load: the page's first byte", kF2, {0, hexOn(0, "00"), kHidden, 0, 0});
    row("Return after the load", kReturn, {0, hexOn(0, "00"), kHidden, 0, 0});
    row("Enter after the load", kEnter, {0, hexOn(0, "00"), kHidden, 0, 0});
    row("Shift+F2 after the load", kShiftF2, {0, kHidden, chrOn(0, "."), 0, 0});
    row("F2 from the character editor: the hex editor on its byte", seq({chrAt(37), kF2}),
        {0, hexOn(37, "25"), kHidden, 37, 0});
    row("Shift+F2 from the hex editor: the character editor on its byte",
        seq({hexAt(65), kShiftF2}), {0, kHidden, chrOn(65, "A"), 65, 0});
    // Byte 5 is not on page 1, so the editor opens on that page's first byte, 512, which holds 512
    // % 256 = 0.
    row("F2 with the selected byte on another page: the page's first byte",
        seq({hexAt(5), toPage(1), kF2}), {1, hexOn(0, "00"), kHidden, 512, 0});
    row("Return after Page Down left no editor", seq({hexAt(5), key(kKeyPageDown), kReturn}),
        {1, hexOn(0, "00"), kHidden, 512, 0});
    // Position 475 on page 2 is byte 1024 + 475 = 1499. The second digit commits it, and with no
    // byte after it the editor closes; Return then starts at the page's first byte, 1024.
    row("Return after the commit of the file's last byte closed the editor",
        seq({toPage(2), hexAt(475), type("7e"), kReturn}),
        {2, hexOn(0, "00"), kHidden, 1024, 0, QStringLiteral("2:1499,"),
         QStringLiteral("1499:7E")});
    // The 7 typed over the first digit of 05 makes the editor read 75 with the caret at 1. The
    // empty change and stored lists check that the byte itself is still 05.
    row("Return with an editor open does nothing, the half-typed digit stays",
        seq({hexAt(5), type("7"), kReturn}), {0, hexOn(5, "75"), kHidden, 5, 1});
    // The editor opens afresh on the same byte: the stored 05 is back and the caret is at 0.
    row("F2 drops a half-typed digit", seq({hexAt(5), type("7"), kF2}),
        {0, hexOn(5, "05"), kHidden, 5, 0});

    // The hex editor: Up and Down keep the caret's place; Left and Right leave the
    // byte only past its digits.
    row("Down", seq({hexAt(5), key(down)}), {0, hexOn(21, "15"), kHidden, 21, 0});
    row("Down, Down", seq({hexAt(5), keys({down, down})}), {0, hexOn(37, "25"), kHidden, 37, 0});
    row("Down with the caret on the last digit", seq({hexAt(5), keys({right, down})}),
        {0, hexOn(21, "15"), kHidden, 21, 1});
    // Place 2 lies behind both digits; it is kept as well, not pulled back to a digit.
    row("Down with the caret after both digits (End)", seq({hexAt(5), key(kKeyEnd), key(down)}),
        {0, hexOn(21, "15"), kHidden, 21, 2});
    row("Up", seq({hexAt(21), key(up)}), {0, hexOn(5, "05"), kHidden, 5, 0});
    row("Right within the byte, then to the next", seq({hexAt(5), key(right)}),
        {0, hexOn(5, "05"), kHidden, 5, 1});
    row("Right twice: the next byte's first digit", seq({hexAt(5), keys({right, right})}),
        {0, hexOn(6, "06"), kHidden, 6, 0});
    row("Left from the first digit: the byte before's last digit", seq({hexAt(6), key(left)}),
        {0, hexOn(5, "05"), kHidden, 5, 1});
    row("Left from the last digit stays in the byte", seq({hexAt(6), keys({right, left})}),
        {0, hexOn(6, "06"), kHidden, 6, 0});
    // Left puts the caret at 1 in byte 5, so the single "a" replaces the second digit. That turns
    // 05 into 0A, commits it and moves the editor on to byte 6.
    row("the caret Left leaves: one digit typed over", seq({hexAt(6), key(left), type("a")}),
        {0, hexOn(6, "06"), kHidden, 6, 0, QStringLiteral("0:5,"), QStringLiteral("5:0A")});
    // The plain Right brings the caret to 1. From there another plain Right would leave the byte,
    // but with Shift it goes to 2 and the editor stays on byte 5.
    row("Shift+Right selects within the byte, no move",
        seq({hexAt(5), key(right), key(right, kShiftMask)}), {0, hexOn(5, "05"), kHidden, 5, 2});

    // A half-typed entry goes with the move; nothing is stored.
    row("half-typed, Down: the caret stays after the first digit",
        seq({hexAt(5), type("7"), key(down)}), {0, hexOn(21, "15"), kHidden, 21, 1});
    row("half-typed, Right to the next byte", seq({hexAt(5), type("7"), key(right)}),
        {0, hexOn(6, "06"), kHidden, 6, 0});
    row("half-typed, Left stays in the byte", seq({hexAt(5), type("7"), key(left)}),
        {0, hexOn(5, "75"), kHidden, 5, 0});
    // The last byte, 1499, is at 1499 - 1024 = 475 on page 2 and holds 1499 % 256 = 219, which is
    // DB.
    row("half-typed, Ctrl+End", seq({hexAt(5), type("7"), kCtrlEnd}),
        {2, hexOn(475, "DB"), kHidden, 1499, 0});

    // Across a page's edge the page turns with the editor on the byte.
    row("Down from the page's last row", seq({hexAt(500), key(down)}),
        {1, hexOn(4, "04"), kHidden, 516, 0});
    row("Up from the page's first row", seq({toPage(1), hexAt(4), key(up)}),
        {0, hexOn(500, "F4"), kHidden, 500, 0});
    // Two keys are needed: the first only goes from the first digit to the second, the next leaves
    // the byte.
    row("Right from the page's last byte", seq({hexAt(511), keys({right, right})}),
        {1, hexOn(0, "00"), kHidden, 512, 0});
    row("Left from the page's first byte", seq({toPage(1), hexAt(0), key(left)}),
        {0, hexOn(511, "FF"), kHidden, 511, 1});
    // The commit of 6D already moves the editor to byte 501, so Down reaches 517 and not 516.
    row("an edit stays listed on the page left", seq({hexAt(500), type("6d"), key(down)}),
        {1, hexOn(5, "05"), kHidden, 517, 0, QStringLiteral("0:500,"), QStringLiteral("500:6D")});

    // No byte before 0 or past the end: the editor stays where it is.
    row("Up on the first row", seq({hexAt(5), key(up)}), {0, hexOn(5, "05"), kHidden, 5, 0});
    row("Left at byte 0", seq({hexAt(0), key(left)}), {0, hexOn(0, "00"), kHidden, 0, 0});
    // Position 466 is byte 1490; 16 further would be 1506, past the last byte, 1499.
    row("Down on the last row", seq({toPage(2), hexAt(466), key(down)}),
        {2, hexOn(466, "D2"), kHidden, 1490, 0});
    // The first Right still moves the caret to the last digit; only the second has nowhere to go,
    // which leaves the caret at 1.
    row("Right at the last byte's last digit", seq({toPage(2), hexAt(475), keys({right, right})}),
        {2, hexOn(475, "DB"), kHidden, 1499, 1});

    // The file's ends.
    row("Ctrl+End", seq({hexAt(5), kCtrlEnd}), {2, hexOn(475, "DB"), kHidden, 1499, 0});
    row("Ctrl+End, Ctrl+Home", seq({hexAt(5), kCtrlEnd, kCtrlHome}),
        {0, hexOn(0, "00"), kHidden, 0, 0});
    // The last byte is DB, a full block in code page 437. The rows below rely on the same set: F3
    // at byte 499 shows as a less-or-equal sign and FF at byte 511 as a no-break space.
    row("Ctrl+End in the character editor", seq({chrAt(5), kCtrlEnd}),
        {2, kHidden, chrOn(475, QString(QChar(0x2588))), 1499, 0});
    row("Ctrl+End, Ctrl+Home in the character editor", seq({chrAt(65), kCtrlEnd, kCtrlHome}),
        {0, kHidden, chrOn(0, "."), 0, 0});
    // No editor was opened, so nothing is selected (-1) and page 1 stays. The last 0 is not
    // compared here.
    row("Ctrl+Home with no editor open does nothing", seq({toPage(1), kCtrlHome}),
        {1, kHidden, kHidden, -1, 0});

    // The character editor: Left and Right go to the byte before and after.
    row("character Right", seq({chrAt(65), key(right)}), {0, kHidden, chrOn(66, "B"), 66, 0});
    row("character Left", seq({chrAt(65), key(left)}), {0, kHidden, chrOn(64, "@"), 64, 0});
    row("character Right, Left, Left", seq({chrAt(65), keys({right, left, left})}),
        {0, kHidden, chrOn(64, "@"), 64, 0});
    row("character Down", seq({chrAt(65), key(down)}), {0, kHidden, chrOn(81, "Q"), 81, 0});
    row("character Up with the caret at the end", seq({chrAt(81), key(kKeyEnd), key(up)}),
        {0, kHidden, chrOn(65, "A"), 65, 1});
    row("character Up from the page's first row", seq({toPage(1), chrAt(3), key(up)}),
        {0, kHidden, chrOn(499, QString(QChar(0x2264))), 499, 0});
    row("character Right from the page's last byte", seq({chrAt(511), key(right)}),
        {1, kHidden, chrOn(0, "."), 512, 0});
    row("character Left from the page's first byte", seq({toPage(1), chrAt(0), key(left)}),
        {0, kHidden, chrOn(511, QString(QChar(0xA0))), 511, 0});
    row("character Left at byte 0", seq({chrAt(0), key(left)}), {0, kHidden, chrOn(0, "."), 0, 0});
    row("character Right at the last byte", seq({toPage(2), chrAt(475), key(right)}),
        {2, kHidden, chrOn(475, QString(QChar(0x2588))), 1499, 0});
    // Right goes to byte 66 and the z is stored there as 7A; the commit then moves the editor to
    // 67.
    row("character typed, Right: typed at the byte after the one moved to",
        seq({chrAt(65), key(right), type("z")}),
        {0, kHidden, chrOn(67, "C"), 67, 0, QStringLiteral("0:66,"), QStringLiteral("66:7A")});
}

void keyboardMoves(const OpenForm& open) {
    QFETCH(Steps, steps);
    QFETCH(Expect, expect);
    const std::unique_ptr<FormUser> form = open(counting(kFileSize));
    FormUser& f = *form;
    steps(f);
    QCOMPARE(f.page(), expect.page);
    QCOMPARE(f.hexEditor(), expect.hex);
    QCOMPARE(f.charEditor(), expect.chr);
    QCOMPARE(f.selected(), expect.selected);
    // With both editors hidden there is no caret to compare, and the focus is left unchecked.
    if (expect.hex != kHidden || expect.chr != kHidden) {
        QCOMPARE(f.caretAt(), expect.caret);
        QCOMPARE(f.focused(),
                 expect.hex != kHidden ? QStringLiteral("hex") : QStringLiteral("char"));
    }
    QCOMPARE(f.allChanges(), expect.changes);
    QStringList stored;
    // The file was made as i % 256, so whatever differs from that was stored by the steps. This
    // also catches a byte that was written without being listed as a change.
    for (int i = 0; i < kFileSize; ++i) {
        if (f.byteAt(i) != i % 256) {
            stored << QStringLiteral("%1:%2")
                          .arg(i)
                          .arg(f.byteAt(i), 2, 16, QLatin1Char('0'))
                          .toUpper();
        }
    }
    QCOMPARE(stored.join(QLatin1Char(' ')), expect.stored);
    QCOMPARE(f.messages(), QStringList());
    // The page drawn must show the stored bytes, even in rows where the editor still holds a
    // half-typed entry.
    QCOMPARE(f.firstWrongHexCell(), std::int64_t{-1});
}

void keyboardMovesBeforeAFile(const OpenForm& open) {
    const std::unique_ptr<FormUser> form = open(std::nullopt);
    FormUser& f = *form;
    // All keys go to the same form one after another, and the state is compared once after the
    // last of them.
    for (const Steps& s : {kF2, kShiftF2, kReturn, kEnter, kCtrlHome, kCtrlEnd}) {
        s(f);
    }
    QCOMPARE(f.hexEditor(), kHidden);
    QCOMPARE(f.charEditor(), kHidden);
    QCOMPARE(f.selected(), -1);
    QCOMPARE(f.messages(), QStringList());
}

} // namespace bl::tables
