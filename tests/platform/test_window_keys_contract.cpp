// SPDX-License-Identifier: MIT
// The window's own keys wherever the keyboard focus is (either editor, the scroll
// bar, the window itself), held against the real window (QtFormHost, shown and
// active, driven with real key events, which try shortcuts first as the platform
// does) and against the in-memory window and controls that stand in for it: a
// command key raises the window's keyCommand and reaches no control, any other key
// goes to the control with the focus as before.
#include "fake_controls.h"
#include "keys.h"
#include "qt_form_host.h"
#include "scroll_bar.h"
#include "surface.h"
#include "text_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <vector>

using namespace bl;

namespace {

enum class Place { HexEditor, CharEditor, ScrollBar, Window };

const char* nameOf(Place p) {
    switch (p) {
    case Place::HexEditor:
        return "the hex editor";
    case Place::CharEditor:
        return "the character editor";
    case Place::ScrollBar:
        return "the scroll bar";
    case Place::Window:
        return "the window";
    }
    return "?";
}

// A key as the user presses it: the form's key number, the same key as Qt names it,
// the modifier bits and the character X11 reports with it (0: none).
struct Key {
    const char* name;
    int code;
    Qt::Key qtKey;
    int shift;
    int character;
};

// The window's command keys in these rows (the form sets its own; the window takes
// whatever it is given).
const std::vector<KeyChord> kCommandKeys = {
    {'O', kCtrlMask},
    {'S', kCtrlMask},
    {'S', kCtrlMask | kShiftMask},
    {'G', kCtrlMask},
    {kKeyApps, 0},
    {kKeyF10, kShiftMask},
    {kKeyF1, 0},
    {'F', kCtrlMask},
    {kKeyF3, 0},
    {kKeyF3, kShiftMask},
    {'Z', kCtrlMask},
    {'Y', kCtrlMask},
    {'Z', kCtrlMask | kShiftMask},
    {kKeyF2, 0},
    {kKeyF2, kShiftMask},
    {kKeyReturn, 0},
    {kKeyEnter, 0},
    {kKeyHome, kCtrlMask},
    {kKeyEnd, kCtrlMask},
};

struct Row {
    Key key;
    bool command; // raises keyCommand with the key
    // What the editor with the focus sees of it, when an editor has it.
    std::vector<std::pair<int, int>> keyDowns;
    std::vector<int> keyPresses;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {{"Ctrl+O", 'O', Qt::Key_O, kCtrlMask, 0x0F}, true, {}, {}},
        {{"Ctrl+S", 'S', Qt::Key_S, kCtrlMask, 0x13}, true, {}, {}},
        {{"Ctrl+Shift+S", 'S', Qt::Key_S, kCtrlMask | kShiftMask, 0x13}, true, {}, {}},
        {{"Ctrl+G", 'G', Qt::Key_G, kCtrlMask, 0x07}, true, {}, {}},
        {{"Menu", kKeyApps, Qt::Key_Menu, 0, 0}, true, {}, {}},
        {{"Shift+F10", kKeyF10, Qt::Key_F10, kShiftMask, 0}, true, {}, {}},
        {{"F1", kKeyF1, Qt::Key_F1, 0, 0}, true, {}, {}},
        {{"Ctrl+F", 'F', Qt::Key_F, kCtrlMask, 0x06}, true, {}, {}},
        {{"F3", kKeyF3, Qt::Key_F3, 0, 0}, true, {}, {}},
        {{"Shift+F3", kKeyF3, Qt::Key_F3, kShiftMask, 0}, true, {}, {}},
        // The line edit's own undo and redo keys: the window's, never the editor's.
        {{"Ctrl+Z", 'Z', Qt::Key_Z, kCtrlMask, 0x1A}, true, {}, {}},
        {{"Ctrl+Y", 'Y', Qt::Key_Y, kCtrlMask, 0x19}, true, {}, {}},
        {{"Ctrl+Shift+Z", 'Z', Qt::Key_Z, kCtrlMask | kShiftMask, 0x1A}, true, {}, {}},
        // Keys that reach an editor's byte; the line edit claims Ctrl+Home and Ctrl+End
        // for itself, the window takes them first. Enter is the keypad's.
        {{"F2", kKeyF2, Qt::Key_F2, 0, 0}, true, {}, {}},
        {{"Shift+F2", kKeyF2, Qt::Key_F2, kShiftMask, 0}, true, {}, {}},
        {{"Return", kKeyReturn, Qt::Key_Return, 0, '\r'}, true, {}, {}},
        {{"Enter", kKeyEnter, Qt::Key_Enter, 0, '\r'}, true, {}, {}},
        {{"Ctrl+Home", kKeyHome, Qt::Key_Home, kCtrlMask, 0}, true, {}, {}},
        {{"Ctrl+End", kKeyEnd, Qt::Key_End, kCtrlMask, 0}, true, {}, {}},
        // Not command keys: the modifiers must be the ones set, and other keys go on
        // to the editor as ever (a full editor takes no character).
        {{"Shift+F1", kKeyF1, Qt::Key_F1, kShiftMask, 0}, false, {{kKeyF1, kShiftMask}}, {}},
        {{"Ctrl+F3", kKeyF3, Qt::Key_F3, kCtrlMask, 0}, false, {{kKeyF3, kCtrlMask}}, {}},
        {{"Ctrl+Alt+S", 'S', Qt::Key_S, kCtrlMask | kAltMask, 0x13},
         false,
         {{'S', kCtrlMask | kAltMask}},
         {}},
        {{"Ctrl+Alt+Z", 'Z', Qt::Key_Z, kCtrlMask | kAltMask, 0x1A},
         false,
         {{'Z', kCtrlMask | kAltMask}},
         {}},
        {{"s", 'S', Qt::Key_S, 0, 's'}, false, {{'S', 0}}, {'s'}},
    };
    return table;
}

// What came of a key.
struct Outcome {
    std::vector<KeyChord> commands;
    std::vector<std::pair<int, int>> keyDowns; // both editors, modifier keys left out
    std::vector<int> keyPresses;
    QString hexText;
    QString charText;
    int barValue = 0;
    bool popup = false; // a context menu of a control came up
};

// A window as the form has it: both editors open ("41" and "A"), the scroll bar shown
// at page 5 of 0 to 10, the command keys set, and the focus at a place.
class Harness {
public:
    virtual ~Harness() = default;
    virtual Window& window() = 0;
    virtual TextBox& hexEditor() = 0;
    virtual TextBox& charEditor() = 0;
    virtual ScrollBar& bar() = 0;
    virtual void focus(Place place) = 0;
    virtual void press(const Key& key) = 0;
    virtual bool popupShown() { return false; }

    void setUp(Place place) {
        window().setCommandKeys(kCommandKeys);
        hexEditor().move(144, 1, 15, 9);
        hexEditor().setText(QStringLiteral("41"));
        hexEditor().show();
        charEditor().move(390, 1, 6, 9);
        charEditor().setText(QStringLiteral("A"));
        charEditor().show();
        bar().setMaximum(10);
        bar().setValue(5);
        bar().show();
        focus(place);
        window().keyCommand = [this](KeyChord key) { outcome.commands.push_back(key); };
        for (TextBox* box : {&hexEditor(), &charEditor()}) {
            box->keyDown = [this](int code, int shift) {
                if (code < 16 || code > 18) {
                    outcome.keyDowns.emplace_back(code, shift);
                }
            };
            box->keyPress = [this](int& code) { outcome.keyPresses.push_back(code); };
        }
    }

    Outcome result() {
        outcome.hexText = hexEditor().text();
        outcome.charText = charEditor().text();
        outcome.barValue = bar().value();
        outcome.popup = popupShown();
        return outcome;
    }

    Outcome outcome;
};

class QtHarness : public Harness {
public:
    QtHarness() {
        host_.show();
        host_.activateWindow();
        if (!QTest::qWaitForWindowActive(&host_)) {
            qFatal("window not activated");
        }
    }
    Window& window() override { return host_; }
    TextBox& hexEditor() override { return host_.txtEdit(); }
    TextBox& charEditor() override { return host_.txtChr(); }
    ScrollBar& bar() override { return host_.scroll(); }
    void focus(Place place) override {
        switch (place) {
        case Place::HexEditor:
            host_.txtEdit().setFocus();
            break;
        case Place::CharEditor:
            host_.txtChr().setFocus();
            break;
        case Place::ScrollBar:
            host_.scrollBarWidget()->setFocus(Qt::TabFocusReason);
            break;
        case Place::Window:
            host_.setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    QWidget* focused() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w : const_cast<QtFormHost*>(&host_);
    }
    void press(const Key& key) override {
        // A control's menu may wait in its own event loop: it is noted and closed from
        // there.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this] { closePopups(); });
        closer.start(50);
        // The X11 platform asks the focus widget for a context menu at the Menu key,
        // just before the key itself arrives.
        if (key.qtKey == Qt::Key_Menu) {
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
            QCoreApplication::sendEvent(host_.windowHandle(), &menu);
            QTest::qWait(100);
        }
        QString text;
        if (key.character != 0) {
            text = QString(QChar(key.character));
        }
        Qt::KeyboardModifiers mods;
        mods.setFlag(Qt::ShiftModifier, (key.shift & kShiftMask) != 0);
        mods.setFlag(Qt::ControlModifier, (key.shift & kCtrlMask) != 0);
        mods.setFlag(Qt::AltModifier, (key.shift & kAltMask) != 0);
        mods.setFlag(Qt::KeypadModifier, key.qtKey == Qt::Key_Enter);
        QTest::sendKeyEvent(QTest::Click, focused(), key.qtKey, text, mods);
        QTest::qWait(key.qtKey == Qt::Key_Menu ? 100 : 0);
        closePopups();
    }
    bool popupShown() override { return popup_; }
    QtFormHost& host() { return host_; }

private:
    // A popup menu opened by a control, blocking or not, is noted and closed.
    void closePopups() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup_ = true;
            popup->close();
        }
    }

    QtFormHost host_;
    bool popup_ = false;
};

class FakeHarness : public Harness {
public:
    Window& window() override { return window_; }
    TextBox& hexEditor() override { return hex_; }
    TextBox& charEditor() override { return chr_; }
    ScrollBar& bar() override { return bar_; }
    void focus(Place place) override {
        switch (place) {
        case Place::HexEditor:
            hex_.setFocus();
            break;
        case Place::CharEditor:
            chr_.setFocus();
            break;
        case Place::ScrollBar:
            bar_.setFocus();
            break;
        case Place::Window:
            focus_.focused = nullptr;
            break;
        }
    }
    void press(const Key& key) override {
        fakes::pressKey(window_, focus_, {&hex_, &chr_}, key.code, key.shift, key.character);
    }

private:
    fakes::FocusSlot focus_;
    fakes::FakeWindow window_;
    fakes::FakeTextBox hex_{focus_, 2};
    fakes::FakeTextBox chr_{focus_, 1};
    fakes::FakeScrollBar bar_{focus_};
};

} // namespace

class WindowKeysContract : public QObject {
    Q_OBJECT
private slots:
    void keysAtEveryPlace_data();
    void keysAtEveryPlace();
};

void WindowKeysContract::keysAtEveryPlace_data() {
    QTest::addColumn<bool>("real");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("row");
    for (const bool real : {true, false}) {
        for (const Place place :
             {Place::HexEditor, Place::CharEditor, Place::ScrollBar, Place::Window}) {
            for (std::size_t i = 0; i < rows().size(); ++i) {
                QTest::addRow("%s: %s in %s", real ? "Qt" : "fake", rows()[i].key.name,
                              nameOf(place))
                    << real << static_cast<int>(place) << static_cast<int>(i);
            }
        }
    }
}

void WindowKeysContract::keysAtEveryPlace() {
    QFETCH(bool, real);
    QFETCH(int, place);
    QFETCH(int, row);
    const Row& r = rows()[static_cast<std::size_t>(row)];
    const auto at = static_cast<Place>(place);
    std::unique_ptr<Harness> h;
    if (real) {
        h = std::make_unique<QtHarness>();
    } else {
        h = std::make_unique<FakeHarness>();
    }
    h->setUp(at);
    h->press(r.key);
    const Outcome got = h->result();

    const std::vector<KeyChord> commands =
        r.command ? std::vector<KeyChord>{{r.key.code, r.key.shift}} : std::vector<KeyChord>{};
    QCOMPARE(got.commands, commands);
    const bool inEditor = at == Place::HexEditor || at == Place::CharEditor;
    const std::vector<std::pair<int, int>> keyDowns =
        inEditor ? r.keyDowns : decltype(r.keyDowns){};
    const std::vector<int> keyPresses = inEditor ? r.keyPresses : std::vector<int>{};
    QCOMPARE(got.keyDowns, keyDowns);
    QCOMPARE(got.keyPresses, keyPresses);
    // Nothing typed, no page turned, no menu of a control.
    QCOMPARE(got.hexText, QStringLiteral("41"));
    QCOMPARE(got.charText, QStringLiteral("A"));
    QCOMPARE(got.barValue, 5);
    QCOMPARE(got.popup, false);
}

QTEST_MAIN(WindowKeysContract)
#include "test_window_keys_contract.moc"
