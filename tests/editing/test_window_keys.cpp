// SPDX-License-Identifier: MIT
// The window's keys on the form over the in-memory controls: what each does before a
// file is loaded, with a file, and with unsaved edits, the same from either editor,
// the scroll bar and the window, without any of it reaching an editor.
#include "fake_form.h"

#include <QTest>
#include <algorithm>
#include <memory>

using namespace bl;
using namespace bl::editing_test;

namespace {

constexpr int kPageDown = 34;
constexpr int kKeyCtrl = kCtrlMask;
constexpr int kKeyCtrlShift = kCtrlMask | kShiftMask;

const QString kOther = QStringLiteral("/data/other.bin");

enum class State { NoFile, Clean, Edited };
// Where the focus is when the key comes: an editor open on byte 5, the scroll bar
// tabbed to with that editor open, the scroll bar after Page Down in it (byte 5
// selected on page 0, page 1 shown), or the window (nothing opened since the load).
enum class Place { Hex, Char, Bar, PagedBar, Window };

const char* nameOf(State s) {
    switch (s) {
    case State::NoFile:
        return "no file";
    case State::Clean:
        return "a file";
    case State::Edited:
        return "unsaved edits";
    }
    return "?";
}

const char* nameOf(Place p) {
    switch (p) {
    case Place::Hex:
        return "hex editor";
    case Place::Char:
        return "character editor";
    case Place::Bar:
        return "scroll bar";
    case Place::PagedBar:
        return "scroll bar on page 1";
    case Place::Window:
        return "window";
    }
    return "?";
}

// A key as X11 reports it: the key, its modifiers and the character it types.
struct Press {
    int code;
    int shift;
    int character;
};

const Press kCtrlO{'O', kKeyCtrl, 0x0F};
const Press kCtrlS{'S', kKeyCtrl, 0x13};
const Press kCtrlShiftS{'S', kKeyCtrlShift, 0x13};
const Press kCtrlG{'G', kKeyCtrl, 0x07};
const Press kMenuKey{kKeyApps, 0, 0};
const Press kShiftF10{kKeyF10, kShiftMask, 0};
const Press kF1{kKeyF1, 0, 0};
const Press kCtrlZ{'Z', kKeyCtrl, 0x1A};
const Press kCtrlF{'F', kKeyCtrl, 0x06};
const Press kF3{kKeyF3, 0, 0};
const Press kShiftF3{kKeyF3, kShiftMask, 0};
const Press kCtrlY{'Y', kKeyCtrl, 0x19};
const Press kCtrlShiftZ{'Z', kKeyCtrlShift, 0x1A};

using Script = std::function<void(FakeForm&)>;

struct Row {
    const char* name;
    State state;
    std::vector<Place> places;
    std::vector<Press> keys;
    Script script; // the user's answers at the boxes and the menu
    QStringList expected;
    bool windowKeysOnly = true; // no key of the row may reach an editor
};

const std::vector<Place> kEditing = {Place::Hex, Place::Char, Place::Bar, Place::Window};
const std::vector<Place> kAtByte5 = {Place::Hex, Place::Char, Place::Bar};

Script nothing() {
    return [](FakeForm&) {};
}
Script openChoose(const QString& path) {
    return [path](FakeForm& f) { f.dialogs.playAtOpenDialogs({UserStep::choose(path)}); };
}
Script openCancel() {
    return [](FakeForm& f) { f.dialogs.playAtOpenDialogs({UserStep::cancel()}); };
}
Script okAtTheBox() {
    return [](FakeForm& f) { f.dialogs.playAtNotices({UserStep::ok()}); };
}

std::vector<Row> table() {
    const QString atByte5 = QStringLiteral("menu at 144,9"); // below byte 5's hex cell
    const QString atTop = QStringLiteral("menu at 0,0");
    const QString keyList = QStringLiteral("key list");
    const QString loadedOther = QStringLiteral("caption Editing /data/other.bin");
    const QString saved = QStringLiteral("write /data/file.bin: 1500 bytes, byte 3 is 03");
    const QString savedEdit = QStringLiteral("write /data/file.bin: 1500 bytes, byte 3 is 6D");
    const QString unsaved = QStringLiteral("unsaved edits");
    const QString undone = QStringLiteral("hex editor on byte 3: [03]");
    const QString redone = QStringLiteral("hex editor on byte 3: [6D]");
    const std::vector<Place> window{Place::Window};
    return {
        // Before a file: Ctrl+O and F1 work; the menu's keys do what the right-click
        // menu does then, which is nothing.
        {"Ctrl+O, a file chosen",
         State::NoFile,
         window,
         {kCtrlO},
         openChoose(kOther),
         {"open dialog in /home/user", loadedOther}},
        {"Ctrl+O, Cancel",
         State::NoFile,
         window,
         {kCtrlO},
         openCancel(),
         {"open dialog in /home/user"}},
        {"Ctrl+S, Ctrl+Shift+S, Ctrl+G, Menu, Shift+F10",
         State::NoFile,
         window,
         {kCtrlS, kCtrlShiftS, kCtrlG, kMenuKey, kShiftF10},
         nothing(),
         {}},
        {"F1", State::NoFile, window, {kF1}, okAtTheBox(), {keyList}},
        {"Ctrl+F, F3, Shift+F3", State::NoFile, window, {kCtrlF, kF3, kShiftF3}, nothing(), {}},
        {"Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z",
         State::NoFile,
         window,
         {kCtrlZ, kCtrlY, kCtrlShiftZ},
         nothing(),
         {}},

        {"Ctrl+O, a file chosen",
         State::Clean,
         kEditing,
         {kCtrlO},
         openChoose(kOther),
         {"open dialog in /data", loadedOther}},
        {"Ctrl+O, Cancel",
         State::Clean,
         kEditing,
         {kCtrlO},
         openCancel(),
         {"open dialog in /data"}},
        // Chosen files go the way of a drop: one that is not there is passed over, one
        // that cannot be read is refused with a message.
        {"Ctrl+O, a name that is no file",
         State::Clean,
         kEditing,
         {kCtrlO},
         openChoose(QStringLiteral("/data/missing.bin")),
         {"open dialog in /data"}},
        {"Ctrl+O, an unreadable file",
         State::Clean,
         kEditing,
         {kCtrlO},
         [](FakeForm& f) {
             f.dialogs.playAtOpenDialogs({UserStep::choose(QStringLiteral("/data/locked.bin"))});
             f.dialogs.playAtNotices({UserStep::ok()});
         },
         {"open dialog in /data", "message: Cannot open \"/data/locked.bin\": Permission denied."}},
        {"Ctrl+S", State::Clean, kEditing, {kCtrlS}, nothing(), {saved}},
        {"Ctrl+Shift+S, Cancel",
         State::Clean,
         kEditing,
         {kCtrlShiftS},
         [](FakeForm& f) { f.dialogs.playAtSaveDialogs({UserStep::cancel()}); },
         {"save dialog in /program"}},
        {"Ctrl+Shift+S to a new name, then Ctrl+O opens in its folder",
         State::Clean,
         kEditing,
         {kCtrlShiftS, kCtrlO},
         [](FakeForm& f) {
             f.dialogs.playAtSaveDialogs({UserStep::choose(QStringLiteral("/elsewhere/copy.bin"))});
             f.dialogs.playAtOpenDialogs({UserStep::cancel()});
         },
         {"save dialog in /program", "open dialog in /elsewhere",
          "write /elsewhere/copy.bin: 1500 bytes, byte 3 is 03",
          "caption Editing /elsewhere/copy.bin"}},
        {"Ctrl+G, 200",
         State::Clean,
         kEditing,
         {kCtrlG},
         [](FakeForm& f) { f.dialogs.answerInputs({QStringLiteral("200")}); },
         {"input box", "page 1"}},
        {"Menu, nothing chosen", State::Clean, kAtByte5, {kMenuKey}, nothing(), {atByte5}},
        {"Shift+F10, nothing chosen", State::Clean, kAtByte5, {kShiftF10}, nothing(), {atByte5}},
        {"Menu, nothing selected", State::Clean, {Place::Window}, {kMenuKey}, nothing(), {atTop}},
        {"Shift+F10, the selected byte on another page",
         State::Clean,
         {Place::PagedBar},
         {kShiftF10},
         nothing(),
         {atTop}},
        {"Menu, JumpTo Offset chosen, 200",
         State::Clean,
         kAtByte5,
         {kMenuKey},
         [](FakeForm& f) {
             f.menu.answers = {2};
             f.dialogs.answerInputs({QStringLiteral("200")});
         },
         {atByte5, "input box", "page 1"}},
        {"F1", State::Clean, kEditing, {kF1}, okAtTheBox(), {keyList}},
        // Find moves nothing when it finds nothing (its hits: test_find).
        {"Ctrl+F, bytes found nowhere",
         State::Clean,
         kEditing,
         {kCtrlF},
         [](FakeForm& f) {
             f.dialogs.answerInputs({QStringLiteral("4D 5A 90")});
             f.dialogs.playAtNotices({UserStep::ok()});
         },
         {"input box", "message: Not found: 4D 5A 90"}},
        {"F3 with no query yet: the Find box, Cancel",
         State::Clean,
         kEditing,
         {kF3},
         [](FakeForm& f) { f.dialogs.playAtInputs({UserStep::cancel()}); },
         {"input box"}},
        // Nothing typed yet: nothing to take back or do again, and nothing happens.
        {"Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z",
         State::Clean,
         kEditing,
         {kCtrlZ, kCtrlY, kCtrlShiftZ},
         nothing(),
         {}},

        // Unsaved edits: the question comes once a file is chosen, as at a drop.
        {"Ctrl+O, a file chosen, No",
         State::Edited,
         kAtByte5,
         {kCtrlO},
         [](FakeForm& f) {
             f.dialogs.playAtOpenDialogs({UserStep::choose(kOther)});
             f.dialogs.playAtQuestions({UserStep::no()});
         },
         {"open dialog in /data", "question", loadedOther}},
        {"Ctrl+O, a file chosen, Yes",
         State::Edited,
         kAtByte5,
         {kCtrlO},
         [](FakeForm& f) {
             f.dialogs.playAtOpenDialogs({UserStep::choose(kOther)});
             f.dialogs.playAtQuestions({UserStep::yes()});
         },
         {"open dialog in /data", "question", savedEdit, loadedOther}},
        {"Ctrl+O, Cancel",
         State::Edited,
         kAtByte5,
         {kCtrlO},
         openCancel(),
         {"open dialog in /data", unsaved}},
        {"Ctrl+S", State::Edited, kAtByte5, {kCtrlS}, nothing(), {savedEdit}},
        {"Ctrl+Shift+S, Cancel",
         State::Edited,
         kAtByte5,
         {kCtrlShiftS},
         [](FakeForm& f) { f.dialogs.playAtSaveDialogs({UserStep::cancel()}); },
         {"save dialog in /program", unsaved}},
        {"Ctrl+G, Cancel",
         State::Edited,
         kAtByte5,
         {kCtrlG},
         [](FakeForm& f) { f.dialogs.playAtInputs({UserStep::cancel()}); },
         {"input box", unsaved}},
        {"Menu, Save Changes chosen",
         State::Edited,
         kAtByte5,
         {kMenuKey},
         [](FakeForm& f) { f.menu.answers = {0}; },
         {atByte5, savedEdit}},
        {"F1", State::Edited, kAtByte5, {kF1}, okAtTheBox(), {keyList, unsaved}},
        {"Shift+F3 with no query yet: the Find box, Escape",
         State::Edited,
         kAtByte5,
         {kShiftF3},
         [](FakeForm& f) { f.dialogs.playAtInputs({UserStep::escape()}); },
         {"input box", unsaved}},
        // Undo and redo of the edit of byte 3 (typed in the hex editor), which opens
        // that editor on it again; a save after the undo writes the byte as it was.
        {"Ctrl+Z", State::Edited, kAtByte5, {kCtrlZ}, nothing(), {undone}},
        {"Ctrl+Z twice", State::Edited, kAtByte5, {kCtrlZ, kCtrlZ}, nothing(), {undone}},
        {"Ctrl+Z, Ctrl+Y", State::Edited, kAtByte5, {kCtrlZ, kCtrlY}, nothing(), {redone, unsaved}},
        {"Ctrl+Z, Ctrl+Shift+Z",
         State::Edited,
         kAtByte5,
         {kCtrlZ, kCtrlShiftZ},
         nothing(),
         {redone, unsaved}},
        {"Ctrl+Y, nothing undone", State::Edited, kAtByte5, {kCtrlY}, nothing(), {unsaved}},
        {"Ctrl+Z, then Ctrl+S", State::Edited, kAtByte5, {kCtrlZ, kCtrlS}, nothing(), {saved}},
    };
}

std::unique_ptr<FakeForm> makeForm(State state) {
    if (state == State::NoFile) {
        auto f = std::make_unique<FakeForm>();
        f->files.content[kOther] = counting(700);
        return f;
    }
    auto f = std::make_unique<FakeForm>(counting(1500));
    f->files.content[kOther] = counting(700);
    f->files.content[QStringLiteral("/data/locked.bin")] = counting(10);
    f->files.unreadable.insert(QStringLiteral("/data/locked.bin"));
    if (state == State::Edited) {
        f->pressHex(3);
        f->type(QStringLiteral("6d"));
    }
    return f;
}

void focusAt(FakeForm& f, Place place) {
    switch (place) {
    case Place::Hex:
        f.pressHex(5);
        break;
    case Place::Char:
        f.pressChar(5);
        break;
    case Place::Bar:
        f.pressHex(5);
        f.scroll.setFocus();
        break;
    case Place::PagedBar:
        f.pressHex(5);
        f.key(kPageDown);
        break;
    case Place::Window:
        break;
    }
}

// What the user saw come of the keys: where the menu opened, the boxes in the order
// they came, then the files written, the caption and page if they changed, the hex
// editor if it came to byte 3, and whether edits are left unsaved.
QStringList effects(const FakeForm& f, std::size_t boxesBefore, int menusBefore,
                    std::size_t writesBefore, const QString& captionBefore, int pageBefore,
                    const QString& hexBefore) {
    using Kind = ScriptedDialogs::Kind;
    QStringList out;
    if (f.menu.shown != menusBefore) {
        out << QStringLiteral("menu ") + f.menu.lastPlace;
    }
    const auto& calls = f.dialogs.calls();
    for (std::size_t i = boxesBefore; i < calls.size(); ++i) {
        const auto& c = calls[i];
        switch (c.kind) {
        case Kind::Open:
            out << QStringLiteral("open dialog in ") + c.request.initialDir;
            break;
        case Kind::Save:
            out << QStringLiteral("save dialog in ") + c.request.initialDir;
            break;
        case Kind::Input:
            out << QStringLiteral("input box");
            break;
        case Kind::Message:
            if (c.text == kMsgUnsavedChanges) {
                out << QStringLiteral("question");
            } else if (c.text.startsWith(QLatin1String("Anywhere in the window:"))) {
                out << QStringLiteral("key list");
            } else {
                out << QStringLiteral("message: ") + c.text;
            }
            break;
        }
    }
    for (std::size_t i = writesBefore; i < f.files.writes.size(); ++i) {
        const auto& w = f.files.writes[i];
        out << QStringLiteral("write %1: %2 bytes, byte 3 is %3")
                   .arg(w.path)
                   .arg(w.bytes.size())
                   .arg(QStringLiteral("%1").arg(w.bytes.at(3), 2, 16, QLatin1Char('0')).toUpper());
    }
    if (f.window.caption() != captionBefore) {
        out << QStringLiteral("caption ") + f.window.caption();
    }
    if (f.page() != pageBefore) {
        out << QStringLiteral("page %1").arg(f.page());
    }
    if (f.hexEditor() != hexBefore && f.txtEdit.isVisible() && f.txtEdit.left() == 108 &&
        f.txtEdit.top() == 1 && f.page() == 0) {
        out << QStringLiteral("hex editor on byte 3: [%1]").arg(f.txtEdit.text());
    }
    if (f.changed()) {
        out << QStringLiteral("unsaved edits");
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Row)

class TestWindowKeys : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void menuShowsTheKeysOfItsCommands();
};

void TestWindowKeys::keys_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<int>("place");
    for (const Row& row : table()) {
        for (const Place place : row.places) {
            QTest::addRow("%s: %s, from the %s", nameOf(row.state), row.name, nameOf(place))
                << row << static_cast<int>(place);
        }
    }
}

void TestWindowKeys::keys() {
    QFETCH(Row, row);
    QFETCH(int, place);
    const std::unique_ptr<FakeForm> form = makeForm(row.state);
    FakeForm& f = *form;
    focusAt(f, static_cast<Place>(place));
    const QString hexBefore = f.hexEditor();
    const QString charBefore = f.charEditor();

    // Every key an editor is handed, counted on the way to the form's own handlers.
    int editorKeys = 0;
    for (FakeTextBox* box : {&f.txtEdit, &f.txtChr}) {
        auto press = box->keyPress;
        box->keyPress = [press, &editorKeys](int& code) {
            ++editorKeys;
            if (press) {
                press(code);
            }
        };
        auto down = box->keyDown;
        box->keyDown = [down, &editorKeys](int code, int shift) {
            ++editorKeys;
            if (down) {
                down(code, shift);
            }
        };
    }
    row.script(f);
    const std::size_t boxes = f.dialogs.calls().size();
    const int menus = f.menu.shown;
    const std::size_t writes = f.files.writes.size();
    const QString caption = f.window.caption();
    const int page = f.page();

    for (const Press& p : row.keys) {
        f.key(p.code, p.shift, p.character);
    }

    QCOMPARE(effects(f, boxes, menus, writes, caption, page, hexBefore), row.expected);
    QCOMPARE(f.dialogs.unscripted(), 0);
    if (row.windowKeysOnly) {
        QCOMPARE(editorKeys, 0);
    }
    // Where nothing was loaded, saved or jumped to, the editors are as they were.
    const bool documentShown =
        std::any_of(row.expected.begin(), row.expected.end(), [](const QString& e) {
            return e.startsWith(QLatin1String("write ")) ||
                   e.startsWith(QLatin1String("caption ")) ||
                   e.startsWith(QLatin1String("page ")) ||
                   e.startsWith(QLatin1String("hex editor "));
        });
    if (!documentShown) {
        QCOMPARE(f.hexEditor(), hexBefore);
        QCOMPARE(f.charEditor(), charBefore);
    }
}

// The shortcut column shows the key of each command beside the caption it keeps.
void TestWindowKeys::menuShowsTheKeysOfItsCommands() {
    FakeForm f;
    QCOMPARE(f.menu.items, (QStringList{"Save Changes", "Save As", "JumpTo Offset"}));
    QCOMPARE(f.menu.keys, (QStringList{"Ctrl+S", "Ctrl+Shift+S", "Ctrl+G"}));
}

QTEST_MAIN(TestWindowKeys)
#include "test_window_keys.moc"
