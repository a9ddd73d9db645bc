// SPDX-License-Identifier: MIT
// Find on the form over the in-memory controls: what each query finds from where the
// user stands (the selected byte, or the page shown), which page is then shown, which
// byte is selected with which editor open, and every box the user reads on the way;
// input that names nothing to find, a query found nowhere and Cancel move nothing.
#include "fake_form.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

namespace {

const QString kPrompt = QStringLiteral("Find hex bytes (4D 5A 90) or \"text\":");
const QString kWrappedAtEnd =
    QStringLiteral("Search passed the end of the file and went on from the start.");
const QString kWrappedAtStart =
    QStringLiteral("Search passed the start of the file and went on from the end.");
const QString kOnlyMatch =
    QStringLiteral("Search went round the whole file: this is the only match.");
const QString kNothingToFind = QStringLiteral(
    "Nothing to find: type hex bytes, as in 4D 5A 90, or text in double quotes, as in \"MZ\".");
const QString kSelOffPage = QStringLiteral("Ughh sel off page?!");

// 2000 bytes (pages 0 to 3, the last of 464 bytes) of 0x11, with "MZ" (4D 5A) at 5,
// 700 and 1998 (the file's last two bytes), "AAAA" at 1030 and 0xCD at 300.
FileBytes document() {
    FileBytes b(2000, 0x11);
    for (const int at : {5, 700, 1998}) {
        b[static_cast<std::size_t>(at)] = 0x4D;
        b[static_cast<std::size_t>(at) + 1] = 0x5A;
    }
    for (int i = 0; i < 4; ++i) {
        b[static_cast<std::size_t>(1030 + i)] = 0x41;
    }
    b[300] = 0xCD;
    return b;
}

// The user's ways in, pressed where the keyboard focus is: Ctrl+F with what is then
// typed into the box and OK, Ctrl+F with another step at the box, F3 and Shift+F3.
void ctrlF(FakeForm& f) {
    f.key('F', kCtrlMask, 0x06);
}
void ctrlF(FakeForm& f, const QString& typed) {
    f.dialogs.answerInputs({typed});
    ctrlF(f);
}
void ctrlF(FakeForm& f, const UserStep& step) {
    f.dialogs.playAtInputs({step});
    ctrlF(f);
}
void f3(FakeForm& f) {
    f.key(kKeyF3);
}
void shiftF3(FakeForm& f) {
    f.key(kKeyF3, kShiftMask);
}

// Where the keyboard focus is when the keys come.
enum class Place { HexEditor, CharEditor, ScrollBar, Window };

// The hex editor as it lies over a byte of the page shown.
QString editorOver(std::int64_t offset, const QString& text) {
    const auto onPage = static_cast<int>(offset % 512);
    return QStringLiteral("[%1] at %2,%3 15x9")
        .arg(text)
        .arg(54 + 18 * (onPage % 16))
        .arg(9 * (onPage / 16) + 1);
}

} // namespace

class TestFind : public QObject {
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void keysFromEveryPlace_data();
    void keysFromEveryPlace();
    void messageBoxes();
    void findsTheBytesAsEdited();
    void lastPageOfTheLargestFile();
    void noFileLoaded();
};

void TestFind::find_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("hexEditor");
    QTest::addColumn<QString>("charEditor");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("messages");

    const QString hidden = QStringLiteral("hidden");
    const QString mzAt5 = editorOver(5, QStringLiteral("4D"));
    const QString mzAt700 = editorOver(700, QStringLiteral("4D"));
    const QString mzAt1998 = editorOver(1998, QStringLiteral("4D"));
    const QStringList none;
    const auto row = [&](const char* name, int page, int selected, const QString& hexEditor,
                         const QStringList& messages, Steps steps) {
        QTest::newRow(name) << steps << page << selected << hexEditor << hidden
                            << (selected >= 0 ? QString::number(selected) : QString())
                            << QStringLiteral("hex") << messages;
    };

    // The forms of a query, found from the top of page 0 with nothing selected.
    row("hex bytes with blanks", 0, 5, mzAt5, none,
        [](FakeForm& f) { ctrlF(f, QStringLiteral("4D 5A")); });
    row("hex bytes without blanks, lower case", 0, 5, mzAt5, none,
        [](FakeForm& f) { ctrlF(f, QStringLiteral("4d5a")); });
    row("text in quotes", 0, 5, mzAt5, none,
        [](FakeForm& f) { ctrlF(f, QStringLiteral("\"MZ\"")); });
    row("text and hex together", 0, 5, mzAt5, none,
        [](FakeForm& f) { ctrlF(f, QStringLiteral("\"M\"5A")); });
    row("a character the dump shows for a byte from 192 on", 0, 300,
        editorOver(300, QStringLiteral("CD")), none,
        [](FakeForm& f) { ctrlF(f, QStringLiteral(u"\"\u2550\"")); });

    // Where the search starts.
    row("after the selected byte", 0, 5, mzAt5, none, [](FakeForm& f) {
        f.pressHex(3);
        ctrlF(f, QStringLiteral("4D 5A"));
    });
    row("a match at the selected byte is passed over", 1, 700, mzAt700, none, [](FakeForm& f) {
        f.pressHex(5);
        ctrlF(f, QStringLiteral("4D 5A"));
    });
    row("a match starting inside the selection's byte is passed over", 1, 701,
        editorOver(701, QStringLiteral("5A")), none, [](FakeForm& f) {
            f.pressChar(6);
            ctrlF(f, QStringLiteral("5A"));
        });
    row("nothing selected: the top of the page shown", 1, 700, mzAt700, none, [](FakeForm& f) {
        f.scrollTo(1);
        ctrlF(f, QStringLiteral("4D 5A"));
    });
    row("nothing selected, a page without the bytes: the next page with them", 3, 1998, mzAt1998,
        none, [](FakeForm& f) {
            f.scrollTo(2);
            ctrlF(f, QStringLiteral("4D 5A"));
        });
    row("a byte selected on another page counts as none", 3, 1998, mzAt1998, none, [](FakeForm& f) {
        f.pressHex(6);
        f.scrollTo(2);
        ctrlF(f, QStringLiteral("4D 5A"));
    });
    row("backward with nothing selected: before the page shown", 0, 5, mzAt5, none,
        [](FakeForm& f) {
            f.scrollTo(1);
            f.dialogs.answerInputs({QStringLiteral("4D 5A")});
            f.form.runCommand(FormCommand::FindPrevious);
        });

    // Finding again, either way, round the file's end.
    row("F3: the next match, on another page", 1, 700, mzAt700, none, [](FakeForm& f) {
        ctrlF(f, QStringLiteral("4D 5A"));
        f3(f);
    });
    row("F3 again: the file's last two bytes", 3, 1998, mzAt1998, none, [](FakeForm& f) {
        ctrlF(f, QStringLiteral("4D 5A"));
        f3(f);
        f3(f);
    });
    // The byte selected on page 3 lies after page 0: no consistency message.
    row("F3 past the last match goes round and says so", 0, 5, mzAt5, {kWrappedAtEnd},
        [](FakeForm& f) {
            ctrlF(f, QStringLiteral("4D 5A"));
            f3(f);
            f3(f);
            f3(f);
        });
    row("Shift+F3: the match before", 0, 5, mzAt5, none, [](FakeForm& f) {
        ctrlF(f, QStringLiteral("4D 5A"));
        f3(f);
        shiftF3(f);
    });
    row("Shift+F3 before the first match goes round and says so", 3, 1998, mzAt1998,
        {kWrappedAtStart}, [](FakeForm& f) {
            ctrlF(f, QStringLiteral("4D 5A"));
            shiftF3(f);
        });
    row("overlapping matches are found one after another", 2, 1032,
        editorOver(1032, QStringLiteral("41")), none, [](FakeForm& f) {
            ctrlF(f, QStringLiteral("\"AA\""));
            f3(f);
            f3(f);
        });
    row("after the last overlapping match, round to the first", 2, 1030,
        editorOver(1030, QStringLiteral("41")), {kWrappedAtEnd}, [](FakeForm& f) {
            ctrlF(f, QStringLiteral("\"AA\""));
            f3(f);
            f3(f);
            f3(f);
        });
    row("the only match, found again either way", 2, 1030, editorOver(1030, QStringLiteral("41")),
        {kOnlyMatch, kOnlyMatch}, [](FakeForm& f) {
            ctrlF(f, QStringLiteral("\"AAAA\""));
            f3(f);
            shiftF3(f);
        });
    row("F3 with no query yet asks for one", 0, 5, mzAt5, none, [](FakeForm& f) {
        f.dialogs.answerInputs({QStringLiteral("4D 5A")});
        f3(f);
    });
    row("Shift+F3 with no query yet asks, then finds backward", 3, 1998, mzAt1998,
        {kWrappedAtStart}, [](FakeForm& f) {
            f.dialogs.answerInputs({QStringLiteral("4D 5A")});
            shiftF3(f);
        });
    row("the box starts with the last query: OK finds it again", 1, 700, mzAt700, none,
        [](FakeForm& f) {
            ctrlF(f, QStringLiteral("4D 5A"));
            ctrlF(f, UserStep::ok());
        });
    row("Cancel keeps the last query for F3", 1, 700, mzAt700, none, [](FakeForm& f) {
        ctrlF(f, QStringLiteral("4D 5A"));
        ctrlF(f, UserStep::cancel());
        f3(f);
    });
    row("after input that names nothing to find, F3 asks again", 3, 1998, mzAt1998,
        {QStringLiteral("Odd number of hex digits in \"4D5\" at character 1: each byte takes "
                        "two digits, as in 05 or 4D.")},
        [](FakeForm& f) {
            ctrlF(f, QStringLiteral("\"AAAA\""));
            ctrlF(f, QStringLiteral("4D5"));
            f.dialogs.answerInputs({QStringLiteral("4D 5A")});
            f3(f);
        });

    // What a hit does to the editors and the highlights, as a click on its hex cell.
    row("a half-typed entry on the page is dropped", 0, 5, mzAt5, none, [](FakeForm& f) {
        f.pressHex(2);
        f.type(QStringLiteral("7"));
        ctrlF(f, QStringLiteral("4D 5A"));
    });
    row("a half-typed entry on another page is dropped", 1, 700, mzAt700, none, [](FakeForm& f) {
        f.pressHex(20);
        f.type(QStringLiteral("7"));
        ctrlF(f, QStringLiteral("4D 5A"));
    });
    // Byte 3, highlighted by a Shift press, keeps its highlight as it would at a click.
    QTest::newRow("the selected byte is painted plain") << Steps([](FakeForm& f) {
        f.pressHex(3);
        f.pressHex(4, kShiftMask);
        ctrlF(f, QStringLiteral("4D 5A"));
    }) << 0 << 5 << mzAt5 << hidden << QStringLiteral("3,5")
                                                        << QStringLiteral("hex") << none;
    row("the character editor closes", 0, 5, mzAt5, none, [](FakeForm& f) {
        f.pressChar(2);
        ctrlF(f, QStringLiteral("4D 5A"));
    });
    row("a byte selected after the page shown raises no message", 0, 5, mzAt5, none,
        [](FakeForm& f) {
            f.scrollTo(3);
            f.pressHex(3);
            f.scrollTo(0);
            ctrlF(f, QStringLiteral("4D 5A"));
        });

    // Nothing moves: not found, input that names nothing to find, Cancel.
    const auto still = [&](const char* name, const QStringList& messages, Steps steps) {
        QTest::newRow(name) << steps << 1 << 520 << editorOver(520, QStringLiteral("71")) << hidden
                            << QStringLiteral("520") << QStringLiteral("hex") << messages;
    };
    // Each starts on page 1 with byte 520 selected and "7" typed over its first digit.
    const auto at520 = [](FakeForm& f, const std::function<void(FakeForm&)>& then) {
        f.scrollTo(1);
        f.pressHex(8);
        f.type(QStringLiteral("7"));
        then(f);
    };
    still("not found", {QStringLiteral("Not found: 4D 5A 90")}, [=](FakeForm& f) {
        at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral("4D 5A 90")); });
    });
    still("not found, quoted text, blanks around", {QStringLiteral("Not found: \"MZP\"")},
          [=](FakeForm& f) {
              at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral("  \"MZP\" ")); });
          });
    still("F3 and Shift+F3 repeat a query found nowhere",
          {QStringLiteral("Not found: 4D 5A 90"), QStringLiteral("Not found: 4D 5A 90"),
           QStringLiteral("Not found: 4D 5A 90")},
          [=](FakeForm& f) {
              at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral("4D 5A 90")); });
              f3(f);
              shiftF3(f);
          });
    still("longer than the file",
          {QStringLiteral("Not found: ") + QStringLiteral("11").repeated(2001)}, [=](FakeForm& f) {
              at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral("11").repeated(2001)); });
          });
    still("OK with the box empty", {kNothingToFind},
          [=](FakeForm& f) { at520(f, [](FakeForm& g) { ctrlF(g, UserStep::ok()); }); });
    still("only blanks", {kNothingToFind},
          [=](FakeForm& f) { at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral("   ")); }); });
    still("only empty quotes", {kNothingToFind},
          [=](FakeForm& f) { at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral("\"\"")); }); });
    still("an odd number of digits",
          {QStringLiteral("Odd number of hex digits in \"5A9\" at character 4: each byte takes "
                          "two digits, as in 05 or 4D.")},
          [=](FakeForm& f) { at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral("4D 5A9")); }); });
    still("a letter outside quotes",
          {QStringLiteral("\"M\" at character 4 is not a hex digit: hex bytes are written with "
                          "0-9 and A-F, and text to find goes in double quotes.")},
          [=](FakeForm& f) { at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral("4D MZ")); }); });
    still("a letter right after digits",
          {QStringLiteral("\"Z\" at character 3 is not a hex digit: hex bytes are written with "
                          "0-9 and A-F, and text to find goes in double quotes.")},
          [=](FakeForm& f) { at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral("4DZ")); }); });
    still("a character of two UTF-16 units outside quotes",
          {QStringLiteral(u"\"\U0001F600\" at character 1 is not a hex digit: hex bytes are "
                          u"written with 0-9 and A-F, and text to find goes in double quotes.")},
          [=](FakeForm& f) {
              at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral(u"\U0001F600 4D")); });
          });
    still("a quote not closed",
          {QStringLiteral("The double quote at character 4 has no closing double quote.")},
          [=](FakeForm& f) { at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral("4D \"Z")); }); });
    still("a character without a byte in quotes",
          {QStringLiteral(u"\"\u263A\" at character 3 stands for no byte: text in quotes takes "
                          u"the characters the character column can be typed with.")},
          [=](FakeForm& f) {
              at520(f, [](FakeForm& g) { ctrlF(g, QStringLiteral(u"\"M\u263A\"")); });
          });
    still("Cancel", none,
          [=](FakeForm& f) { at520(f, [](FakeForm& g) { ctrlF(g, UserStep::cancel()); }); });
    still("Escape", none,
          [=](FakeForm& f) { at520(f, [](FakeForm& g) { ctrlF(g, UserStep::escape()); }); });
    still("Cancel at the box F3 opens with no query yet", none, [=](FakeForm& f) {
        at520(f, [](FakeForm& g) {
            g.dialogs.playAtInputs({UserStep::cancel()});
            f3(g);
        });
    });
}

void TestFind::find() {
    QFETCH(Steps, steps);
    FakeForm f(document());
    steps(f);
    QTEST(f.page(), "page");
    QTEST(f.selected(), "selected");
    QTEST(f.hexEditor(), "hexEditor");
    QTEST(f.charEditor(), "charEditor");
    QTEST(f.highlighted(), "highlighted");
    QTEST(f.focused(), "focus");
    QTEST(f.messages(), "messages");
    // Every input box shown was the Find box, and finding changes no byte.
    for (const QString& p : f.dialogs.prompts()) {
        QCOMPARE(p, kPrompt);
    }
    QCOMPARE(f.bytes(), document());
    QCOMPARE(f.allChanges(), QString());
    QVERIFY(!f.changed());
    QCOMPARE(f.firstWrongHexCell(), -1);
}

// Ctrl+F, F3 and Shift+F3 are the window's: from either editor (a half-typed entry in
// it), the scroll bar or the window they find, and no editor sees them.
void TestFind::keysFromEveryPlace_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("firstHit");
    QTest::newRow("hex editor on byte 2, a digit typed") << static_cast<int>(Place::HexEditor) << 5;
    QTest::newRow("character editor on byte 2") << static_cast<int>(Place::CharEditor) << 5;
    QTest::newRow("scroll bar, tabbed to from byte 6") << static_cast<int>(Place::ScrollBar) << 700;
    QTest::newRow("window, nothing opened") << static_cast<int>(Place::Window) << 5;
}

void TestFind::keysFromEveryPlace() {
    QFETCH(int, place);
    QFETCH(int, firstHit);
    FakeForm f(document());
    switch (static_cast<Place>(place)) {
    case Place::HexEditor:
        f.pressHex(2);
        f.type(QStringLiteral("7"));
        break;
    case Place::CharEditor:
        f.pressChar(2);
        break;
    case Place::ScrollBar:
        f.pressHex(6);
        f.scroll.setFocus();
        break;
    case Place::Window:
        break;
    }
    int editorKeys = 0;
    for (FakeTextBox* box : {&f.txtEdit, &f.txtChr}) {
        auto press = box->keyPress;
        box->keyPress = [press, &editorKeys](int& code) {
            ++editorKeys;
            press(code);
        };
        auto down = box->keyDown;
        box->keyDown = [down, &editorKeys](int code, int shift) {
            ++editorKeys;
            if (down) {
                down(code, shift);
            }
        };
    }
    ctrlF(f, QStringLiteral("4D 5A"));
    QCOMPARE(f.selected(), firstHit);
    QCOMPARE(f.hexEditor(), editorOver(firstHit, QStringLiteral("4D")));
    QCOMPARE(f.focused(), QStringLiteral("hex"));
    f3(f);
    QCOMPARE(f.selected(), firstHit == 5 ? 700 : 1998);
    shiftF3(f);
    QCOMPARE(f.selected(), firstHit);
    QCOMPARE(editorKeys, 0);
    QVERIFY(f.messages().isEmpty());
    QCOMPARE(f.bytes(), document());
}

// The boxes themselves: the prompt and title, the entry each starts with, and the
// buttons and icons of the messages.
void TestFind::messageBoxes() {
    FakeForm f(document());
    ctrlF(f, QStringLiteral("4D5"));      // refused
    ctrlF(f, UserStep::ok());             // the refused input again, as it was
    ctrlF(f, QStringLiteral("4D 5A 90")); // not found
    ctrlF(f, UserStep::cancel());         // nothing
    ctrlF(f, QStringLiteral("\"AAAA\"")); // found
    f3(f);                                // the only match
    // F3 asks nothing: there is a query to find.
    QCOMPARE(f.dialogs.prompts(), QStringList(5, kPrompt));
    QCOMPARE(f.dialogs.entries(),
             QStringList({QString(), QStringLiteral("4D5"), QStringLiteral("4D5"),
                          QStringLiteral("4D 5A 90"), QStringLiteral("4D 5A 90")}));
    QCOMPARE(f.messages(),
             QStringList({QStringLiteral("Odd number of hex digits in \"4D5\" at character 1: "
                                         "each byte takes two digits, as in 05 or 4D."),
                          QStringLiteral("Odd number of hex digits in \"4D5\" at character 1: "
                                         "each byte takes two digits, as in 05 or 4D."),
                          QStringLiteral("Not found: 4D 5A 90"), kOnlyMatch}));
    for (const auto& call : f.dialogs.calls()) {
        QCOMPARE(call.title, QStringLiteral("Byteloom"));
    }
    // Refused input: OK and the exclamation mark; the rest: OK and the information sign.
    QCOMPARE(f.dialogs.buttonsOf(0), 0 + 48);
    QCOMPARE(f.dialogs.buttonsOf(1), 0 + 48);
    QCOMPARE(f.dialogs.buttonsOf(2), 0 + 64);
    QCOMPARE(f.dialogs.buttonsOf(3), 0 + 64);
}

// The search reads the bytes as they are now, typed edits included, and a hit on a
// page with edits leaves them highlighted as a click there does.
void TestFind::findsTheBytesAsEdited() {
    FakeForm f(document());
    f.scrollTo(1);
    f.pressHex(100);
    f.type(QStringLiteral("4D5A")); // bytes 612 and 613
    f.scrollTo(0);
    ctrlF(f, QStringLiteral("\"MZ\""));
    f3(f);
    QCOMPARE(f.page(), 1);
    QCOMPARE(f.selected(), 612);
    QCOMPARE(f.hexEditor(), editorOver(612, QStringLiteral("4D")));
    // The page was drawn with its edits; the press leaves the last one listed (613,
    // selected by the drawing) highlighted, as an edit, and selects the hit.
    QCOMPARE(f.highlighted(), QStringLiteral("612,613"));
    QCOMPARE(f.changes(1), QStringLiteral("612,613,"));
    f3(f);
    QCOMPARE(f.selected(), 700);
    QVERIFY(f.messages().isEmpty());
}

// 16 MiB, the most a file may hold: its last page is 32767, and a match in its last
// two bytes is found there, either way round.
void TestFind::lastPageOfTheLargestFile() {
    FileBytes big(16 * 1024 * 1024, 0x00);
    big[big.size() - 2] = 0x4D;
    big[big.size() - 1] = 0x5A;
    FakeForm f(big);
    ctrlF(f, QStringLiteral("4D 5A"));
    QCOMPARE(f.page(), 32767);
    QCOMPARE(f.selected(), 16 * 1024 * 1024 - 2);
    QCOMPARE(f.hexEditor(), QStringLiteral("[4D] at 306,280 15x9"));
    shiftF3(f);
    QCOMPARE(f.selected(), 16 * 1024 * 1024 - 2);
    QCOMPARE(f.messages(), QStringList({kOnlyMatch}));
}

// Before a file is loaded there is nothing to search: no box, no message.
void TestFind::noFileLoaded() {
    FakeForm f;
    f.dialogs.answerInputs({QStringLiteral("4D 5A")});
    ctrlF(f);
    f3(f);
    shiftF3(f);
    f.form.runCommand(FormCommand::Find);
    f.form.runCommand(FormCommand::FindPrevious);
    QVERIFY(f.dialogs.calls().empty());
    QCOMPARE(f.scroll.isVisible(), false);
    QCOMPARE(f.selected(), -1);
    QCOMPARE(f.hexEditor(), QStringLiteral("hidden"));
}

QTEST_GUILESS_MAIN(TestFind)
#include "test_find.moc"
