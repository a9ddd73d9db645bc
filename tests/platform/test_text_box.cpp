// SPDX-License-Identifier: MIT
// The in-place editor: change events (count, caret, nesting), overwrite typing,
// key codes given to keyPress and keyDown, and paste, with real key events.
#include "qt_text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <memory>

using namespace bl;

namespace {

// Drives a small text box through synthetic key, input method, clipboard and drag events in an
// activated window, then compares its text, caret and callbacks with expected values. Harness
// builds the window and box and wires the box's change, keyPress and keyDown callbacks to
// recording lambdas, which then call hooks a test may install. Tests usually fill the box with
// setText, clear the recorded changes, send events and compare. Clearing matters because setText
// itself raises a change.
struct Change {
    QString text;
    // Holds selectionEnd() as read while change was being raised, before a hook could move the
    // caret.
    int caret;
    // 1 for a change raised from outside, 2 for one raised while another change handler is still
    // running.
    int depth;
    friend bool operator==(const Change&, const Change&) = default;
};

// A shown, active window holding one editor that has the focus, and a record of
// every event the editor raised.
class Harness {
public:
    // The initialiser passes the address of window, so window must stay declared above box to be
    // constructed first.
    explicit Harness(int maxLength) : box(new QtTextBox(maxLength, &window)) {
        window.resize(200, 50);
        box->setOrigin(QPoint(0, 0));
        box->move(0, 0, 60, 12);
        window.show();
        box->show();
        // Focus and key delivery depend on an active window. A failed QVERIFY would only return
        // from the current function and let the test carry on, so qFatal ends the program instead.
        if (!QTest::qWaitForWindowActive(&window)) {
            qFatal("window not activated");
        }
        box->setFocus();
        // The entry is stored before the hook runs, so an outer change stands ahead of those it
        // causes. Counting up first gives the outermost change depth 1.
        box->change = [this] {
            ++depth;
            changes.push_back({box->text(), box->selectionEnd(), depth});
            // Calling an empty std::function throws, and tests that need no hook leave it empty.
            if (onChange) {
                onChange();
            }
            --depth;
        };
        // The code is recorded before the hook can alter it, so keyPresses holds what the box
        // offered, not what came back. The reference carries the hook's replacement back to the
        // box.
        box->keyPress = [this](int& code) {
            keyPresses.push_back(code);
            if (onKeyPress) {
                onKeyPress(code);
            }
        };
        box->keyDown = [this](int code, int shift) { keyDowns.push_back({code, shift}); };
    }

    // The form's caret placement: every typed key overwrites one character.
    void overwriteTyping() {
        // Runs before the key is inserted, so the selected character is what the key replaces.
        // With the caret at 0 it selects index 0; at 1 or 2 it selects index 1, so typing at the
        // end of a two-character text replaces the last one. It occupies the onKeyPress hook, and
        // a later assignment to that hook ends overwriting.
        onKeyPress = [this](int&) {
            const int p = std::min(box->selectionEnd(), 1);
            box->setSelection(p, 1);
        };
    }

    // Declared first, so destroyed last, after the hooks and records below it.
    QWidget window;
    QtTextBox* box;
    std::vector<Change> changes;
    std::vector<int> keyPresses;
    std::vector<std::pair<int, int>> keyDowns;
    std::function<void()> onChange;
    std::function<void(int&)> onKeyPress;
    int depth = 0;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. Each test builds its own Harness, so no box
// state passes between rows.
class TestTextBox : public QObject {
    Q_OBJECT
private slots:
    void setTextLeavesCaretAtZeroAndRaisesOneChange();
    void commitNestedInsideChange();
    void fullBoxRefusesTypedKey_data();
    void fullBoxRefusesTypedKey();
    void selectionReplacedByNextKey_data();
    void selectionReplacedByNextKey();
    void keyPressCodes_data();
    void keyPressCodes();
    void keyPressReplacesOrCancels_data();
    void keyPressReplacesOrCancels();
    void keyDownCodes_data();
    void keyDownCodes();
    void pasteReachesChangeUnfiltered();
    void inputMethodTextGoesThroughKeyPress();
    void selectionQueries_data();
    void selectionQueries();
    void droppedFilesAreNotTyped();
    void windowShortcutsGetUndoRedoAndAltKeys_data();
    void windowShortcutsGetUndoRedoAndAltKeys();
};

void TestTextBox::setTextLeavesCaretAtZeroAndRaisesOneChange() {
    Harness h(2);
    h.box->setText(QStringLiteral("41"));
    QCOMPARE(h.changes, (std::vector<Change>{{QStringLiteral("41"), 0, 1}}));
    QVERIFY(!h.box->hasSelectedText());
    QCOMPARE(h.box->cursorPosition(), 0);

    // The same text again still raises change, once, with the caret back at 0.
    h.box->setCursorPosition(2);
    h.box->setText(QStringLiteral("41"));
    QCOMPARE(h.changes.size(), std::size_t(2));
    QCOMPARE(h.changes.back(), (Change{QStringLiteral("41"), 0, 1}));
}

// The commit's road: the second digit completes the entry, and the change
// handler sets the text anew (the editor moving on), which raises change again
// inside the first with the caret at 0.
void TestTextBox::commitNestedInsideChange() {
    Harness h(2);
    h.overwriteTyping();
    h.box->setText(QStringLiteral("41"));
    // The caret test also ends the recursion: the nested setText raises change with the caret at
    // 0, so the handler does not set the text again.
    h.onChange = [&h] {
        if (h.box->selectionEnd() == 2) {
            h.box->setText(QStringLiteral("07"));
        }
    };
    // With the caret at 0, '6' replaces '4', giving "61" and caret 1. 'D' then replaces '1',
    // giving "6D" and caret 2, which triggers the handler.
    QTest::keyClick(h.box, '6');
    QTest::keyClick(h.box, 'D');

    const std::vector<Change> expected{{QStringLiteral("41"), 0, 1},
                                       {QStringLiteral("61"), 1, 1},
                                       {QStringLiteral("6D"), 2, 1},
                                       {QStringLiteral("07"), 0, 2}};
    QCOMPARE(h.changes, expected);
    QCOMPARE(h.box->text(), QStringLiteral("07"));
    // The outer key handling finishes after the nested setText, and must not put the caret back to
    // 2.
    QCOMPARE(h.box->selectionEnd(), 0);
    // The next digit overwrites the first digit of the new text.
    QTest::keyClick(h.box, '9');
    QCOMPARE(h.box->text(), QStringLiteral("97"));
}

void TestTextBox::fullBoxRefusesTypedKey_data() {
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("key");
    QTest::newRow("char box after its character") << 1 << "A" << 'B';
    QTest::newRow("hex box after both digits") << 2 << "41" << '5';
}

void TestTextBox::fullBoxRefusesTypedKey() {
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    QFETCH(char, key);
    Harness h(maxLength);
    h.box->setText(text);
    // setText leaves the caret at 0, where Backspace would have nothing to delete.
    h.box->setCursorPosition(static_cast<int>(text.size()));
    h.changes.clear();

    // No overwrite hook is installed, so nothing is selected and the full box has no room for the
    // key.
    QTest::keyClick(h.box, key);
    QCOMPARE(h.box->text(), text);
    QVERIFY(h.changes.empty());
    QCOMPARE(h.keyPresses.size(), std::size_t(1)); // the key was offered all the same

    // A backspace empties room; the next key then goes in.
    QTest::keyClick(h.box, Qt::Key_Backspace);
    QTest::keyClick(h.box, key);
    // For the hex row, "41" becomes "4" and then "45".
    QCOMPARE(h.box->text(), text.left(text.size() - 1) + QLatin1Char(key));
    // One change for the Backspace and one for the accepted key; the refused key adds none.
    QCOMPARE(h.changes.size(), std::size_t(2));
}

void TestTextBox::selectionReplacedByNextKey_data() {
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");
    // Every row starts with a full box, so the key fits only because the selection is removed
    // first. Here '6' replaces the '4' of "41", giving "61" with the caret at 1.
    QTest::newRow("first digit") << 2 << "41" << 0 << 1 << '6' << "61" << 1;
    QTest::newRow("second digit") << 2 << "41" << 1 << 1 << '6' << "46" << 2;
    QTest::newRow("both digits") << 2 << "41" << 0 << 2 << '6' << "6" << 1;
    QTest::newRow("the character") << 1 << "A" << 0 << 1 << 'b' << "b" << 1;
}

void TestTextBox::selectionReplacedByNextKey() {
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(char, key);
    QFETCH(QString, after);
    QFETCH(int, caret);
    Harness h(maxLength);
    h.box->setText(text);
    h.box->setSelection(start, length);
    h.changes.clear();

    // Removing the selection and inserting the key must count as a single change, with no
    // intermediate text reported.
    QTest::keyClick(h.box, key);
    QCOMPARE(h.box->text(), after);
    // One change, seen with the caret already after the typed key.
    QCOMPARE(h.changes, (std::vector<Change>{{after, caret, 1}}));
}

void TestTextBox::keyPressCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code"); // -1: no keyPress at all
    // Qt Test checks each streamed value against its column's type, so keys and modifiers are
    // converted to int.
    const int none = Qt::NoModifier;
    QTest::newRow("lower-case letter") << int(Qt::Key_A) << none << "a" << 97;
    QTest::newRow("upper-case letter") << int(Qt::Key_F) << int(Qt::ShiftModifier) << "F" << 70;
    QTest::newRow("digit") << int(Qt::Key_7) << none << "7" << 55;
    QTest::newRow("space") << int(Qt::Key_Space) << none << " " << 32;
    QTest::newRow("latin-1 letter") << int(Qt::Key_Eacute) << none << "\u00e9" << 0xE9;
    // The event carries no text here, so code 8 has to come from the key itself; Escape is the
    // same with 27.
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "" << 8;
    QTest::newRow("return") << int(Qt::Key_Return) << none << "\r" << 13;
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << "" << 27;
    // The event text is a plain "v", yet the control code is expected: 'V' is 86, and its low five
    // bits give 22.
    QTest::newRow("ctrl+v") << int(Qt::Key_V) << int(Qt::ControlModifier) << "v" << 22;
    QTest::newRow("left arrow") << int(Qt::Key_Left) << none << "" << -1;
    // This event does carry text, so having text is not enough to cause a keyPress.
    QTest::newRow("delete") << int(Qt::Key_Delete) << none << "\x7f" << -1;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << none << "" << -1;
    // Alt combinations are the window's menu keys; AltGr (the group switch modifier
    // on X11) types its character.
    QTest::newRow("alt+f") << int(Qt::Key_F) << int(Qt::AltModifier) << "f" << -1;
    QTest::newRow("shift+alt+f") << int(Qt::Key_F) << int(Qt::AltModifier | Qt::ShiftModifier)
                                 << "F" << -1;
    QTest::newRow("alt+backspace") << int(Qt::Key_Backspace) << int(Qt::AltModifier) << "" << -1;
    QTest::newRow("altgr+q") << int(Qt::Key_At) << int(Qt::GroupSwitchModifier) << "@" << 64;
    // The undo and redo keys are no typing either.
    QTest::newRow("ctrl+z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "\x1a" << -1;
    QTest::newRow("ctrl+y") << int(Qt::Key_Y) << int(Qt::ControlModifier) << "\x19" << -1;
    QTest::newRow("ctrl+shift+z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << "\x1a" << -1;
}

void TestTextBox::keyPressCodes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);
    Harness h(2);
    // Setting the code to 0 cancels the key, but the harness has already recorded the original
    // code.
    h.onKeyPress = [](int& c) { c = 0; }; // nothing reaches the box itself
    // sendKeyEvent is given the row's text directly, so a row can pair a key with any text,
    // including none.
    QTest::sendKeyEvent(QTest::Press, h.box, static_cast<Qt::Key>(key), text,
                        static_cast<Qt::KeyboardModifiers>(modifiers));
    if (code < 0) {
        QVERIFY(h.keyPresses.empty());
    } else {
        // Compares the whole list, so a second keyPress for the same key, or one for a held
        // modifier, would fail the row.
        QCOMPARE(h.keyPresses, std::vector<int>{code});
    }
}

void TestTextBox::keyPressReplacesOrCancels_data() {
    QTest::addColumn<char>("typed");
    QTest::addColumn<int>("replacement"); // the code keyPress hands back
    QTest::addColumn<QString>("after");
    QTest::newRow("kept") << 'b' << int('b') << "Ab";
    QTest::newRow("upper-cased") << 'b' << int('B') << "AB";
    QTest::newRow("cancelled") << 'x' << 0 << "A";
    // The 'x' is dropped and the returned 8 acts as a Backspace at caret 1, deleting the "A".
    QTest::newRow("made a backspace") << 'x' << 8 << "";
    QTest::newRow("made a non-ascii letter") << 'x' << 0xE9 << "A\u00e9";
}

void TestTextBox::keyPressReplacesOrCancels() {
    QFETCH(char, typed);
    QFETCH(int, replacement);
    QFETCH(QString, after);
    Harness h(2);
    h.box->setText(QStringLiteral("A"));
    // At the end of the text a typed character is appended, and a Backspace has the "A" to delete.
    h.box->setCursorPosition(1);
    h.changes.clear();
    h.onKeyPress = [replacement](int& c) { c = replacement; };

    QTest::keyClick(h.box, typed);
    QCOMPARE(h.box->text(), after);
    // Only the cancelled row leaves "A" as it was, so it expects no change and the others expect
    // one.
    QCOMPARE(h.changes.size(), std::size_t(after == QStringLiteral("A") ? 0 : 1));
}

void TestTextBox::keyDownCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    // The shift column is a bit mask: Shift alone is 1, and Control with Alt makes 6.
    QTest::newRow("page up") << int(Qt::Key_PageUp) << int(Qt::NoModifier) << 33 << 0;
    QTest::newRow("shift+page down") << int(Qt::Key_PageDown) << int(Qt::ShiftModifier) << 34 << 1;
    QTest::newRow("ctrl+alt+page up")
        << int(Qt::Key_PageUp) << int(Qt::ControlModifier | Qt::AltModifier) << 33 << 6;
    // The event is sent without modifiers, yet 1 is expected: the mask must include the Shift key
    // that has just gone down.
    QTest::newRow("shift key itself") << int(Qt::Key_Shift) << int(Qt::NoModifier) << 16 << 1;
    // keyDown reports the key, 65 for an unshifted A, whereas keyPress reports the character, 97.
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 65 << 0;
    QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << 46 << 0;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << 8 << 0;
}

void TestTextBox::keyDownCodes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QFETCH(int, shift);
    Harness h(2);
    std::vector<QString> order;
    // Replaces the harness's own keyDown callback, so both kinds of event land in one list and
    // their order can be compared.
    h.box->keyDown = [&](int c, int s) {
        order.push_back(QStringLiteral("down %1 %2").arg(c).arg(s));
    };
    h.onKeyPress = [&](int& c) { order.push_back(QStringLiteral("press %1").arg(c)); };
    QTest::keyClick(h.box, static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    // Modifier keys held first report their own keyDown; the key's comes after
    // them and before its keyPress, if it has one.
    const QString down = QStringLiteral("down %1 %2").arg(code).arg(shift);
    // For Shift+Page Down the list is "down 16 1", "down 34 1", so the match is the last entry and
    // rest is 1. For the letter it is "down 65 0", "press 97", so rest is 2. Anything more after
    // the match, such as a report on key release, fails.
    const auto at = std::find(order.begin(), order.end(), down);
    QVERIFY2(at != order.end(), qPrintable(down));
    const auto rest = std::distance(at, order.end());
    QVERIFY(rest == 1 || (rest == 2 && order.back().startsWith(QStringLiteral("press"))));
}

// Shift+Insert pastes without keyPress, so the box can hold text no key filter
// would have let through; change sees it.
void TestTextBox::pasteReachesChangeUnfiltered() {
    Harness h(2);
    h.onKeyPress = [](int& c) { c = 0; }; // refuses every typed key
    h.box->setText(QStringLiteral("41"));
    // The box is already full, so the pasted text needs the old text selected to make room.
    h.box->selectAll();
    h.changes.clear();
    // The clipboard is shared beyond this test, and "zq" stays on it afterwards.
    QGuiApplication::clipboard()->setText(QStringLiteral("zq"));

    QTest::keyClick(h.box, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(h.box->text(), QStringLiteral("zq"));
    // Both pasted characters arrive in one change, with the caret after them.
    QCOMPARE(h.changes, (std::vector<Change>{{QStringLiteral("zq"), 2, 1}}));
    QVERIFY(h.keyPresses.empty());
}

// Characters composed by an input method are offered to keyPress like typed keys,
// so the overwrite typing of the character editor works for them too.
void TestTextBox::inputMethodTextGoesThroughKeyPress() {
    Harness h(1);
    // The box holds one character and is full, so the composed letter can enter only if the hook
    // selects the "A" first.
    h.overwriteTyping();
    h.box->setText(QStringLiteral("A"));
    h.changes.clear();

    // sendEvent delivers synchronously, so the event can live on the stack and the results can be
    // checked at once.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00e9"));
    QCoreApplication::sendEvent(h.box, &commit);
    QCOMPARE(h.keyPresses, std::vector<int>{0xE9});
    QCOMPARE(h.box->text(), QStringLiteral("\u00e9"));
    QCOMPARE(h.changes, (std::vector<Change>{{QStringLiteral("\u00e9"), 1, 1}}));

    h.onKeyPress = [](int& c) { c = 0; };
    QInputMethodEvent refused;
    refused.setCommitString(QStringLiteral("\u00fc"));
    QCoreApplication::sendEvent(h.box, &refused);
    QCOMPARE(h.box->text(), QStringLiteral("\u00e9"));
}

void TestTextBox::selectionQueries_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("selectionEnd");
    // In every row selectionEnd equals selStart plus selLength. With nothing selected all three
    // still describe the caret, where QLineEdit's own selectionStart() and selectionEnd() return
    // -1.
    QTest::newRow("caret at 0") << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("caret at the end") << 2 << 0 << 2 << 0 << 2;
    QTest::newRow("second digit selected") << 1 << 1 << 1 << 1 << 2;
    // 1 + 5 runs past the two characters, so the selection stops at 2 and its length becomes 1.
    QTest::newRow("selection cut at the end") << 1 << 5 << 1 << 1 << 2;
    // The start is brought back from 7 to the text's end, 2, which leaves nothing to select.
    QTest::newRow("start past the end") << 7 << 1 << 2 << 0 << 2;
}

void TestTextBox::selectionQueries() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, selectionEnd);
    Harness h(2);
    h.box->setText(QStringLiteral("41"));
    h.box->setSelection(start, length);
    QCOMPARE(h.box->selStart(), selStart);
    QCOMPARE(h.box->selLength(), selLength);
    QCOMPARE(h.box->selectionEnd(), selectionEnd);
}

void TestTextBox::droppedFilesAreNotTyped() {
    Harness h(2);
    h.box->setText(QStringLiteral("41"));
    h.changes.clear();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.bin"))});
    // The drag offers plain text as well as a file URL, so a box that accepted any text would
    // accept this one.
    data.setText(QStringLiteral("file:///tmp/a.bin"));
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.box, &enter);
    // Refusing the enter event is enough, since Qt sends no drop to a widget that did not accept
    // the drag.
    QVERIFY(!enter.isAccepted());
    QCOMPARE(h.box->text(), QStringLiteral("41"));
    QVERIFY(h.changes.empty());
}

void TestTextBox::windowShortcutsGetUndoRedoAndAltKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("ctrl+z") << int(Qt::Key_Z) << int(Qt::ControlModifier);
    QTest::newRow("ctrl+y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("ctrl+shift+z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("alt+f") << int(Qt::Key_F) << int(Qt::AltModifier);
}

// The box claims none of these keys before the window's shortcuts see them, so a
// program-wide undo or a menu key can have them.
void TestTextBox::windowShortcutsGetUndoRedoAndAltKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Harness h(2);
    h.box->setText(QStringLiteral("41"));
    h.box->setCursorPosition(2);
    // Gives the box an edit of its own, "41" to "4". If the box handled Ctrl+Z itself, the text
    // would go back to "41" and the check below would fail.
    QTest::keyClick(h.box, Qt::Key_Backspace);
    h.changes.clear();
    const QKeySequence sequence(
        QKeyCombination(static_cast<Qt::KeyboardModifiers>(modifiers), static_cast<Qt::Key>(key)));
    // A focused widget can claim a key before shortcuts by accepting its ShortcutOverride event,
    // and then this shortcut would not fire. Declared after the harness, it is destroyed before
    // its parent window, so the window does not try to delete it.
    QShortcut shortcut(sequence, &h.window);
    int activated = 0;
    QObject::connect(&shortcut, &QShortcut::activated, [&activated] { ++activated; });

    QTest::keyClick(h.box, static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(activated, 1);
    // For Alt+F this also shows that no "f" was typed, as the box has room for one more character.
    QCOMPARE(h.box->text(), QStringLiteral("4"));
    QVERIFY(h.changes.empty());
}

// Creates the QApplication that widgets and the clipboard need before running the slots. The moc
// output is included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestTextBox)
#include "test_text_box.moc"
