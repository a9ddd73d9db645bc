// SPDX-License-Identifier: MIT
#include "byte_entry_table.h"

#include <QTest>

namespace bl::tables {

namespace {

// keys is read up to its terminating zero, so a NUL character cannot be among them. The lambda
// holds its own copy of the text, because the step runs after this function has returned.
Steps typing(const char16_t* keys) {
    const QString text = QString::fromUtf16(keys);
    return [text](FormUser& f) { f.type(text); };
}

// Where an editor lies over a byte of the page shown: " at 144,1 15x9".
QString hexPlace(int onPage) {
    // Sixteen cells to a row, 18 apart, and rows 9 apart. Byte 5 gives 54 + 90 = 144 and 1; byte
    // 511 is column 15 of row 31 and gives 324 and 280.
    return QStringLiteral(" at %1,%2 15x9").arg(54 + 18 * (onPage % 16)).arg(9 * (onPage / 16) + 1);
}
QString charPlace(int onPage) {
    return QStringLiteral(" at %1,%2 6x9").arg(360 + 6 * (onPage % 16)).arg(9 * (onPage / 16) + 1);
}

} // namespace

void hexEntryRows(World) {
    // Each row streams its values in the order of these columns; Qt Test turns a plain literal
    // into a QString. hexEntry() fetches them by name, so the names have to agree.
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("stored");  // bytes 5 to 7
    // Each commit adds its offset and a comma, and hexEntry() puts the page prefix 0: in front.
    QTest::addColumn<QString>("changes"); // the change list of page 0
    QTest::addColumn<QString>("hexCell"); // what byte 5's cells show
    QTest::addColumn<QString>("charCell");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<QString>("hexEditor");

    const QString unchanged = QStringLiteral("41 06 07");
    const QString open = QStringLiteral("[41] at 144,1 15x9");
    const QString onByte6 = QStringLiteral("[06] at 162,1 15x9");

    // The second digit completes the entry: 0x4F is stored and shown as O, offset 5 is listed, and
    // the editor moves 18 to the right, onto byte 6.
    QTest::newRow("4 f: stored, marked, painted, editor on the next byte")
        << typing(u"4f") << "4F 06 07"
        << "5,"
        << "4F"
        << "O"
        << "5,6" << onByte6;
    QTest::newRow("6 d") << typing(u"6d") << "6D 06 07"
                         << "5,"
                         << "6D"
                         << "m"
                         << "5,6" << onByte6;
    QTest::newRow("upper-case digits") << typing(u"4F") << "4F 06 07"
                                       << "5,"
                                       << "4F"
                                       << "O"
                                       << "5,6" << onByte6;
    // The 6 replaces the 4 in the box, which then reads 61. The byte, its cells and the change
    // list stay as they were until the second digit.
    QTest::newRow("the first digit does not commit") << typing(u"6") << unchanged << ""
                                                     << "41"
                                                     << "A"
                                                     << "5"
                                                     << "[61] at 144,1 15x9";
    QTest::newRow("keys that are not hex digits do nothing")
        << typing(u"xg z-+.\r\x1b") << unchanged << ""
        << "41"
        << "A"
        << "5" << open;
    QTest::newRow("other keys between the digits are dropped") << typing(u"g4zf") << "4F 06 07"
                                                               << "5,"
                                                               << "4F"
                                                               << "O"
                                                               << "5,6" << onByte6;
    QTest::newRow("Backspace at the start does nothing") << typing(u"\b") << unchanged << ""
                                                         << "41"
                                                         << "A"
                                                         << "5" << open;
    // After the 6 the box reads 61 with the caret between the digits; Backspace takes the 6 and
    // leaves 1. The cells still show the stored 41, since nothing was committed.
    QTest::newRow("Backspace after a digit deletes it, no commit")
        << typing(u"6\b") << unchanged << ""
        << "41"
        << "A"
        << "5"
        << "[1] at 144,1 15x9";
    // With one digit in the box there is space for x, so here the key itself has to be refused,
    // not the length.
    QTest::newRow("a key that is no digit is not typed into a box with room")
        << typing(u"6\bx") << unchanged << ""
        << "41"
        << "A"
        << "5"
        << "[1] at 144,1 15x9";
    // Only the digits typed count: the 1 left by the Backspace must not end up in the stored byte.
    QTest::newRow("after a Backspace two more digits commit") << typing(u"6\b78") << "78 06 07"
                                                              << "5,"
                                                              << "78"
                                                              << "x"
                                                              << "5,6" << onByte6;
    // The box is full and the caret is at its end, yet the 3 is taken: it overwrites the 1, and 41
    // becomes 43. The character editor refuses a key in that position.
    QTest::newRow("caret after the second digit: a digit replaces it and commits")
        << Steps([](FormUser& f) {
               f.caret(Caret::End);
               f.type(QStringLiteral("3"));
           })
        << "43 06 07"
        << "5,"
        << "43"
        << "C"
        << "5,6" << onByte6;
    QTest::newRow("caret between the digits: a digit replaces the second")
        << Steps([](FormUser& f) {
               f.caret(Caret::Right);
               f.type(QStringLiteral("9"));
           })
        << "49 06 07"
        << "5,"
        << "49"
        << "I"
        << "5,6" << onByte6;
    // The selection is not replaced as a whole, which would leave a lone 7. The 4 stays and the 7
    // goes in second place, so the byte is 47.
    QTest::newRow("both digits selected: one digit replaces the second and commits")
        << Steps([](FormUser& f) {
               f.caret(Caret::Home);
               f.caret(Caret::End, true);
               f.type(QStringLiteral("7"));
           })
        << "47 06 07"
        << "5,"
        << "47"
        << "G"
        << "5,6" << onByte6;
    // The paste goes over both selected digits, so a refusal has to put 41 back; the editor must
    // not keep zz or stay empty.
    QTest::newRow("pasted text that is no byte: nothing, the digits come back")
        << Steps([](FormUser& f) {
               f.caret(Caret::End, true);
               f.paste(QStringLiteral("zz"));
           })
        << unchanged << ""
        << "41"
        << "A"
        << "5" << open;
    QTest::newRow("a pasted byte commits") << Steps([](FormUser& f) {
        f.caret(Caret::End, true);
        f.paste(QStringLiteral("4c"));
    }) << "4C 06 07"
                                           << "5,"
                                           << "4C"
                                           << "L"
                                           << "5,6" << onByte6;
    // The third digit already belongs to byte 6, because the second moved the editor there. Byte 7
    // is at 54 + 7 * 18 = 180.
    QTest::newRow("two entries in a row") << typing(u"4f5e") << "4F 5E 07"
                                          << "5,6,"
                                          << "4F"
                                          << "O"
                                          << "5,6,7"
                                          << "[07] at 180,1 15x9";
    QTest::newRow("a value without a character shows a dot") << typing(u"00") << "00 06 07"
                                                             << "5,"
                                                             << "00"
                                                             << "."
                                                             << "5,6" << onByte6;
    // 0xC8 is 200, and the dump shows the code page 437 glyph for it, U+255A. Compare 9C in the
    // last row, which lies below 192 and shows a dot.
    QTest::newRow("a value from 192 on shows the dump font's glyph")
        << typing(u"c8") << "C8 06 07"
        << "5,"
        << "C8" << QString(QChar(0x255A)) << "5,6" << onByte6;
    // An entry counts because it was committed, not because the value differs: the byte stays 41,
    // yet 5 is listed and the form reports a change.
    QTest::newRow("the same value again still counts as an edit")
        << typing(u"41") << unchanged << "5,"
        << "41"
        << "A"
        << "5,6" << onByte6;
    // The first call leaves an accent in composition, the second commits e acute. Neither is a hex
    // digit, and neither may use up a place in the box.
    QTest::newRow("a dead key and a letter type nothing; the digits after them do")
        << Steps([](FormUser& f) {
               f.inputMethod(QStringLiteral(u"\u00B4"), QString());
               f.inputMethod(QString(), QStringLiteral(u"\u00E9"));
               f.type(QStringLiteral("4f"));
           })
        << "4F 06 07"
        << "5,"
        << "4F"
        << "O"
        << "5,6" << onByte6;
    // Pressing byte 5 again brings the editor back from byte 6. The list records commits, not
    // distinct offsets, so 5 appears twice.
    QTest::newRow("the same byte committed twice is listed twice") << Steps([](FormUser& f) {
        f.type(QStringLiteral("41"));
        f.pressHex(5);
        f.type(QStringLiteral("42"));
    }) << "42 06 07"
                                                                   << "5,5,"
                                                                   << "42"
                                                                   << "B"
                                                                   << "5,6" << onByte6;
    QTest::newRow("Backspaces at the end empty the box and never commit") << Steps([](FormUser& f) {
        f.caret(Caret::End);
        f.type(QStringLiteral("\b\b"));
    }) << unchanged << ""
                                                                          << "41"
                                                                          << "A"
                                                                          << "5"
                                                                          << "[] at 144,1 15x9";
    QTest::newRow("the emptied box takes two new digits") << Steps([](FormUser& f) {
        f.caret(Caret::End);
        f.type(QStringLiteral("\b\b9c"));
    }) << "9C 06 07"
                                                          << "5,"
                                                          << "9C"
                                                          << "."
                                                          << "5,6" << onByte6;
}

void hexEntry(const OpenForm& open) {
    QFETCH(Steps, steps);
    QFETCH(QString, changes);
    const std::unique_ptr<FormUser> form = open(withA());
    FormUser& f = *form;
    f.pressHex(5);
    QCOMPARE(f.hexEditor(), QStringLiteral("[41] at 144,1 15x9"));
    steps(f);
    QTEST(hexOf(f, 5, 7), "stored");
    // A list of "5," is expected as "0:5,"; with no commits there is no page entry at all, so the
    // prefix has to be left out too.
    QCOMPARE(f.allChanges(), changes.isEmpty() ? QString() : QStringLiteral("0:") + changes);
    QCOMPARE(f.changed(), !changes.isEmpty());
    QTEST(f.hexCell(5), "hexCell");
    QTEST(f.charCell(5), "charCell");
    QTEST(f.highlighted(), "highlighted");
    QTEST(f.hexEditor(), "hexEditor");
    // The selected byte is the one under the editor.
    QVERIFY2(f.hexEditor().endsWith(hexPlace(f.selected())), qPrintable(f.hexEditor()));
    QCOMPARE(f.charEditor(), QStringLiteral("hidden"));
    QCOMPARE(f.focused(), QStringLiteral("hex"));
    QCOMPARE(f.firstWrongHexCell(), -1);
    QVERIFY(f.messages().isEmpty());
    QCOMPARE(f.bytes().size(), withA().size());
}

// Its cell shows the character as typed until the page is drawn again, then the
// dump's character.
void charEntryRows(World) {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("stored"); // bytes 5 to 7
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("charCell");
    // Checked after the page was left and shown again; it differs from charCell wherever the dump
    // has another glyph for the stored byte.
    QTest::addColumn<QString>("charCellRedrawn");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<QString>("charEditor");

    const QString unchanged = QStringLiteral("41 06 07");
    const QString open = QStringLiteral("[A] at 390,1 6x9");
    // Byte 6 holds 06, which the dump shows as a dot; its cell is at 360 + 6 * 6 = 396.
    const QString onByte6 = QStringLiteral("[.] at 396,1 6x9");

    QTest::newRow("Z") << typing(u"Z") << "5A 06 07"
                       << "5,"
                       << "Z"
                       << "Z"
                       << "5,6" << onByte6;
    QTest::newRow("lower case is taken as typed") << typing(u"a") << "61 06 07"
                                                  << "5,"
                                                  << "a"
                                                  << "a"
                                                  << "5,6" << onByte6;
    QTest::newRow("a digit is a character here") << typing(u"7") << "37 06 07"
                                                 << "5,"
                                                 << "7"
                                                 << "7"
                                                 << "5,6" << onByte6;
    QTest::newRow("a space: blank until drawn again, then a dot") << typing(u" ") << "20 06 07"
                                                                  << "5,"
                                                                  << " "
                                                                  << "."
                                                                  << "5,6" << onByte6;
    // U+20AC does not fit a byte; its code is 0x80, or 128, which lies below 192 and is redrawn as
    // a dot.
    QTest::newRow("the euro sign goes by its Windows-1252 code") << typing(u"\u20AC") << "80 06 07"
                                                                 << "5,"
                                                                 << "\u20AC"
                                                                 << "."
                                                                 << "5,6" << onByte6;
    // The same byte 0xE9, 233, is e acute in Windows-1252 and theta in code page 437, so the
    // redrawn cell shows U+0398.
    QTest::newRow("e acute goes by its Windows-1252 code") << typing(u"\u00E9") << "E9 06 07"
                                                           << "5,"
                                                           << "\u00E9"
                                                           << "\u0398"
                                                           << "5,6" << onByte6;
    QTest::newRow("a dead key, then its letter: e acute, typed once") << Steps([](FormUser& f) {
        f.inputMethod(QStringLiteral(u"\u00B4"), QString());
        f.inputMethod(QString(), QStringLiteral(u"\u00E9"));
    }) << "E9 06 07"
                                                                      << "5,"
                                                                      << "\u00E9"
                                                                      << "\u0398"
                                                                      << "5,6" << onByte6;
    QTest::newRow("a dead key alone types nothing")
        << Steps([](FormUser& f) { f.inputMethod(QStringLiteral("^"), QString()); }) << unchanged
        << ""
        << "A"
        << "A"
        << "5" << open;
    // Both characters arrive in one commit, so the second has to land on byte 6 after the editor
    // moved, not on byte 5. Byte 7 is at 360 + 7 * 6 = 402.
    QTest::newRow("a commit of two characters: one byte each, the editor moving on")
        << Steps([](FormUser& f) { f.inputMethod(QString(), QStringLiteral(u"\u00E0\u00E7")); })
        << "E0 E7 07"
        << "5,6,"
        << "\u00E0"
        << "\u03B1"
        << "5,6,7"
        << "[.] at 402,1 6x9";
    QTest::newRow("a glyph the dump shows for 200 is that byte") << typing(u"\u255A") << "C8 06 07"
                                                                 << "5,"
                                                                 << "\u255A"
                                                                 << "\u255A"
                                                                 << "5,6" << onByte6;
    // Both tables know the degree sign: 0xB0 in Windows-1252, 248 in code page 437. The first
    // wins, and 0xB0 is 176, so the redrawn cell is a dot.
    QTest::newRow("the degree sign goes by Windows-1252, not the dump's 248")
        << typing(u"\u00B0") << "B0 06 07"
        << "5,"
        << "\u00B0"
        << "."
        << "5,6" << onByte6;
    QTest::newRow("alpha, with no Windows-1252 code, is the dump's 224")
        << typing(u"\u03B1") << "E0 06 07"
        << "5,"
        << "\u03B1"
        << "\u03B1"
        << "5,6" << onByte6;
    // U+4E2D is in neither table. The character must not stay in the box, so the editor shows A
    // again and does not move.
    QTest::newRow("a character with no single-byte code: nothing, the byte comes back")
        << typing(u"\u4E2D") << unchanged << ""
        << "A"
        << "A"
        << "5" << open;
    // The box holds one character, and with the caret behind it there is nothing to overwrite. Q
    // is dropped, unlike a digit at the end of the hex box.
    QTest::newRow("caret after the character: the full box refuses a key")
        << Steps([](FormUser& f) {
               f.caret(Caret::End);
               f.type(QStringLiteral("Q"));
           })
        << unchanged << ""
        << "A"
        << "A"
        << "5" << open;
    QTest::newRow("Backspace empties the box and does not commit") << Steps([](FormUser& f) {
        f.caret(Caret::End);
        f.type(QStringLiteral("\b"));
    }) << unchanged << ""
                                                                   << "A"
                                                                   << "A"
                                                                   << "5"
                                                                   << "[] at 390,1 6x9";
    QTest::newRow("after Backspace the next character commits") << Steps([](FormUser& f) {
        f.caret(Caret::End);
        f.type(QStringLiteral("\bQ"));
    }) << "51 06 07"
                                                                << "5,"
                                                                << "Q"
                                                                << "Q"
                                                                << "5,6" << onByte6;
    QTest::newRow("two entries in a row") << typing(u"ZY") << "5A 59 07"
                                          << "5,6,"
                                          << "Z"
                                          << "Z"
                                          << "5,6,7"
                                          << "[.] at 402,1 6x9";
}

void charEntry(const OpenForm& open) {
    QFETCH(Steps, steps);
    QFETCH(QString, stored);
    QFETCH(QString, changes);
    const std::unique_ptr<FormUser> form = open(withA());
    FormUser& f = *form;
    f.pressChar(5);
    QCOMPARE(f.charEditor(), QStringLiteral("[A] at 390,1 6x9"));
    steps(f);
    QCOMPARE(hexOf(f, 5, 7), stored);
    QCOMPARE(f.allChanges(), changes.isEmpty() ? QString() : QStringLiteral("0:") + changes);
    QCOMPARE(f.changed(), !changes.isEmpty());
    // The hex cell shows the stored value; a blank character cell holds no glyph.
    QCOMPARE(f.hexCell(5), stored.left(2));
    QTEST(f.charCell(5), "charCell");
    QTEST(f.highlighted(), "highlighted");
    QTEST(f.charEditor(), "charEditor");
    // selected() is an offset in the file; it can stand for a place on the page because these rows
    // stay on page 0.
    QVERIFY2(f.charEditor().endsWith(charPlace(f.selected())), qPrintable(f.charEditor()));
    QCOMPARE(f.hexEditor(), QStringLiteral("hidden"));
    QCOMPARE(f.focused(), QStringLiteral("char"));
    QCOMPARE(f.firstWrongHexCell(), -1);
    QVERIFY(f.messages().isEmpty());

    // Leaving the page and coming back draws it again. This has to come last, since the checks
    // above are about the open editor and the cell as typed.
    f.scrollTo(1);
    f.scrollTo(0);
    QTEST(f.charCell(5), "charCellRedrawn");
}

void endOfPageAndFileRows(World) {
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("stored");
    // Written in full with the page prefix, unlike in the tables above: "1:599," is offset 599 on
    // page 1.
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("offPageMessages");
    QTest::addColumn<QString>("hexEditor");
    QTest::addColumn<QString>("charEditor");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<QString>("focus");

    const QString hidden = QStringLiteral("hidden");
    // Page 1 exists, but the editor does not turn to it: byte 511 stays selected and one message
    // is shown.
    QTest::newRow("hex editor at the page's last byte stays there")
        << 1024 << Steps([](FormUser& f) {
               f.pressHex(511);
               f.type(QStringLiteral("ab"));
           })
        << 511 << 0xAB << "0:511," << 1 << "[AB] at 324,280 15x9" << hidden << 511 << "511"
        << "hex";
    // ab commits 0xAB and leaves the caret behind the b. c then overwrites the b, so 0xAC is a
    // second commit with its own list entry and message.
    QTest::newRow("there a further digit replaces the second one and commits again")
        << 1024 << Steps([](FormUser& f) {
               f.pressHex(511);
               f.type(QStringLiteral("abc"));
           })
        << 511 << 0xAC << "0:511,511," << 2 << "[AC] at 324,280 15x9" << hidden << 511 << "511"
        << "hex";
    QTest::newRow("character editor at the page's last byte stays there")
        << 1024 << Steps([](FormUser& f) {
               f.pressChar(511);
               f.type(QStringLiteral("Q"));
           })
        << 511 << 0x51 << "0:511," << 1 << hidden << "[Q] at 450,280 6x9" << 511 << "511"
        << "char";
    // R finds the one-character box full, so it is dropped without a commit or a second message.
    QTest::newRow("there the full box refuses a key until Backspace")
        << 1024 << Steps([](FormUser& f) {
               f.pressChar(511);
               f.type(QStringLiteral("QR"));
           })
        << 511 << 0x51 << "0:511," << 1 << hidden << "[Q] at 450,280 6x9" << 511 << "511"
        << "char";
    // Q commits, R is refused, Backspace clears the box and the second R commits: two entries, two
    // messages and 0x52 at the end.
    QTest::newRow("after Backspace the byte is committed again") << 1024 << Steps([](FormUser& f) {
        f.pressChar(511);
        f.type(QStringLiteral("QR\bR"));
    }) << 511 << 0x52 << "0:511,511," << 2 << hidden << "[R] at 450,280 6x9"
                                                                 << 511 << "511"
                                                                 << "char";
    // With 1024 bytes page 1 is full, so offset 1023 ends both page and file. The page's end
    // decides: the editor stays and a message appears, unlike in the 600-byte file below.
    QTest::newRow("the last page's last byte") << 1024 << Steps([](FormUser& f) {
        f.scrollTo(1);
        f.pressHex(511);
        f.type(QStringLiteral("01"));
    }) << 1023 << 0x01 << "1:1023," << 1 << "[01] at 324,280 15x9"
                                               << hidden << 1023 << "1023"
                                               << "hex";
    // 600 bytes put 88 on page 1, so place 87 there is 512 + 87 = 599. No byte follows and the
    // page is not full: both editors hide, nothing is selected, 599 keeps its mark and no message
    // appears.
    QTest::newRow("the file's last byte in the hex column: editors go")
        << 600 << Steps([](FormUser& f) {
               f.scrollTo(1);
               f.pressHex(87);
               f.type(QStringLiteral("12"));
           })
        << 599 << 0x12 << "1:599," << 0 << hidden << hidden << -1 << "599"
        << "bar";
    QTest::newRow("the file's last byte in the character column: editors go")
        << 600 << Steps([](FormUser& f) {
               f.scrollTo(1);
               f.pressChar(87);
               f.type(QStringLiteral("z"));
           })
        << 599 << 0x7A << "1:599," << 0 << hidden << hidden << -1 << "599"
        << "bar";
    // Here the file ends with a full row, which does not count as the end of a page: byte 15
    // behaves like 599 above.
    QTest::newRow("a file of one line: the last byte of row 0") << 16 << Steps([](FormUser& f) {
        f.pressHex(15);
        f.type(QStringLiteral("ee"));
    }) << 15 << 0xEE << "0:15," << 0 << hidden << hidden << -1 << "15"
                                                                << "bar";
}

void endOfPageAndFile(const OpenForm& open) {
    QFETCH(int, fileSize);
    QFETCH(Steps, steps);
    QFETCH(int, offset);
    const std::unique_ptr<FormUser> form = open(counting(fileSize));
    FormUser& f = *form;
    steps(f);
    // QTEST needs the value in exactly the type of its column, so the byte, and the count below,
    // are cast to int.
    QTEST(static_cast<int>(f.byteAt(offset)), "stored");
    QTEST(f.allChanges(), "changes");
    QTEST(static_cast<int>(f.messages().count(kSelOffPage)), "offPageMessages");
    QCOMPARE(f.messages().size(), f.messages().count(kSelOffPage));
    QTEST(f.hexEditor(), "hexEditor");
    QTEST(f.charEditor(), "charEditor");
    QTEST(f.selected(), "selected");
    QTEST(f.highlighted(), "highlighted");
    QTEST(f.focused(), "focus");
    QCOMPARE(f.firstWrongHexCell(), -1);
    // Only the byte typed over changed, and the editor never turned the page.
    FileBytes expected = counting(fileSize);
    // The new value is copied from the form, as the stored column has checked it already; the
    // comparison is then about all other bytes and the length.
    expected[static_cast<std::size_t>(offset)] = f.byteAt(offset);
    QCOMPARE(f.bytes(), expected);
    // 512 bytes to a page: offset 1023 has to be seen on page 1, 511 on page 0.
    QCOMPARE(f.page(), offset / 512);
}

} // namespace bl::tables
