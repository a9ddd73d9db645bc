// SPDX-License-Identifier: MIT
// What the form relies on from its in-place editors and its scroll bar, held
// against the Qt controls (in a shown, active window, driven with real key and
// mouse events) and against the in-memory ones that stand in for them in fuzzing:
// every row runs on both, so a stand-in cannot drift from the real thing.
#include "fake_controls.h"
#include "qt_scroll_bar.h"
#include "qt_text_box.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace bl;

namespace {

// AltGr in a row's modifier bits: not Alt (the X11 platform reports the group
// switch modifier); the form's shift bits have no place for it.
constexpr int kAltGr = 0x100;

// Virtual key codes the rows use.
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;

// Window stands for every case in which neither control has the focus, so a row can check that the
// focus left both of them.
enum class Holder { Box, Bar, Window };

// The rows compare these names instead of the enum values: QCOMPARE compares C strings by content
// and prints both, so a failed row says "the bar" and "the window".
const char* nameOf(Holder h) {
    return h == Holder::Box ? "the box" : h == Holder::Bar ? "the bar" : "the window";
}

// One text change as the box's change handler saw it: the text after the edit and the caret, read
// from selectionEnd(). The defaulted comparison lets QCOMPARE hold a whole recorded sequence
// against an expected one, order included.
struct Change {
    QString text;
    int caret;
    friend bool operator==(const Change&, const Change&) = default;
};

// One window with a two-character editor over its drawing area and a scroll bar,
// as the form has them. At the start the window is shown, the box is shown and has
// the keyboard focus, and the bar (range 0 to 0) is hidden.
class Controls {
public:
    // Has to be virtual because make() hands the controls out as a pointer to this base, and they
    // are destroyed through it.
    virtual ~Controls() = default;
    virtual TextBox& box() = 0;
    virtual ScrollBar& bar() = 0;
    virtual const char* name() const = 0;

    // Where the keyboard focus is.
    virtual Holder focus() = 0;
    // A key pressed where the focus is: a virtual key code, modifier bits (1 Shift,
    // 2 Ctrl, 4 Alt, kAltGr) and the character it types (0: none).
    virtual void key(int keyCode, int shift, int character) = 0;
    // The same key sent to the box, wherever the focus is.
    virtual void keyToBox(int keyCode, int shift, int character) = 0;
    // Clipboard text pasted into the box (Shift+Insert).
    virtual void paste(const QString& text) = 0;
    // A click on the bar's down arrow.
    virtual void clickBarArrow() = 0;
    // The user tabs to the bar.
    virtual void tabToBar() = 0;
    // What a screen reader is told: the box's name, the bar's value.
    virtual QString boxName() = 0;
    virtual QString barValue() = 0;
    // What an input method sends the box: the text it is composing (the preedit) and
    // the text it commits, either of them empty.
    virtual void inputMethod(const QString& preedit, const QString& commit) = 0;

    // Plain typing where the focus is, one key per character ("\b" is Backspace).
    void type(const QString& chars) {
        // Works through key(), so the characters go wherever the focus is when each one is sent; a
        // handler that moves the focus redirects the rest.
        for (const QChar ch : chars) {
            const char16_t c = ch.unicode();
            if (c == u'\b') {
                // Backspace has a character of its own, equal to its key code, so keyPress sees it
                // as a code like that of a typed character.
                key(kKeyBackspace, 0, kKeyBackspace);
            } else if (c >= u'a' && c <= u'z') {
                // The key code of a letter is that of its capital, the character stays as typed:
                // 'f' gives the key 'F' and the character 'f'. Rows see the first in keyDowns and
                // the second in keyPresses.
                key(c - u'a' + 'A', 0, c);
            } else if (c >= u'A' && c <= u'Z') {
                key(c, kShiftMask, c);
            } else if (c >= u'0' && c <= u'9') {
                key(c, 0, c);
            } else {
                // No key code is known for other characters, so 0 goes out with the character;
                // qtKey() then picks the Qt key from the character.
                key(0, 0, c);
            }
        }
    }

    // What the controls raised, modifier keys left out.
    std::vector<Change> changes;
    // The code as keyPress received it, noted before the box acts on it. keyDowns pairs a key code
    // with its modifier bits, and barChanges holds the bar's value at the time of each change.
    std::vector<int> keyPresses;
    std::vector<std::pair<int, int>> keyDowns;
    std::vector<int> barChanges;
    std::function<void()> onBarChange;
    // The keys keyDown takes (sets to 0), as the form takes its moves to another byte.
    std::vector<int> takenKeys;

    // Empties the four records but leaves onBarChange and takenKeys set. Rows call it after their
    // preparation, since a setText there raises a change of its own that would show up in the
    // comparison.
    void forget() {
        changes.clear();
        keyPresses.clear();
        keyDowns.clear();
        barChanges.clear();
    }

protected:
    // For the constructors of the derived classes, once their box and bar exist: box() and bar()
    // are pure virtual here, so the base constructor could not call them. The handlers capture
    // this, so the object has to stay where it was built.
    void wire() {
        box().change = [this] { changes.push_back({box().text(), box().selectionEnd()}); };
        box().keyPress = [this](int& code) { keyPresses.push_back(code); };
        box().keyDown = [this](int& code, int shift) {
            // QTest sends presses of Shift, Ctrl and Alt around a key with those modifiers, while
            // the in-memory box is given just the key. Leaving out the codes 16 to 18 keeps the
            // two records comparable.
            if (code < 16 || code > 18) {
                keyDowns.push_back({code, shift});
            }
            // The key is noted before it is taken, so keyDowns lists taken keys too. The code is a
            // reference, and the 0 written to it is what tells the box to drop the key.
            if (std::find(takenKeys.begin(), takenKeys.end(), code) != takenKeys.end()) {
                code = 0;
            }
        };
        bar().change = [this] {
            // The value is recorded before onBarChange runs. If that handler sets another value,
            // the outer value therefore stands before the inner one in barChanges.
            barChanges.push_back(bar().value());
            if (onBarChange) {
                onBarChange();
            }
        };
    }
};

// Letters and digits are mapped by their distance from 'A' and '0', which works because Qt numbers
// those keys in sequence. Keys without a listed code fall to the default: code 0 with '@' gives
// 0x40, which is Qt::Key_At, and code 0 without a character gives Key_unknown.
Qt::Key qtKey(int keyCode, int character) {
    if (keyCode >= 'A' && keyCode <= 'Z') {
        return static_cast<Qt::Key>(Qt::Key_A + (keyCode - 'A'));
    }
    if (keyCode >= '0' && keyCode <= '9') {
        return static_cast<Qt::Key>(Qt::Key_0 + (keyCode - '0'));
    }
    switch (keyCode) {
    case kKeyBackspace:
        return Qt::Key_Backspace;
    case kKeyPageUp:
        return Qt::Key_PageUp;
    case kKeyPageDown:
        return Qt::Key_PageDown;
    case kEnd:
        return Qt::Key_End;
    case kHome:
        return Qt::Key_Home;
    case kLeft:
        return Qt::Key_Left;
    case kUp:
        return Qt::Key_Up;
    case kRight:
        return Qt::Key_Right;
    case kDown:
        return Qt::Key_Down;
    default:
        // Qt's numbers for printable ASCII keys are their codes.
        return character > 0x20 && character < 0x7F ? static_cast<Qt::Key>(character)
                                                    : Qt::Key_unknown;
    }
}

// Each bit is translated on its own, so Alt with Ctrl sets two Qt flags. kAltGr becomes the group
// switch modifier and leaves AltModifier unset, which is what the AltGr row depends on.
Qt::KeyboardModifiers qtModifiers(int shift) {
    Qt::KeyboardModifiers mods;
    mods.setFlag(Qt::ShiftModifier, (shift & kShiftMask) != 0);
    mods.setFlag(Qt::ControlModifier, (shift & kCtrlMask) != 0);
    mods.setFlag(Qt::AltModifier, (shift & kAltMask) != 0);
    mods.setFlag(Qt::GroupSwitchModifier, (shift & kAltGr) != 0);
    return mods;
}

// The real widgets. The window is the Qt parent of the box and the bar and deletes them when it is
// destroyed, so the two pointers own nothing and must not be deleted here.
class QtControls : public Controls {
public:
    // The order matters: the children are laid out first, then the window is shown and waited for,
    // then the box gets the focus, and the handlers are wired last so that the preparation leaves
    // nothing in the records.
    QtControls() : box_(new QtTextBox(2, &window_)), bar_(new QtScrollBar(&window_)) {
        window_.resize(240, 220);
        box_->setOrigin(QPoint(0, 0));
        box_->move(0, 0, 60, 12);
        // The heir is the widget that takes over the focus when the box is hidden while holding
        // it; the rows about hide() check this hand-over.
        box_->setFocusHeir(bar_);
        bar_->setGeometry(200, 0, 17, 200);
        bar_->setMaximum(0);
        // Hidden explicitly before the window is shown, because showing a parent also shows those
        // children that were not hidden explicitly.
        bar_->hide();
        window_.show();
        box_->show();
        // Until the window is active, QApplication::focusWidget() does not name a widget in it,
        // and key() would then send its keys to the window instead of the box. Without activation
        // the rows would mean nothing, so the program stops.
        if (!QTest::qWaitForWindowActive(&window_)) {
            qFatal("window not activated");
        }
        box_->setFocus();
        wire();
    }
    TextBox& box() override { return *box_; }
    ScrollBar& bar() override { return *bar_; }
    const char* name() const override { return "Qt"; }

    // Asks the window for its own focus widget, not the application for the current one. A null
    // pointer or a widget other than the two controls counts as the window.
    Holder focus() override {
        const QWidget* w = window_.focusWidget();
        return w == box_ ? Holder::Box : w == bar_ ? Holder::Bar : Holder::Window;
    }
    // The target is looked up anew for each key, as real keyboard input would be routed. With no
    // focus widget the key goes to the window itself, so that the rows can check that it reaches
    // neither control.
    void key(int keyCode, int shift, int character) override {
        QWidget* target = QApplication::focusWidget();
        send(target ? target : &window_, keyCode, shift, character);
    }
    void keyToBox(int keyCode, int shift, int character) override {
        send(box_, keyCode, shift, character);
    }
    // Goes through the application's clipboard, whose contents it replaces, and then sends the key
    // to the box directly, whether or not the box has the focus.
    void paste(const QString& text) override {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box_, Qt::Key_Insert, Qt::ShiftModifier);
    }
    // The style decides where the arrow lies, so its rectangle is asked for instead of worked out.
    // The click is a real mouse event, which lets the row about clicks check the bar's focus
    // policy.
    void clickBarArrow() override {
        const QRect arrow = bar_->partRect(QStyle::SC_ScrollBarAddLine);
        QTest::mouseClick(bar_, Qt::LeftButton, Qt::NoModifier, arrow.center());
    }
    // Relies on the tab order, which in Qt follows the order in which the children were created:
    // the box, then the bar. Tab skips hidden widgets, so a hidden bar is not reached.
    void tabToBar() override {
        // Tab goes from the window's focus widget to the next in the chain.
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : &window_, Qt::Key_Tab);
    }
    // Read through the accessibility interface and not from the widget's property, so the row sees
    // the name that a reader would be given.
    QString boxName() override {
        return QAccessible::queryAccessibleInterface(box_)->text(QAccessible::Name);
    }
    QString barValue() override {
        return QAccessible::queryAccessibleInterface(bar_)->text(QAccessible::Value);
    }
    // One event can carry a preedit and a commit together, as some rows need. sendEvent delivers
    // it at once and straight to the box, so the records are complete when this returns, whatever
    // has the focus.
    void inputMethod(const QString& preedit, const QString& commit) override {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QCoreApplication::sendEvent(box_, &event);
    }

private:
    // Sends a press and a release. A character of 0 leaves the text empty, as for the caret and
    // page keys, instead of sending a NUL; control codes such as 0x18 are passed on as text.
    static void send(QWidget* target, int keyCode, int shift, int character) {
        QString text;
        if (character != 0) {
            const char32_t c = static_cast<char32_t>(character);
            text = QString::fromUcs4(&c, 1);
        }
        QTest::sendKeyEvent(QTest::Click, target, qtKey(keyCode, character), text,
                            qtModifiers(shift));
    }

    // Declared before the two pointers because their initialisers pass its address as the parent,
    // and members are built in the order of declaration.
    QWidget window_;
    QtTextBox* box_;
    QtScrollBar* bar_;
};

class FakeControls : public Controls {
public:
    // The box is shown before it is focused, since setFocus on a hidden box does nothing. The bar
    // is not shown here, which matches the hidden bar of the Qt controls.
    FakeControls() {
        box_.show();
        box_.setFocus();
        wire();
    }
    TextBox& box() override { return box_; }
    ScrollBar& bar() override { return bar_; }
    const char* name() const override { return "fake"; }

    Holder focus() override {
        return focus_.focused == &box_   ? Holder::Box
               : focus_.focused == &bar_ ? Holder::Bar
                                         : Holder::Window;
    }
    // Repeats the routing a window does: the focused control gets the key, and with the focus on
    // neither one it is dropped. The bar is given just the key code, without modifiers or
    // character.
    void key(int keyCode, int shift, int character) override {
        if (focus() == Holder::Box) {
            keyToBox(keyCode, shift, character);
        } else if (focus() == Holder::Bar) {
            bar_.pressKey(keyCode);
        }
    }
    // Removes the AltGr bit, for which the form's shift bits have no place, but keeps the
    // character: key(0, kAltGr, '@') arrives as press(0, 0, '@') and is typed as a plain key.
    void keyToBox(int keyCode, int shift, int character) override {
        box_.press(keyCode, shift & ~kAltGr, character);
    }
    void paste(const QString& text) override { box_.paste(text); }
    // An arrow click amounts to one step up in value. The focus slot is not touched, in keeping
    // with the row that says a click takes no focus.
    void clickBarArrow() override { bar_.setValue(bar_.value() + 1); }
    // There is no tab chain to walk, so the bar is asked to take the focus directly. The row about
    // a hidden bar expects this to have no effect until the bar is shown.
    void tabToBar() override { bar_.setFocus(); }
    QString boxName() override { return box_.accessibleName(); }
    QString barValue() override { return bar_.spokenValue(); }
    void inputMethod(const QString& preedit, const QString& commit) override {
        box_.inputMethod(preedit, commit);
    }

private:
    // Has to be declared before the box and the bar, whose initialisers are given it.
    fakes::FocusSlot focus_;
    fakes::FakeTextBox box_{focus_, 2};
    fakes::FakeScrollBar bar_{focus_};
};

// Builds a new set for each call, so text, focus, range and handlers from one row cannot leak into
// the next.
std::unique_ptr<Controls> make(bool qt) {
    if (qt) {
        return std::make_unique<QtControls>();
    }
    return std::make_unique<FakeControls>();
}

using Row = std::function<void(Controls&)>;

// ---- the text box ----

const std::vector<std::pair<const char*, Row>>& textBoxRows() {
    // Built on the first call and kept, so the index that addRows() stores still means the same
    // row when runRow() looks it up. The rows see just the Controls interface, which is what lets
    // the same checks run on both kinds.
    static const std::vector<std::pair<const char*, Row>> rows = {
        {"setText puts the caret at 0 and raises one change",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             QCOMPARE(c.changes, (std::vector<Change>{{QStringLiteral("41"), 0}}));
             QCOMPARE(c.box().text(), QStringLiteral("41"));
             QCOMPARE(c.box().selStart(), 0);
             QCOMPARE(c.box().selLength(), 0);
             // Moves the caret away from 0 first; otherwise the last check could not tell whether
             // the second setText put it back.
             c.box().setSelection(2, 0);
             c.box().setText(QStringLiteral("41")); // the same text: a change all the same
             QCOMPARE(c.changes.size(), std::size_t(2));
             QCOMPARE(c.box().selectionEnd(), 0);
         }},
        {"setText of a hidden box raises its change",
         [](Controls& c) {
             c.box().hide();
             c.box().setText(QStringLiteral("7E"));
             QCOMPARE(c.changes, (std::vector<Change>{{QStringLiteral("7E"), 0}}));
         }},
        {"typing into an empty box inserts",
         [](Controls& c) {
             // Setting an empty text counts as a change as well, hence the forget() before typing.
             c.box().setText(QString());
             c.forget();
             c.type(QStringLiteral("4f"));
             QCOMPARE(c.box().text(), QStringLiteral("4f"));
             QCOMPARE(c.changes,
                      (std::vector<Change>{{QStringLiteral("4"), 1}, {QStringLiteral("4f"), 2}}));
             QCOMPARE(c.keyPresses, (std::vector<int>{'4', 'f'}));
             QCOMPARE(c.keyDowns, (std::vector<std::pair<int, int>>{{'4', 0}, {'F', 0}}));
         }},
        {"a selection is replaced by the next key",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             // Start 1 and length 1 select the "1" of "41", so typing 6 gives "46" with the caret
             // behind it at 2. With both characters selected, the 7 below replaces them and leaves
             // the caret at 1.
             c.box().setSelection(1, 1);
             c.forget();
             c.type(QStringLiteral("6"));
             QCOMPARE(c.changes, (std::vector<Change>{{QStringLiteral("46"), 2}}));
             c.box().setSelection(0, 2);
             c.type(QStringLiteral("7"));
             QCOMPARE(c.box().text(), QStringLiteral("7"));
             QCOMPARE(c.box().selectionEnd(), 1);
         }},
        {"a full box refuses a key but offers it to keyPress",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             // The caret is at the end with nothing selected, so the two characters already there
             // leave no room for a third. keyPress must run before that limit is applied, or its
             // handler would never hear of the key.
             c.box().setSelection(2, 0);
             c.forget();
             c.type(QStringLiteral("5"));
             QCOMPARE(c.box().text(), QStringLiteral("41"));
             QVERIFY(c.changes.empty());
             QCOMPARE(c.keyPresses, std::vector<int>{'5'});
         }},
        {"backspace deletes before the caret",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             c.box().setSelection(2, 0);
             c.forget();
             c.type(QStringLiteral("\b"));
             QCOMPARE(c.changes, (std::vector<Change>{{QStringLiteral("4"), 1}}));
             QCOMPARE(c.keyPresses, std::vector<int>{kKeyBackspace});
             // With the caret at 0 there is nothing to delete, and an edit that alters nothing
             // must not raise a change: the count stays at 1.
             c.box().setSelection(0, 0);
             c.type(QStringLiteral("\b")); // nothing before the caret
             QCOMPARE(c.changes.size(), std::size_t(1));
         }},
        {"a paste goes past keyPress and is cut to what fits",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             c.box().setSelection(0, 2);
             c.forget();
             // The two selected characters make way, which leaves room for two of the three pasted
             // ones: "zq" goes in and the "x" is dropped. The paste counts as one change, not one
             // per character.
             c.paste(QStringLiteral("zqx"));
             QCOMPARE(c.box().text(), QStringLiteral("zq"));
             QCOMPARE(c.changes, (std::vector<Change>{{QStringLiteral("zq"), 2}}));
             QVERIFY(c.keyPresses.empty());
         }},
        {"hide hands the focus to the shown bar; keys after it do nothing",
         [](Controls& c) {
             // The bar has to be visible to inherit the focus; the next row covers the case in
             // which it is not.
             c.bar().show();
             c.box().setText(QString());
             c.type(QStringLiteral("6")); // an entry half typed
             c.box().hide();
             QVERIFY(!c.box().isVisible());
             QVERIFY(!c.box().hasFocus());
             QCOMPARE(nameOf(c.focus()), nameOf(Holder::Bar));
             QVERIFY(c.bar().hasFocus());
             c.forget();
             // type() now goes to the bar, while keyToBox() and paste() address the hidden box
             // itself. Both routes must leave the half-typed "6" and the records as they are.
             c.type(QStringLiteral("d7"));
             c.keyToBox('D', 0, 'd');
             c.keyToBox(kKeyPageDown, 0, 0);
             c.paste(QStringLiteral("ab"));
             QCOMPARE(c.box().text(), QStringLiteral("6"));
             QVERIFY(c.changes.empty());
             QVERIFY(c.keyPresses.empty());
             QVERIFY(c.keyDowns.empty());
         }},
        {"hide with the bar hidden hands the focus to the window",
         [](Controls& c) {
             c.box().hide();
             QCOMPARE(nameOf(c.focus()), nameOf(Holder::Window));
             QVERIFY(!c.box().hasFocus());
             c.type(QStringLiteral("4f"));
             c.keyToBox('4', 0, '4');
             QVERIFY(c.changes.empty());
             QVERIFY(c.keyPresses.empty());
         }},
        {"hiding a box without the focus leaves the focus where it is",
         [](Controls& c) {
             c.bar().show();
             c.tabToBar();
             QCOMPARE(nameOf(c.focus()), nameOf(Holder::Bar));
             QVERIFY(c.box().isVisible());
             QVERIFY(!c.box().hasFocus());
             // The box hands on the focus just when it holds it. A hide() that moved the focus
             // regardless could pull it away from where the user had put it.
             c.box().hide();
             QCOMPARE(nameOf(c.focus()), nameOf(Holder::Bar));
         }},
        {"show and setFocus give the focus back; setFocus on a hidden box does nothing",
         [](Controls& c) {
             c.bar().show();
             c.box().hide();
             c.box().setFocus();
             QVERIFY(!c.box().hasFocus());
             QCOMPARE(nameOf(c.focus()), nameOf(Holder::Bar));
             c.box().show(); // showing takes no focus
             QVERIFY(c.box().isVisible());
             QCOMPARE(nameOf(c.focus()), nameOf(Holder::Bar));
             c.box().setFocus();
             QVERIFY(c.box().hasFocus());
             QVERIFY(!c.bar().hasFocus());
             // setText leaves the caret at 0, so the 9 is typed in front of the 4 and the result
             // is "94".
             c.box().setText(QStringLiteral("4"));
             c.type(QStringLiteral("9"));
             QCOMPARE(c.box().text(), QStringLiteral("94"));
         }},
        {"Alt+key raises keyDown only",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             c.forget();
             c.key('F', kAltMask, 'f');
             c.key('1', kAltMask, '1');
             c.key('A', kAltMask | kShiftMask, 'A');
             // A letter with Ctrl carries its control code as its character: 'X' is 0x58, less
             // 0x40 gives 0x18. Alt decides here even with Ctrl held, so this key stops at keyDown
             // too.
             c.key('X', kAltMask | kCtrlMask, 0x18);
             QCOMPARE(c.box().text(), QStringLiteral("41"));
             QVERIFY(c.changes.empty());
             QVERIFY(c.keyPresses.empty());
             QCOMPARE(c.keyDowns, (std::vector<std::pair<int, int>>{{'F', kAltMask},
                                                                    {'1', kAltMask},
                                                                    {'A', kAltMask | kShiftMask},
                                                                    {'X', kAltMask | kCtrlMask}}));
         }},
        {"AltGr is not Alt: its character is typed",
         [](Controls& c) {
             c.box().setText(QString());
             c.forget();
             // The key code is 0, so the character alone identifies the key. Were the modifier
             // taken for Alt, keyPress would stay silent, as in the row before.
             c.key(0, kAltGr, '@');
             QCOMPARE(c.keyPresses, std::vector<int>{'@'});
             QCOMPARE(c.box().text(), QStringLiteral("@"));
         }},
        {"page keys raise keyDown whatever the modifiers",
         [](Controls& c) {
             c.key(kKeyPageDown, kAltMask, 0);
             c.key(kKeyPageUp, kCtrlMask | kShiftMask, 0);
             QCOMPARE(c.keyDowns,
                      (std::vector<std::pair<int, int>>{{kKeyPageDown, kAltMask},
                                                        {kKeyPageUp, kShiftMask | kCtrlMask}}));
             QVERIFY(c.keyPresses.empty());
         }},
        {"the caret keys move the caret; Shift extends the selection",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             c.forget();
             // Gives the start and the length of the selection. A length of 0 means a bare caret
             // at the start, so {2, 0} is the caret at the end of "41".
             const auto caret = [&c] {
                 return std::vector<int>{c.box().selStart(), c.box().selLength()};
             };
             c.key(kRight, 0, 0);
             QCOMPARE(caret(), (std::vector<int>{1, 0}));
             c.key(kRight, 0, 0);
             c.key(kRight, 0, 0); // at the end already
             QCOMPARE(caret(), (std::vector<int>{2, 0}));
             c.key(kLeft, 0, 0);
             QCOMPARE(caret(), (std::vector<int>{1, 0}));
             c.key(kHome, 0, 0);
             QCOMPARE(caret(), (std::vector<int>{0, 0}));
             c.key(kEnd, 0, 0);
             // From the end, at 2, this selects back to 1, which reads as start 1 and length 1.
             c.key(kLeft, kShiftMask, 0);
             QCOMPARE(caret(), (std::vector<int>{1, 1}));
             c.key(kUp, 0, 0);
             c.key(kDown, 0, 0);
             QCOMPARE(c.box().text(), QStringLiteral("41"));
             QVERIFY(c.changes.empty());
             QVERIFY(c.keyPresses.empty());
             // The third Right is listed although the caret could not move any further: keyDown is
             // raised for the key itself, not for its effect. The 1 beside Left is the Shift bit.
             QCOMPARE(c.keyDowns, (std::vector<std::pair<int, int>>{{kRight, 0},
                                                                    {kRight, 0},
                                                                    {kRight, 0},
                                                                    {kLeft, 0},
                                                                    {kHome, 0},
                                                                    {kEnd, 0},
                                                                    {kLeft, 1},
                                                                    {kUp, 0},
                                                                    {kDown, 0}}));
         }},
        {"a key keyDown takes moves no caret and types nothing",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             c.box().setSelection(1, 0);
             c.forget();
             // These are key codes, so 'B' stands for the key and takes the typed 'b' with it. The
             // wired keyDown handler sets their code to 0, and the caret, the text and keyPress
             // must then stay untouched.
             c.takenKeys = {kLeft, kRight, kHome, kEnd, 'B'};
             c.key(kLeft, 0, 0);
             c.key(kRight, 0, 0);
             c.key(kHome, 0, 0);
             c.key(kEnd, kShiftMask, 0);
             c.key('B', 0, 'b');
             QCOMPARE(c.box().selStart(), 1);
             QCOMPARE(c.box().selLength(), 0);
             QCOMPARE(c.box().text(), QStringLiteral("41"));
             QVERIFY(c.changes.empty());
             QVERIFY(c.keyPresses.empty());
             QCOMPARE(c.keyDowns, (std::vector<std::pair<int, int>>{
                                      {kLeft, 0}, {kRight, 0}, {kHome, 0}, {kEnd, 1}, {'B', 0}}));
         }},
        {"undo and redo keys undo nothing",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             c.box().setSelection(2, 0);
             // Makes a real edit, from "41" to "4", so that an undo would have something to bring
             // back and the check on the text can notice it.
             c.type(QStringLiteral("\b"));
             c.forget();
             c.key('Z', kCtrlMask, 0x1A);
             c.key('Y', kCtrlMask, 0x19);
             c.key('Z', kCtrlMask | kShiftMask, 0x1A);
             QCOMPARE(c.box().text(), QStringLiteral("4"));
             QVERIFY(c.changes.empty());
             QVERIFY(c.keyPresses.empty());
             QCOMPARE(c.keyDowns.size(), std::size_t(3));
         }},
        {"keys with Ctrl go to keyPress and type nothing",
         [](Controls& c) {
             // With one character in a box for two, there is room for another. The text thus stays
             // "4" because of Ctrl and not because the box is full.
             c.box().setText(QStringLiteral("4"));
             c.box().setSelection(1, 0);
             c.forget();
             // 'B' is 0x42, less 0x40 gives the control code 2 expected below. The digit and the
             // '!' have no such code here and reach keyPress as they are.
             c.key('B', kCtrlMask, 0x02); // a letter gives its control code
             c.key('1', kCtrlMask | kShiftMask, '!');
             c.key('7', kCtrlMask, '7');
             QCOMPARE(c.keyPresses, (std::vector<int>{2, '!', '7'}));
             QCOMPARE(c.box().text(), QStringLiteral("4"));
             QVERIFY(c.changes.empty());
         }},
        {"the name set is the one a reader gets, the same text or another",
         [](Controls& c) {
             c.box().setAccessibleName(QStringLiteral("Byte 000005, hex"));
             QCOMPARE(c.boxName(), QStringLiteral("Byte 000005, hex"));
             c.box().setAccessibleName(QStringLiteral("Byte 000005, hex"));
             c.box().setAccessibleName(QStringLiteral("Byte 000006, character"));
             QCOMPARE(c.boxName(), QStringLiteral("Byte 000006, character"));
             QVERIFY(c.changes.empty()); // naming is no edit
         }},
        {"an input method's commit is typed key by key through keyPress",
         [](Controls& c) {
             c.box().setText(QString());
             c.forget();
             // One commit of two characters gives two keyPress calls and two changes, with the
             // caret at 1 and then 2, just as if they had been typed. No key was pressed, so
             // keyDown stays silent.
             c.inputMethod(QString(), QStringLiteral(u"\u00E9a"));
             QCOMPARE(c.keyPresses, (std::vector<int>{0xE9, 'a'}));
             QCOMPARE(c.changes, (std::vector<Change>{{QStringLiteral(u"\u00E9"), 1},
                                                      {QStringLiteral(u"\u00E9a"), 2}}));
             QVERIFY(c.keyDowns.empty());
         }},
        {"a preedit types nothing and leaves the text and the selection's text alone",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             c.box().setSelection(0, 2);
             c.forget();
             // A preedit is still provisional, so the text and the records stay as they were. It
             // does end the selection: the caret is left at its end, at 2, with a length of 0.
             c.inputMethod(QStringLiteral(u"\u00B4"), QString());
             QCOMPARE(c.box().text(), QStringLiteral("41"));
             QVERIFY(c.changes.empty());
             QVERIFY(c.keyPresses.empty());
             QCOMPARE(c.box().selLength(), 0); // no longer selected, as for typing
             QCOMPARE(c.box().selectionEnd(), 2);
         }},
        {"a preedit, then its commit: typed once, over the character at the caret",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             // As the form's editors do: each key selects the character at the caret.
             c.box().keyPress = [&c](int& code) {
                 c.keyPresses.push_back(code);
                 // Replaces the wired handler, which is why it records the code itself. setText
                 // left the caret at 0, so min(0, 1) selects the "4" and the committed character
                 // takes its place, with the "1" kept behind it. The limit of 1 makes a caret at
                 // the end select the second character.
                 c.box().setSelection(std::min(c.box().selectionEnd(), 1), 1);
             };
             c.forget();
             c.inputMethod(QStringLiteral(u"\u00B4"), QString());
             c.inputMethod(QString(), QStringLiteral(u"\u00E9"));
             QCOMPARE(c.keyPresses, std::vector<int>{0xE9});
             QCOMPARE(c.changes, (std::vector<Change>{{QStringLiteral(u"\u00E9"
                                                                      "1"),
                                                       1}}));
         }},
        {"a commit that starts a new preedit types the commit only",
         [](Controls& c) {
             c.box().setText(QString());
             c.forget();
             // The event holds both parts, and just the "a" becomes text. The "^" stays
             // provisional until the next event, whose commit takes its place, so it appears in
             // neither the text nor the records.
             c.inputMethod(QStringLiteral("^"), QStringLiteral("a"));
             QCOMPARE(c.keyPresses, std::vector<int>{'a'});
             QCOMPARE(c.changes, (std::vector<Change>{{QStringLiteral("a"), 1}}));
             c.inputMethod(QString(), QStringLiteral(u"\u00E2"));
             QCOMPARE(c.keyPresses, (std::vector<int>{'a', 0xE2}));
             QCOMPARE(c.box().text(), QStringLiteral(u"a\u00E2"));
         }},
        {"what the input method sends while a commit is typed types nothing",
         [](Controls& c) {
             c.box().setText(QString());
             // An input method answers a request to commit its preedit with that
             // preedit as a commit; a box that asked while typing must not type it.
             int asked = 0;
             c.box().keyPress = [&c, &asked](int& code) {
                 c.keyPresses.push_back(code);
                 // Ends the nesting if the box did type the commits sent from within keyPress: the
                 // fourth call sends no more, so the row would fail on its comparison instead of
                 // recursing without end.
                 if (++asked < 4) {
                     c.inputMethod(QString(), QStringLiteral(u"\u00B4"));
                 }
             };
             c.forget();
             c.inputMethod(QString(), QStringLiteral(u"\u00E9"));
             QCOMPARE(c.keyPresses, std::vector<int>{0xE9});
             QCOMPARE(c.changes, (std::vector<Change>{{QStringLiteral(u"\u00E9"), 1}}));
         }},
        {"a key while a preedit is shown types the key alone",
         [](Controls& c) {
             c.box().setText(QString());
             c.forget();
             // Leaves a preedit on show when the key arrives. The key must not turn it into text:
             // one keyPress and one change, both for the "x".
             c.inputMethod(QStringLiteral(u"\u00B4"), QString());
             c.type(QStringLiteral("x"));
             QCOMPARE(c.keyPresses, std::vector<int>{'x'});
             QCOMPARE(c.changes, (std::vector<Change>{{QStringLiteral("x"), 1}}));
         }},
        {"a hidden box takes nothing from an input method",
         [](Controls& c) {
             c.box().setText(QStringLiteral("41"));
             c.box().hide();
             c.forget();
             // A preedit, a commit and an event with both are tried in turn, because a hidden box
             // has to turn away each of these forms.
             c.inputMethod(QStringLiteral(u"\u00B4"), QString());
             c.inputMethod(QString(), QStringLiteral(u"\u00E9"));
             c.inputMethod(QStringLiteral("^"), QStringLiteral("a"));
             QCOMPARE(c.box().text(), QStringLiteral("41"));
             QVERIFY(c.changes.empty());
             QVERIFY(c.keyPresses.empty());
         }},
    };
    return rows;
}

// ---- the scroll bar ----

const std::vector<std::pair<const char*, Row>>& scrollBarRows() {
    static const std::vector<std::pair<const char*, Row>> rows = {
        {"setValue raises change once, none for the same value",
         [](Controls& c) {
             // Widening the range while the value is 0 raises no change, so the 3 below is the
             // first entry. Out-of-range values are held before they are compared and reported: 25
             // arrives as 10 and -4 as 0.
             c.bar().setMaximum(10);
             c.bar().setValue(3);
             QCOMPARE(c.barChanges, std::vector<int>{3});
             c.bar().setValue(3);
             QCOMPARE(c.barChanges, std::vector<int>{3});
             c.bar().setValue(25); // held at the maximum
             c.bar().setValue(-4); // and at 0
             QCOMPARE(c.barChanges, (std::vector<int>{3, 10, 0}));
         }},
        {"setMaximum below the value moves it and raises change",
         [](Controls& c) {
             c.bar().setMaximum(100);
             c.bar().setValue(40);
             c.forget();
             // A maximum of 50 still admits the value 40, so nothing is raised. A maximum of 39
             // does not, and the value follows it down to 39 with one change.
             c.bar().setMaximum(50);
             QVERIFY(c.barChanges.empty());
             c.bar().setMaximum(39);
             QCOMPARE(c.barChanges, std::vector<int>{39});
             QCOMPARE(c.bar().value(), 39);
             QCOMPARE(c.bar().maximum(), 39);
         }},
        {"a change raised inside change runs before the outer one goes on",
         [](Controls& c) {
             c.bar().setMaximum(100);
             std::vector<QString> trace;
             // Setting 6 from inside the change for 7 must run its own change to the end before
             // setValue returns. The trace proves it: "enter 6" stands before "back at 6". A bar
             // that queued its changes would swap the two.
             c.onBarChange = [&] {
                 trace.push_back(QStringLiteral("enter %1").arg(c.bar().value()));
                 if (c.bar().value() == 7) {
                     c.bar().setValue(6);
                     trace.push_back(QStringLiteral("back at %1").arg(c.bar().value()));
                 }
             };
             c.bar().setValue(7);
             // The handler refers to the local trace, which is gone once the row returns, while
             // the controls live on until runRow() ends.
             c.onBarChange = nullptr;
             QCOMPARE(trace,
                      (std::vector<QString>{QStringLiteral("enter 7"), QStringLiteral("enter 6"),
                                            QStringLiteral("back at 6")}));
         }},
        {"keys on the focused bar turn one page",
         [](Controls& c) {
             c.bar().setMaximum(5);
             c.bar().show();
             c.box().hide(); // hands the bar the focus
             QVERIFY(c.bar().hasFocus());
             // Starting at 0 with a maximum of 5, the two Page Downs give 1 and 2, Page Up 1, Down
             // 2 and Up 1. A page step and a line step are thus both one page.
             c.key(kKeyPageDown, 0, 0);
             c.key(kKeyPageDown, 0, 0);
             c.key(kKeyPageUp, 0, 0);
             c.key(kDown, 0, 0);
             c.key(kUp, 0, 0);
             // The vertical bar's controls are inverted: Left goes down, Right up.
             c.key(kLeft, 0, 0);
             c.key(kRight, 0, 0);
             // Letters and digits are no commands for the bar, so they add nothing to the list of
             // changes. End and Home below go straight to 5 and 0, with one change each.
             c.type(QStringLiteral("4f"));
             QCOMPARE(c.barChanges, (std::vector<int>{1, 2, 1, 2, 1, 2, 1}));
             c.key(kEnd, 0, 0);
             c.key(kHome, 0, 0);
             QCOMPARE(c.barChanges, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 5, 0}));
         }},
        {"a click on the bar takes no focus",
         [](Controls& c) {
             c.bar().setMaximum(5);
             c.bar().show();
             // The value goes from 0 to 1, which shows that the click did reach the arrow; the
             // focus checks would otherwise pass for a click that missed.
             c.clickBarArrow();
             QCOMPARE(c.barChanges, std::vector<int>{1});
             QVERIFY(c.box().hasFocus());
             QVERIFY(!c.bar().hasFocus());
         }},
        {"a hidden bar has no focus; Tab reaches a shown one",
         [](Controls& c) {
             // The bar is still hidden from the start, so this attempt has to leave it without the
             // focus. The same call after show() succeeds.
             c.tabToBar();
             QVERIFY(!c.bar().hasFocus());
             c.bar().show();
             c.tabToBar();
             QVERIFY(c.bar().hasFocus());
             QCOMPARE(nameOf(c.focus()), nameOf(Holder::Bar));
         }},
        {"a reader gets valueText's text for the value, else the number",
         [](Controls& c) {
             c.bar().setMaximum(5);
             c.bar().setValue(2);
             QCOMPARE(c.barValue(), QStringLiteral("2"));
             // Returns an empty text for 4 to reach the fallback, in which the bar gives the plain
             // number "4". Setting the function raises no change, as the last check of the row
             // shows.
             c.bar().valueText = [](int v) {
                 return v == 4 ? QString() : QStringLiteral("page %1 read").arg(v);
             };
             QCOMPARE(c.barValue(), QStringLiteral("page 2 read")); // asked at each reading
             c.bar().setValue(3);
             QCOMPARE(c.barValue(), QStringLiteral("page 3 read"));
             c.bar().setValue(4);
             QCOMPARE(c.barValue(), QStringLiteral("4"));
             QCOMPARE(c.barChanges, (std::vector<int>{2, 3, 4}));
         }},
    };
    return rows;
}

// Enters each row twice, first for the Qt controls and then for the in-memory ones, with the kind
// in front of its name so that a failure tells which side broke. The table stores the row's index,
// not the function, since an int needs no registration as a Qt metatype.
void addRows(const std::vector<std::pair<const char*, Row>>& rows) {
    QTest::addColumn<bool>("qt");
    QTest::addColumn<int>("row");
    for (const bool qt : {true, false}) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QTest::addRow("%s: %s", qt ? "Qt" : "fake", rows[i].first) << qt << static_cast<int>(i);
        }
    }
}

// Has to be given the list that addRows() was given, because the stored index is used on it
// unchecked. A failed QCOMPARE returns from the row's function only; the call is the last step
// here, so nothing runs on after a failure.
void runRow(const std::vector<std::pair<const char*, Row>>& rows) {
    QFETCH(bool, qt);
    QFETCH(int, row);
    const std::unique_ptr<Controls> c = make(qt);
    // Gives the row empty records, whatever was raised while the controls were being set up.
    c->forget();
    rows[static_cast<std::size_t>(row)].second(*c);
}

} // namespace

// Qt Test calls a slot ending in _data once to fill the table and then the slot without that
// ending for each entry. The names must match in pairs, and both slots of a pair must use the same
// list.
class TestControlsContract : public QObject {
    Q_OBJECT
private slots:
    void textBox_data() { addRows(textBoxRows()); }
    void textBox() { runRow(textBoxRows()); }
    void scrollBar_data() { addRows(scrollBarRows()); }
    void scrollBar() { runRow(scrollBarRows()); }
};

// Supplies a main() that creates the application object the widgets need before it runs the slots.
// The moc output is included after it because the Q_OBJECT class is defined in a source file, not
// in a header.
QTEST_MAIN(TestControlsContract)
#include "test_controls_contract.moc"
