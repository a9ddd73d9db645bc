// SPDX-License-Identifier: MIT
// Seeded random scenarios on the real form: clicks, keys (also while no editor is
// shown), pastes, paging, jumps, saves, undo and redo, drops through the window, the
// window's keys (the menu's commands by their keys and through the menu of the Menu
// key and Shift+F10, Ctrl+O through the open dialog, F1), Find and the questions,
// each step checked against a plain model kept by the test.
//
// BYTELOOM_SCENARIOS sets how many seeds to run (default 300), BYTELOOM_FIRST_SEED
// the first one (default 1). A failing seed is printed; add it to kRegressionSeeds.
#include "editor_model.h"
#include "form_fixture.h"

#include "code_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <utility>

using bl::test::EditorBox;
using bl::test::EditorModel;
using bl::test::Focus;
using bl::test::FormFixture;
using bl::test::UserStep;
namespace step = bl::test::step;
namespace layout = bl::test::layout;

namespace {

// Seeds that once found a fault, kept as named cases.
const std::vector<std::pair<const char*, quint32>> kRegressionSeeds = {
    {"a typed character the dump shows for a byte from 192 on", 1},
    {"an entry after a modifier click in the other column", 681},
    {"an entry after a modifier click, second seed", 2596},
};

// What Find says, word for word.
const QString kNothingToFind = QStringLiteral(
    "Nothing to find: type hex bytes, as in 4D 5A 90, or text in double quotes, as in \"MZ\".");

// A Find query as typed, and the bytes it asks for or the message that refuses it:
// what the model must read it as.
struct FindInput {
    QString text;
    QByteArray bytes;
    QString refusal;
};

// (An empty box comes of OK on the entry the box starts with, before any query.)
const FindInput kRefusedInputs[] = {
    {QStringLiteral("   "), {}, kNothingToFind},
    {QStringLiteral("\"\""), {}, kNothingToFind},
    {QStringLiteral("4D5"),
     {},
     QStringLiteral("Odd number of hex digits in \"4D5\" at character 1: each byte takes two "
                    "digits, as in 05 or 4D.")},
    {QStringLiteral("4D ZZ"),
     {},
     QStringLiteral("\"Z\" at character 4 is not a hex digit: hex bytes are written with 0-9 and "
                    "A-F, and text to find goes in double quotes.")},
    {QStringLiteral("\"abc"),
     {},
     QStringLiteral("The double quote at character 1 has no closing double quote.")},
    {QStringLiteral(u"\"\u263A\""),
     {},
     QStringLiteral(u"\"\u263A\" at character 2 stands for no byte: text in quotes takes the "
                    u"characters the character column can be typed with.")},
};

const QString kOverwriteQuestion =
    QStringLiteral("File Already Exists\r\n\r\nAre you sure you wish to overwrite existing file?");
// The guard against another program's changes, for a path.
QString changedOnDisk(const QString& path) {
    return QStringLiteral("\"%1\" has been changed on disk by another program since it was "
                          "loaded or saved here.\r\nReplace it with the bytes shown here?")
        .arg(path);
}
QString goneFromDisk(const QString& path) {
    return QStringLiteral("\"%1\" is no longer on disk: another program has moved or deleted "
                          "it.\r\nIt will be written anew.")
        .arg(path);
}
QString loadAgain(const QString& path) {
    return QStringLiteral("\"%1\" has been changed on disk by another program.\r\nThere are no "
                          "unsaved changes here. Load it again?")
        .arg(path);
}

// Another program writes a file in place. A write within the same tick of the file
// system's clock as the one before keeps the file's time; it writes again until its
// write shows a time of its own, as a later write would.
void rewriteInPlace(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0) {
        qFatal("the file to rewrite is not there");
    }
    for (int attempt = 0; attempt < 1000; ++attempt) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
            qFatal("cannot rewrite the file");
        }
        f.close();
        struct stat after {};
        if (::stat(name.constData(), &after) == 0 &&
            (after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
             after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)) {
            return;
        }
        QThread::usleep(500);
    }
    qFatal("the file's time did not move");
}

// As cp -p, rsync -t or touch -r leave a file: other bytes of the same size, and the
// old modification time put back, so that only the bytes tell.
void rewriteKeepingTime(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0 || before.st_size != bytes.size()) {
        qFatal("the file to rewrite is not there, or has another size");
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        qFatal("cannot rewrite the file");
    }
    f.close();
    const struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    if (::utimensat(AT_FDCWD, name.constData(), times, 0) != 0) {
        qFatal("cannot put the time back");
    }
}

QString actionName(Qt::DropAction a) {
    switch (a) {
    case Qt::CopyAction:
        return QStringLiteral("Copy");
    case Qt::MoveAction:
        return QStringLiteral("Move");
    case Qt::LinkAction:
        return QStringLiteral("Link");
    default:
        return QStringLiteral("none");
    }
}

// The real form's widgets as the model reads them.
class QtWorld : public bl::test::ModelWorld {
public:
    explicit QtWorld(FormFixture& f) : f_(f) {}

    QString loadedFile() const override { return f_.st().LoadedFile; }
    QByteArray bytes() const override {
        const bl::FileBytes& b = f_.st().FileBytes;
        return QByteArray::fromRawData(reinterpret_cast<const char*>(b.data()),
                                       static_cast<qsizetype>(b.size()));
    }
    bool fileChanged() const override { return f_.st().FileChanged; }
    int selected() const override { return f_.st().SelectedOffset; }
    int page() const override { return f_.scrollBar()->value(); }
    int lastPage() const override { return f_.scrollBar()->maximum(); }
    QString changes(int page) const override { return f_.changes(page); }
    Editor hexEditor() const override { return editor(f_.hexEditor(), f_.host.txtEdit()); }
    Editor charEditor() const override { return editor(f_.charEditor(), f_.host.txtChr()); }
    std::optional<Focus> focus() const override {
        const QWidget* w = QApplication::focusWidget();
        if (!w || w == &f_.host) {
            return Focus::Window;
        }
        if (w == f_.hexEditor()) {
            return Focus::Hex;
        }
        if (w == f_.charEditor()) {
            return Focus::Chr;
        }
        if (w == f_.scrollBar()) {
            return Focus::ScrollBar;
        }
        return std::nullopt;
    }
    QString focusName() const override {
        const QWidget* w = QApplication::focusWidget();
        return w ? QString::fromLatin1(w->metaObject()->className()) : QString();
    }
    QStringList messages() const override { return f_.dialogs.messages(); }
    QByteArray fileOnDisk(const QString& path) const override {
        return FormFixture::readFile(path);
    }
    std::optional<bool> highlighted(int d, bool charColumn) const override {
        if (charColumn ? f_.charCellHighlighted(d) : f_.hexCellHighlighted(d)) {
            return true;
        }
        if (charColumn ? f_.charCellPlain(d) : f_.hexCellPlain(d)) {
            return false;
        }
        return std::nullopt;
    }
    QString looks(int d) const override {
        const int row = d / layout::kRowBytes;
        const int col = d % layout::kRowBytes;
        return QStringLiteral("%1/%2")
            .arg(f_.highlightShare(layout::hexLeft(col), layout::rowTop(row), 3))
            .arg(f_.highlightShare(layout::charLeft(col), layout::rowTop(row), 1));
    }

private:
    static Editor editor(const QLineEdit* w, const bl::TextBox& box) {
        return Editor{w->isVisible(),      box.left(),
                      box.top(),           w->text(),
                      w->cursorPosition(), static_cast<int>(w->selectedText().size())};
    }

    FormFixture& f_;
};

class Scenario {
public:
    // laterSteps: the steps added after the regression seeds were found (Find, the
    // window's keys) among the others; the regression seeds keep the steps they were
    // found with.
    explicit Scenario(quint32 seed, bool laterSteps = true)
        : seed_(seed), rng_(seed), laterSteps_(laterSteps) {}

    // Runs the scenario; returns an empty string, or what diverged and where.
    QString run(int steps);

    int stepsDone = 0;

private:
    int pick(int bound) { return static_cast<int>(rng_.bounded(bound)); }
    bool chance(int percent) { return pick(100) < percent; }

    QString makeFile();
    void step();
    void click();
    void clickIntoEditor();
    void typeKey();
    void strayKey();
    void modifiedKey();
    void moveKey();
    void paste();
    void undoRedo();
    void scroll();
    void prepare(int index);
    void command(int index);
    void openFromDialog();
    void keyList();
    void jump();
    bool saveAs();
    void changeFileBehind();
    void activate();
    bool saveChanges();
    void drop();
    void find();
    FindInput findInput();
    void found(const FindInput& input, bool forward);
    QPoint dropPoint();
    void askAboutUnsaved();
    void answerQuestion(bool yes);
    QString check(const QString& what);

    quint32 seed_;
    QRandomGenerator rng_;
    bool laterSteps_;
    FormFixture f_;
    EditorModel m_;
    int files_ = 0;
    QString last_;
    bool mayHaveWritten_ = true;
    QString dropFault_;       // what the last drop answered that it must not
    QString readFault_;       // how the model misread the last query confirmed
    bool editorLeft_ = false; // the last step hid the editor that had the focus
};

QString Scenario::makeFile() {
    static const int kLengths[] = {1, 15, 16, 511, 512, 513, 700, 1000, 1024, 1536, 2100, 5000};
    const int length = chance(70) ? kLengths[pick(12)] : 1 + pick(12000);
    QByteArray bytes(length, Qt::Uninitialized);
    for (char& b : bytes) {
        b = static_cast<char>(pick(256));
    }
    // Now and then in a folder of its own, which may be removed later.
    QString name = QStringLiteral("file%1.bin").arg(++files_);
    if (chance(25)) {
        const QString folder = QStringLiteral("dir%1").arg(files_);
        QDir(f_.dir.path()).mkdir(folder);
        name = folder + QLatin1Char('/') + name;
    }
    const QString p = f_.writeFile(name, bytes);
    m_.disk[p] = bytes;
    return p;
}

QString Scenario::run(int steps) {
    const QString first = makeFile();
    makeFile();
    if (chance(80)) {
        f_.form->loadfile(first);
        m_.apply(step::Load{first});
    }
    QString failure = check(QStringLiteral("start"));
    for (stepsDone = 0; failure.isEmpty() && stepsDone < steps; ++stepsDone) {
        step();
        if (qEnvironmentVariableIsSet("BYTELOOM_TRACE")) {
            qInfo("%d: %s", stepsDone, qPrintable(last_));
        }
        failure = check(last_);
    }
    return failure;
}

void Scenario::step() {
    // Right after an editor with the focus went away, keys are likely: the user goes on
    // typing without seeing that the editor has gone.
    const bool editorWasFocused = m_.focus == Focus::Hex || m_.focus == Focus::Chr;
    const int r = editorLeft_ && chance(50) ? 50 : pick(100);
    if (laterSteps_ && chance(8)) {
        find();
    } else if (chance(6)) {
        moveKey();
    } else if (r < 3) {
        clickIntoEditor();
    } else if (r < 30) {
        click();
    } else if (r < 60) {
        typeKey();
    } else if (r < 70) {
        undoRedo();
    } else if (r < 75) {
        paste();
    } else if (r < 83) {
        scroll();
    } else if (r < 91) {
        command(pick(3));
    } else if (r < 93) {
        changeFileBehind();
    } else if (!laterSteps_ || r < 97) {
        drop();
    } else if (r < 99) {
        openFromDialog();
    } else {
        keyList();
    }
    editorLeft_ = editorWasFocused && m_.focus == Focus::ScrollBar;
}

void Scenario::click() {
    // Where: a hex cell, a character cell (column 16 included), the offset text or the
    // gap; rows 0 to 31, sometimes the frame just below them.
    const int where = pick(10);
    int row = chance(5) ? 32 : pick(32);
    int column = 0;
    int col = pick(16);
    // Now and then the file's last byte, whose commit closes the editor.
    const int lastOnPage = m_.length() - 1 - m_.top();
    if (chance(10) && !m_.path.isEmpty() && lastOnPage < 512) {
        row = lastOnPage / 16;
        col = lastOnPage % 16;
    }
    double x = 0;
    if (where < 5) {
        x = layout::hexLeft(col) + 1 + pick(14);
    } else if (where < 9) {
        column = 1;
        col = chance(5) ? 16 : col;
        x = layout::charLeft(col) + 3;
    } else {
        column = -1;
        x = chance(50) ? 2 + pick(48) : 343 + pick(14);
    }
    const double y = row == layout::kRows ? layout::rowTop(layout::kRows) + 0.5
                                          : layout::rowTop(row) + 2 + pick(5);
    const int b = pick(10);
    const Qt::MouseButton button = b < 8   ? Qt::LeftButton
                                   : b < 9 ? Qt::RightButton
                                           : Qt::MiddleButton;
    static const Qt::KeyboardModifiers kMods[] = {Qt::ShiftModifier, Qt::ControlModifier,
                                                  Qt::AltModifier};
    const Qt::KeyboardModifiers mods = chance(20) ? kMods[pick(3)] : Qt::NoModifier;
    last_ = QStringLiteral("click button %1 mods %2 at (%3, %4)")
                .arg(int(button))
                .arg(int(mods))
                .arg(x)
                .arg(y);

    int choice = -1;
    if (button != Qt::LeftButton) {
        choice = pick(4) - 1; // -1: the menu is dismissed
        f_.menu.answers = {choice};
        last_ += QStringLiteral(", menu item %1").arg(choice);
    }
    // Row 32 lies on the surface's frame, below the drawing area: no press at all.
    const bool onFrame = row == 32;
    const step::Press press{button == Qt::LeftButton, mods != Qt::NoModifier, column, row, col};
    const bool menuOpens = !onFrame && m_.opensMenu(press);
    if (!onFrame) {
        m_.apply(press);
    }
    if (menuOpens && choice >= 0) {
        prepare(choice);
    }
    f_.clickAt(x, y, button, mods);
    f_.menu.answers.clear();
}

// A click into an open editor gives it the focus; Home or End then puts the caret at a
// known place.
void Scenario::clickIntoEditor() {
    const bool hexSide = chance(50);
    const EditorBox& editor = hexSide ? m_.hex : m_.chr;
    QLineEdit* widget = hexSide ? f_.hexEditor() : f_.charEditor();
    if (!editor.visible) {
        last_ = QStringLiteral("editor click skipped");
        return;
    }
    const bool end = chance(50);
    last_ = QStringLiteral("click into the %1 editor, then %2")
                .arg(hexSide ? QStringLiteral("hex") : QStringLiteral("character"),
                     end ? QStringLiteral("End") : QStringLiteral("Home"));
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::keyClick(widget, end ? Qt::Key_End : Qt::Key_Home);
    m_.apply(step::FocusEditor{hexSide, end});
}

// A key pressed on the keyboard: it goes where the focus is, an open editor or not.
void Scenario::typeKey() {
    if (!m_.focusedEditor()) {
        strayKey();
        return;
    }
    const int kind = pick(100);
    if (kind < 10) {
        last_ = QStringLiteral("Backspace");
        f_.pressKey(Qt::Key_Backspace);
        m_.apply(step::Backspace{});
        return;
    }
    if (kind < 16) {
        // The hex editor turns the page whatever the modifiers; the character editor
        // has no page keys.
        const bool down = chance(50);
        static const Qt::KeyboardModifiers kMods[] = {Qt::ShiftModifier, Qt::ControlModifier,
                                                      Qt::AltModifier};
        const Qt::KeyboardModifiers mods = chance(25) ? kMods[pick(3)] : Qt::NoModifier;
        last_ = QStringLiteral("%1 mods %2")
                    .arg(down ? QStringLiteral("Page Down") : QStringLiteral("Page Up"))
                    .arg(int(mods));
        f_.pressKey(down ? Qt::Key_PageDown : Qt::Key_PageUp, mods);
        m_.apply(step::PageKey{down});
        return;
    }
    if (kind < 22) {
        modifiedKey();
        return;
    }
    static const QString kHex = QStringLiteral("0123456789abcdefABCDEF");
    static const QString kOther = QStringLiteral("ghxzGZ!#. ~") + QChar(0xE9) + QChar(0x20AC) +
                                  QChar(0x03A9) + QChar(0x2554) + QChar(0xDF) + QChar(0xB0);
    const QChar ch = kind < 70 ? kHex[pick(kHex.size())] : kOther[pick(kOther.size())];
    last_ = QStringLiteral("type '%1' (U+%2)").arg(ch).arg(ch.unicode(), 4, 16, QLatin1Char('0'));
    f_.pressChar(ch);
    m_.apply(step::Type{ch});
}

// A key while no editor is shown: the scroll bar, if it has the focus, turns one page
// for its own page and arrow keys; nothing else changes a byte or a change list.
void Scenario::strayKey() {
    const int kind = pick(100);
    const bool bar = m_.focus == Focus::ScrollBar;
    const QString where = bar ? QStringLiteral("the scroll bar") : QStringLiteral("the window");
    if (kind < 35) {
        // The scroll bar's own keys: Page Up/Down and the arrows turn one page (Left
        // goes down, Right up), Home and End go to the ends.
        struct BarKey {
            Qt::Key key;
            const char* name;
            int turn; // -1 up, 1 down, 0 the first page, 2 the last
        };
        static const BarKey kKeys[] = {
            {Qt::Key_PageUp, "Page Up", -1}, {Qt::Key_PageDown, "Page Down", 1},
            {Qt::Key_PageUp, "Page Up", -1}, {Qt::Key_PageDown, "Page Down", 1},
            {Qt::Key_Up, "Up", -1},          {Qt::Key_Down, "Down", 1},
            {Qt::Key_Left, "Left", 1},       {Qt::Key_Right, "Right", -1},
            {Qt::Key_Home, "Home", 0},       {Qt::Key_End, "End", 2}};
        const BarKey& k = kKeys[pick(10)];
        last_ = QStringLiteral("%1 to %2").arg(QString::fromLatin1(k.name), where);
        f_.pressKey(k.key);
        m_.apply(step::BarKey{k.turn});
        return;
    }
    if (kind < 45) {
        last_ = QStringLiteral("Backspace to %1").arg(where);
        f_.pressKey(Qt::Key_Backspace);
        return;
    }
    static const QString kKeys = QStringLiteral("0123456789abcdefABCDEF4f12gz. ") + QChar(0xE9);
    const QChar ch = kKeys[pick(kKeys.size())];
    last_ = QStringLiteral("type '%1' to %2").arg(ch).arg(where);
    f_.pressChar(ch);
}

// The keys that reach a byte: the window's F2, Shift+F2, Return, the keypad's Enter,
// Ctrl+Home and Ctrl+End wherever the focus is; the arrows in the editor that has it.
void Scenario::moveKey() {
    const bool inEditor = m_.focusedEditor() != nullptr;
    const int kind = pick(inEditor ? 14 : 6);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* name;
    };
    static const Key kKeys[] = {
        {Qt::Key_F2, Qt::NoModifier, "F2"},
        {Qt::Key_F2, Qt::ShiftModifier, "Shift+F2"},
        {Qt::Key_Return, Qt::NoModifier, "Return"},
        {Qt::Key_Enter, Qt::KeypadModifier, "Enter"},
        {Qt::Key_Home, Qt::ControlModifier, "Ctrl+Home"},
        {Qt::Key_End, Qt::ControlModifier, "Ctrl+End"},
        {Qt::Key_Up, Qt::NoModifier, "Up"},
        {Qt::Key_Down, Qt::NoModifier, "Down"},
        {Qt::Key_Left, Qt::NoModifier, "Left"},
        {Qt::Key_Right, Qt::NoModifier, "Right"},
        {Qt::Key_Up, Qt::NoModifier, "Up"},
        {Qt::Key_Down, Qt::NoModifier, "Down"},
        {Qt::Key_Left, Qt::NoModifier, "Left"},
        {Qt::Key_Right, Qt::NoModifier, "Right"},
    };
    const Key& k = kKeys[kind];
    last_ = QString::fromLatin1(k.name);
    switch (kind) {
    case 0:
    case 1:
        m_.apply(step::EditorKey{kind == 1, false});
        break;
    case 2:
    case 3:
        m_.apply(step::EditorKey{false, true});
        break;
    case 4:
    case 5:
        m_.apply(step::FileEndKey{kind == 5});
        break;
    default:
        m_.apply(step::ArrowKey{static_cast<step::Arrow>((kind - 6) % 4)});
        break;
    }
    f_.pressKey(k.key, k.mods);
}

// Alt with a key in an open editor, which types nothing; or the undo and redo keys,
// which there too are the program's.
void Scenario::modifiedKey() {
    if (chance(60)) {
        undoRedo();
        return;
    }
    static const QString kKeys = QStringLiteral("0123456789abcdefAFxz");
    const QChar ch = kKeys[pick(kKeys.size())];
    last_ = QStringLiteral("Alt+%1").arg(ch);
    f_.pressChar(ch, Qt::AltModifier);
}

void Scenario::paste() {
    const bool hexSide = m_.focus == Focus::Hex;
    QLineEdit* widget = hexSide ? f_.hexEditor() : f_.charEditor();
    const EditorBox& editor = hexSide ? m_.hex : m_.chr;
    if ((!hexSide && m_.focus != Focus::Chr) || !editor.visible) {
        last_ = QStringLiteral("paste skipped");
        return;
    }
    static const QString kPieces[] = {
        QStringLiteral("zz"),   QStringLiteral("7e"),   QStringLiteral("A"),
        QStringLiteral("0x41"), QStringLiteral(""),     QStringLiteral("ff00"),
        QStringLiteral("g1"),   QString(QChar(0x03A9)), QStringLiteral("Q")};
    const QString text = kPieces[pick(9)];
    last_ = QStringLiteral("paste \"%1\" over all").arg(text);
    widget->selectAll();
    widget->insert(text);
    m_.apply(step::Paste{text});
}

// Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z, wherever the focus is; more undos than redos.
void Scenario::undoRedo() {
    static const std::pair<Qt::KeyboardModifiers, Qt::Key> kKeys[] = {
        {Qt::ControlModifier, Qt::Key_Z},
        {Qt::ControlModifier, Qt::Key_Z},
        {Qt::ControlModifier, Qt::Key_Z},
        {Qt::ControlModifier, Qt::Key_Y},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z}};
    const auto& [mods, key] = kKeys[pick(5)];
    const bool back = key == Qt::Key_Z && !(mods & Qt::ShiftModifier);
    last_ = QStringLiteral("Ctrl+%1%2")
                .arg(mods & Qt::ShiftModifier ? QStringLiteral("Shift+") : QString())
                .arg(QChar(key));
    f_.pressKey(key, mods);
    m_.apply(step::UndoRedo{back});
}

void Scenario::scroll() {
    if (m_.path.isEmpty()) {
        last_ = QStringLiteral("scroll skipped");
        return;
    }
    QScrollBar* bar = f_.scrollBar();
    const int how = pick(3);
    if (how == 0) {
        // A real click at an end of the bar: its arrow. It turns one page and takes
        // no focus.
        const bool down = chance(50);
        last_ = down ? QStringLiteral("click the scroll bar's down arrow")
                     : QStringLiteral("click the scroll bar's up arrow");
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          QPoint(bar->width() / 2, down ? bar->height() - 3 : 2));
        m_.apply(step::ScrollBy{down});
    } else if (how == 1) {
        const int v = pick(m_.maxPage + 1);
        last_ = QStringLiteral("scroll to %1").arg(v);
        bar->setValue(v);
        m_.apply(step::ScrollTo{v});
    } else {
        const bool down = chance(50);
        last_ = down ? QStringLiteral("scroll step down") : QStringLiteral("scroll step up");
        bar->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd
                                : QAbstractSlider::SliderSingleStepSub);
        m_.apply(step::ScrollBy{down});
    }
}

// Scripts the answers a menu command will ask for and applies its effect to the model.
void Scenario::prepare(int index) {
    mayHaveWritten_ = true;
    if (index == 0) {
        last_ += QStringLiteral(": Save Changes");
        saveChanges();
    } else if (index == 1) {
        last_ += QStringLiteral(": Save As");
        saveAs();
    } else {
        jump();
    }
}

// A menu command run directly, by its key where the focus is (Ctrl+S, Ctrl+Shift+S,
// Ctrl+G), or chosen in the menu that the Menu key or Shift+F10 opens. Before a file
// the keys do nothing, as the right-click menu does not open then.
void Scenario::command(int index) {
    static const std::pair<Qt::KeyboardModifiers, Qt::Key> kCommandKeys[] = {
        {Qt::ControlModifier, Qt::Key_S},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S},
        {Qt::ControlModifier, Qt::Key_G}};
    const int way = laterSteps_ ? pick(4) : 0; // directly, its key, the Menu key, Shift+F10
    last_ = QStringLiteral("command %1").arg(index);
    if (way == 0 && m_.path.isEmpty()) {
        last_ += QStringLiteral(" skipped");
        return;
    }
    last_ += way == 0   ? QString()
             : way == 1 ? QStringLiteral(" by its key")
             : way == 2 ? QStringLiteral(" from the menu of the Menu key")
                        : QStringLiteral(" from the menu of Shift+F10");
    if (!m_.path.isEmpty()) {
        prepare(index);
    }
    f_.menu.answers = {index};
    switch (way) {
    case 0:
        f_.form->mnuOption_Click(index);
        break;
    case 1:
        f_.pressKey(kCommandKeys[index].second, kCommandKeys[index].first);
        break;
    case 2:
        f_.pressKey(Qt::Key_Menu);
        break;
    default:
        f_.pressKey(Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
    f_.menu.answers.clear();
}

// Ctrl+O where the focus is: the open dialog, then the chosen file as a drop (the
// question about unsaved edits once a file is chosen); a name that is no file is
// passed over, Cancel changes nothing.
void Scenario::openFromDialog() {
    last_ = QStringLiteral("Ctrl+O");
    const int what = pick(4);
    QString chosen;
    if (what == 0) {
        f_.dialogs.playAtOpenDialogs({UserStep::cancel()});
        last_ += QStringLiteral(": Cancel");
    } else {
        if (what == 1 || m_.disk.empty()) {
            chosen = f_.path(QStringLiteral("missing%1.bin").arg(++files_));
        } else {
            auto it = m_.disk.begin();
            std::advance(it, pick(static_cast<int>(m_.disk.size())));
            chosen = it->first;
        }
        f_.dialogs.playAtOpenDialogs({UserStep::choose(chosen)});
        last_ += QStringLiteral(": %1").arg(chosen);
    }
    const bool opens = !chosen.isEmpty() && m_.disk.count(chosen) > 0;
    mayHaveWritten_ = true;
    if (opens) {
        askAboutUnsaved();
    }
    f_.pressKey(Qt::Key_O, Qt::ControlModifier);
    if (opens) {
        m_.apply(step::Load{chosen});
    }
}

// F1 where the focus is: the list of keys, closed with OK, Escape or its close button.
void Scenario::keyList() {
    static const UserStep kWaysOut[] = {UserStep::ok(), UserStep::escape(), UserStep::close()};
    last_ = QStringLiteral("F1");
    f_.dialogs.playAtNotices({kWaysOut[pick(3)]});
    f_.pressKey(Qt::Key_F1);
    m_.apply(step::KeyList{});
}

void Scenario::jump() {
    static const QString kAnswers[] = {QStringLiteral(""),         QStringLiteral("xyz"),
                                       QStringLiteral("FFFFFFFF"), QStringLiteral("123456789"),
                                       QStringLiteral("FFFFFE00"), QStringLiteral("-200")};
    QString answer;
    qint64 n = 0;
    if (chance(70)) {
        n = pick(m_.length() + 2048);
        answer = QString::number(n, 16);
        if (chance(50)) {
            answer = answer.toUpper();
        }
    } else {
        answer = kAnswers[pick(6)]; // all of them read as 0 or a negative number
    }
    f_.dialogs.answerInputs({answer});
    last_ += QStringLiteral(": JumpTo \"%1\"").arg(answer);
    m_.apply(step::Jump{n});
}

// Find: Ctrl+F with a query typed (bytes of the file, other bytes, or input that
// names nothing to find), with OK on the entry the box starts with, or left by Cancel,
// Escape or the close button; F3 and Shift+F3, which ask first while there is no
// query to find. Before a file is loaded nothing asks or moves.
void Scenario::find() {
    const int kind = pick(100);
    const bool loaded = m_.loaded();
    if (kind < 45) {
        const FindInput input = findInput();
        last_ = QStringLiteral("Ctrl+F, \"%1\" and OK").arg(input.text);
        f_.dialogs.answerInputs({input.text});
        if (loaded) {
            found(input, true);
        }
        f_.form->runCommand(bl::FormCommand::Find);
    } else if (kind < 52) {
        last_ = QStringLiteral("Ctrl+F, OK on \"%1\"").arg(m_.findText);
        f_.dialogs.playAtInputs({UserStep::ok()});
        if (loaded) {
            m_.apply(step::FindBox{QString(), true});
        }
        f_.form->runCommand(bl::FormCommand::Find);
    } else if (kind < 57) {
        static const UserStep kWaysOut[] = {UserStep::cancel(), UserStep::escape(),
                                            UserStep::close()};
        last_ = QStringLiteral("Ctrl+F, then out of the box");
        f_.dialogs.playAtInputs({kWaysOut[pick(3)]});
        f_.form->runCommand(bl::FormCommand::Find);
    } else {
        const bool forward = kind < 80;
        last_ = forward ? QStringLiteral("F3") : QStringLiteral("Shift+F3");
        if (m_.findAsks()) {
            const FindInput input = findInput();
            last_ += QStringLiteral(", asked: \"%1\" and OK").arg(input.text);
            f_.dialogs.answerInputs({input.text});
            if (loaded) {
                found(input, forward);
            }
        } else if (loaded) {
            m_.apply(step::FindAgain{forward});
        }
        f_.form->runCommand(forward ? bl::FormCommand::FindNext : bl::FormCommand::FindPrevious);
    }
    // Before a file is loaded the box never came.
    f_.dialogs.dropSteps(bl::test::ScriptedDialogs::Kind::Input);
}

FindInput Scenario::findInput() {
    const int how = pick(10);
    if (how >= 8) {
        return kRefusedInputs[pick(static_cast<int>(std::size(kRefusedInputs)))];
    }
    FindInput input;
    if (how < 6 && m_.length() > 0) {
        const int start = pick(m_.length());
        input.bytes = m_.bytes.mid(start, 1 + pick(4));
    } else {
        for (int n = 1 + pick(3); n > 0; --n) {
            input.bytes.append(static_cast<char>(pick(256)));
        }
    }
    // As text in quotes when every byte has a character there, else as hex. From A0 on
    // a byte's Windows-1252 character is its Latin-1 one; a byte from 192 on may also
    // be written as the dump's glyph for it, when that glyph is no character of
    // Windows-1252 (ß, shown for E1, is DF's).
    const auto quotable = [](unsigned char b) {
        return (b >= 0x20 && b < 0x7F && b != '"') || b >= 0xA0;
    };
    if (chance(50) && std::all_of(input.bytes.begin(), input.bytes.end(), [&](char b) {
            return quotable(static_cast<unsigned char>(b));
        })) {
        input.text = QStringLiteral("\"");
        for (const char b : input.bytes) {
            const auto u = static_cast<unsigned char>(b);
            const QString glyph = bl::test::displayText(u);
            const bool glyphIsTheByte = u >= 192 && !bl::unicodeToAnsi1252(glyph[0]);
            input.text += u < 128                        ? QString(QChar(u))
                          : glyphIsTheByte && chance(70) ? glyph
                                                         : QString(QChar(u));
        }
        input.text += QLatin1Char('"');
    } else {
        const bool blanks = chance(60);
        const bool lower = chance(30);
        for (const char b : input.bytes) {
            if (blanks && !input.text.isEmpty()) {
                input.text += QLatin1Char(' ');
            }
            const QString pair = bl::test::hexText(static_cast<unsigned char>(b));
            input.text += lower ? pair.toLower() : pair;
        }
    }
    if (chance(10)) {
        input.text = QStringLiteral("  ") + input.text + QLatin1Char(' ');
    }
    return input;
}

// The query confirmed in the box, which the model reads its own way: as the bytes it
// was made of, or refused with the message it was chosen for.
void Scenario::found(const FindInput& input, bool forward) {
    m_.apply(step::FindBox{input.text, forward});
    const bl::test::ReadQuery& read = m_.findQuery;
    if (read.refusal != input.refusal || read.bytes != input.bytes) {
        readFault_ = QStringLiteral("the model reads \"%1\" as [%2] \"%3\"")
                         .arg(input.text, QString::fromLatin1(read.bytes.toHex(' ')), read.refusal);
    }
    if (m_.selected >= 0 && read.ok()) {
        last_ += QStringLiteral(", %1 selected").arg(m_.selected);
    }
}

// Scripts the save dialog of Save As; returns whether the document is then saved.
bool Scenario::saveAs() {
    const int what = pick(4);
    if (what == 0) {
        static const UserStep kWaysOut[] = {UserStep::cancel(), UserStep::escape(),
                                            UserStep::close()};
        const int way = pick(3);
        f_.dialogs.playAtSaveDialogs({kWaysOut[way]});
        last_ += way == 0   ? QStringLiteral(": Cancel")
                 : way == 1 ? QStringLiteral(": Escape")
                            : QStringLiteral(": closed");
        return false;
    }
    QString target;
    if (what == 1 || m_.disk.empty()) {
        target = f_.path(QStringLiteral("saved%1.bin").arg(++files_));
        last_ += QStringLiteral(": new name %1").arg(target);
    } else {
        // An existing file: the overwrite question.
        auto it = m_.disk.begin();
        std::advance(it, pick(static_cast<int>(m_.disk.size())));
        target = it->first;
        const bool yes = chance(60);
        last_ += QStringLiteral(": onto %1, Confirm Overwrite:").arg(target);
        answerQuestion(yes);
        m_.apply(step::Message{kOverwriteQuestion});
        if (!yes) {
            f_.dialogs.playAtSaveDialogs({UserStep::choose(target)});
            return false;
        }
    }
    f_.dialogs.playAtSaveDialogs({UserStep::choose(target)});
    m_.apply(step::Saved{target});
    return true;
}

// The question before a drop replaces edited bytes. Yes saves; when that save fails
// (its message says why) Save As is offered, and if that does not save either the
// question comes again. No goes on without saving.
void Scenario::askAboutUnsaved() {
    if (!m_.changed) {
        return;
    }
    last_ += QStringLiteral(", the unsaved-changes question:");
    for (int round = 0;; ++round) {
        const bool yes = round < 3 && chance(50);
        answerQuestion(yes);
        m_.apply(step::Message{bl::test::kUnsavedQuestion});
        if (!yes || saveChanges()) {
            return;
        }
        last_ += QStringLiteral(" (not saved), Save As");
        if (saveAs()) {
            return;
        }
    }
}

// Scripts a Yes/No question: now and then a few presses of Escape or of the box's close
// button first, which do nothing (the box waits), then the answer (Return is Yes).
void Scenario::answerQuestion(bool yes) {
    std::vector<UserStep> steps;
    const int presses = chance(40) ? 1 + pick(3) : 0;
    for (int i = 0; i < presses; ++i) {
        const bool escape = chance(50);
        steps.push_back(escape ? UserStep::escape() : UserStep::close());
        last_ += escape ? QStringLiteral(" Escape,") : QStringLiteral(" close,");
    }
    const bool enter = yes && chance(20);
    steps.push_back(enter ? UserStep::enter() : yes ? UserStep::yes() : UserStep::no());
    last_ += enter ? QStringLiteral(" Return")
             : yes ? QStringLiteral(" Yes")
                   : QStringLiteral(" No");
    f_.dialogs.playAtQuestions(steps);
}

// Save Changes and its guard: a file another program changed is replaced only after Yes
// (No writes nothing and the edits stay unsaved); a file that is gone is said to be so,
// then written anew. Returns whether the document was saved.
bool Scenario::saveChanges() {
    const QString p = m_.path;
    if (m_.onDisk == EditorModel::OnDisk::Changed) {
        const bool yes = chance(50);
        last_ += QStringLiteral(", changed on disk:");
        answerQuestion(yes);
        m_.apply(step::Message{changedOnDisk(p)});
        if (!yes) {
            m_.askedAbout = m_.changesBehind;
            return false;
        }
    } else if (m_.onDisk == EditorModel::OnDisk::Gone) {
        m_.apply(step::Message{goneFromDisk(p)});
    }
    return m_.save(p);
}

// The open file changes behind the editor's back: another program writes it in place
// (now and then with the same length), writes a new copy and renames it over the file,
// touches it, writes bytes of the same size and puts the old time back, deletes it (a
// save writes it anew), puts a folder in its place, or removes
// its folder (a save then fails). Then, often, the user comes back to the window.
void Scenario::changeFileBehind() {
    const QString p = m_.path;
    if (p.isEmpty() || m_.disk.count(p) == 0) {
        last_ = QStringLiteral("file change skipped");
        return;
    }
    QDir folder = QFileInfo(p).dir();
    const bool ownFolder = folder != QDir(f_.dir.path());
    const int kind = pick(ownFolder ? 6 : 5);
    ++m_.changesBehind;
    m_.onDisk = EditorModel::OnDisk::Changed;
    if (kind < 2) {
        const bool keepTime = kind == 0 && chance(30);
        const int length = keepTime || chance(50) ? m_.disk[p].size() : 1 + pick(3000);
        QByteArray bytes(length, Qt::Uninitialized);
        for (char& b : bytes) {
            b = static_cast<char>(pick(256));
        }
        if (keepTime) {
            bytes[0] = static_cast<char>(~m_.disk[p][0]); // never the same bytes again
            rewriteKeepingTime(p, bytes);
            last_ = QStringLiteral("%1 rewritten keeping size and time").arg(p);
        } else if (kind == 0) {
            rewriteInPlace(p, bytes);
            last_ = QStringLiteral("%1 written in place (%2 bytes)").arg(p).arg(length);
        } else {
            const QString fresh = folder.filePath(QStringLiteral(".other-program"));
            f_.writeFile(QDir(f_.dir.path()).relativeFilePath(fresh), bytes);
            if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(p).constData()) !=
                0) {
                qFatal("cannot rename over the file");
            }
            last_ = QStringLiteral("%1 replaced (%2 bytes)").arg(p).arg(length);
        }
        m_.disk[p] = bytes;
    } else if (kind == 2) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(p);
        struct timespec times[2] = {{0, UTIME_OMIT}, {}};
        if (::stat(name.constData(), &st) != 0) {
            qFatal("the file to touch is not there");
        }
        times[1] = st.st_mtim;
        times[1].tv_sec += 1;
        if (::utimensat(AT_FDCWD, name.constData(), times, 0) != 0) {
            qFatal("cannot touch the file");
        }
        last_ = QStringLiteral("%1 touched").arg(p);
    } else {
        QFile::remove(p);
        m_.disk.erase(p);
        if (kind == 3) {
            m_.onDisk = EditorModel::OnDisk::Gone;
            last_ = QStringLiteral("%1 deleted").arg(p);
        } else if (kind == 4) {
            QDir().mkdir(p);
            m_.unwritable.insert(p);
            last_ = QStringLiteral("%1 replaced by a folder").arg(p);
        } else {
            folder.removeRecursively();
            m_.unwritable.insert(p);
            m_.onDisk = EditorModel::OnDisk::Gone;
            last_ = QStringLiteral("the folder of %1 removed").arg(p);
        }
    }
    mayHaveWritten_ = true;
    if (chance(60)) {
        activate();
        if (chance(30)) {
            activate(); // once more: asked once for a change
        }
    }
}

// The window becomes active again, through the real window's activation. With nothing
// unsaved and the file changed on disk, the user is asked once whether to load it again;
// Yes loads it (its message if it cannot be loaded) and stays on the page shown if the
// file still has it.
void Scenario::activate() {
    last_ += QStringLiteral(", window activated");
    const QString p = m_.path;
    if (!p.isEmpty() && !m_.changed && m_.onDisk == EditorModel::OnDisk::Changed &&
        m_.askedAbout != m_.changesBehind) {
        m_.askedAbout = m_.changesBehind;
        const bool yes = chance(60);
        last_ += QStringLiteral(", load again:");
        answerQuestion(yes);
        m_.apply(step::Message{loadAgain(p)});
        if (yes && m_.unwritable.count(p) > 0) {
            m_.apply(step::Message{
                QStringLiteral("Cannot open \"%1\": it is a folder, not a file.").arg(p)});
        } else if (yes) {
            const int page = m_.page;
            m_.apply(step::Load{p});
            if (page <= m_.maxPage) {
                m_.apply(step::ScrollTo{page});
            }
        }
    }
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&f_.host, &activation);
    QCoreApplication::processEvents();
}

// Where on the window a drop lands: the dump, an open editor, the scroll bar, or any
// point of the window.
QPoint Scenario::dropPoint() {
    const int where = pick(10);
    QWidget* over = nullptr;
    if (where < 3 && f_.hexEditor()->isVisible()) {
        over = f_.hexEditor();
    } else if (where < 4 && f_.charEditor()->isVisible()) {
        over = f_.charEditor();
    } else if (where < 5 && f_.scrollBar()->isVisible()) {
        over = f_.scrollBar();
    } else if (where < 9) {
        over = f_.host.surfaceWidget();
    }
    const QRect r = over ? over->geometry() : f_.host.rect();
    return r.topLeft() + QPoint(pick(r.width()), pick(r.height()));
}

// A drag from a file manager dropped on the window. The first file of the drop opens
// (after the question about unsaved edits); a folder, a missing file or a drag without
// files changes nothing. Whatever the source proposes (Shift-drag: Move), the window
// answers Copy or Link, never Move, so the source keeps its file.
void Scenario::drop() {
    QStringList paths;
    const auto onDisk = [this] {
        if (m_.disk.empty()) {
            return makeFile();
        }
        auto it = m_.disk.begin();
        std::advance(it, pick(static_cast<int>(m_.disk.size())));
        return it->first;
    };
    const int what = pick(20);
    if (what < 4 && !m_.path.isEmpty()) {
        paths = {m_.path}; // the same file again
    } else if (what < 10) {
        paths = {makeFile()};
    } else if (what < 16) {
        paths = {onDisk()};
    } else if (what == 16) {
        paths = {f_.dir.path()};
    } else if (what == 17) {
        paths = {f_.path(QStringLiteral("missing.bin"))};
    } else if (what == 18) {
        paths = {onDisk(), onDisk(), makeFile()};
    }
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) {
        urls << QUrl::fromLocalFile(p);
    }
    if (!urls.isEmpty()) {
        data.setUrls(urls);
    }
    if (urls.isEmpty() || chance(30)) {
        data.setText(paths.isEmpty() ? QStringLiteral("some text") : paths.join('\n'));
    }
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const Qt::DropActions kOffers[] = {all,
                                       all,
                                       all,
                                       all,
                                       all,
                                       Qt::CopyAction | Qt::MoveAction,
                                       Qt::CopyAction | Qt::MoveAction,
                                       Qt::MoveAction | Qt::LinkAction,
                                       Qt::CopyAction,
                                       Qt::MoveAction};
    const Qt::DropActions offered = kOffers[pick(10)];
    static const Qt::KeyboardModifiers kMods[] = {Qt::NoModifier,
                                                  Qt::ShiftModifier,
                                                  Qt::ShiftModifier,
                                                  Qt::ControlModifier,
                                                  Qt::ControlModifier | Qt::ShiftModifier,
                                                  Qt::AltModifier};
    const Qt::KeyboardModifiers mods = kMods[pick(6)];
    const QPoint at = dropPoint();
    last_ = QStringLiteral("drop [%1] at (%2, %3), offering %4, mods %5")
                .arg(paths.join(QStringLiteral(", ")))
                .arg(at.x())
                .arg(at.y())
                .arg(int(offered))
                .arg(int(mods));
    // Taken: a drag of files from a source that lets the file be copied or linked.
    const bool taken = !urls.isEmpty() && (offered & (Qt::CopyAction | Qt::LinkAction));
    const bool opens = taken && m_.disk.count(paths.front()) > 0;
    mayHaveWritten_ = true;
    if (opens && !m_.path.isEmpty()) {
        askAboutUnsaved();
    }
    const FormFixture::DropOutcome outcome = f_.dropAt(at, data, offered, mods);
    last_ += QStringLiteral(", %1 proposed, answered %2")
                 .arg(actionName(outcome.proposed), actionName(outcome.action));
    if (opens) {
        m_.apply(step::Load{paths.front()});
    }
    if (outcome.action == Qt::MoveAction) {
        dropFault_ = QStringLiteral("the drop was answered Move");
    } else if (taken && (!outcome.taken || !(offered & outcome.action))) {
        dropFault_ = QStringLiteral("the drop was not taken as Copy or Link");
    } else if (!taken && outcome.action != Qt::IgnoreAction) {
        dropFault_ = QStringLiteral("a drop without a file to copy was taken");
    }
}

QString Scenario::check(const QString& what) {
    const auto fail = [&](const QString& why) {
        return QStringLiteral("seed %1, step %2 (%3): %4").arg(seed_).arg(stepsDone).arg(what, why);
    };
    if (!dropFault_.isEmpty()) {
        return fail(std::exchange(dropFault_, QString()));
    }
    if (!readFault_.isEmpty()) {
        return fail(std::exchange(readFault_, QString()));
    }
    bl::test::CheckScope scope;
    // The files on disk, after any step that may have written one.
    scope.disk = std::exchange(mayHaveWritten_, false);
    if (m_.loaded()) {
        // Pixels: every yellow cell of the model, and a sample of the others.
        const int onPage = std::min(512, m_.length() - m_.top());
        for (int i = 0; i < 6; ++i) {
            scope.sample.push_back(m_.top() + pick(onPage));
        }
    }
    const QString why = m_.check(QtWorld(f_), scope);
    return why.isEmpty() ? why : fail(why);
}

int envInt(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

} // namespace

class RandomScenarios : public QObject {
    Q_OBJECT
private slots:
    void regressions_data();
    void regressions();
    void randomSeeds();
};

void RandomScenarios::regressions_data() {
    QTest::addColumn<quint32>("seed");
    for (const auto& [name, seed] : kRegressionSeeds) {
        QTest::newRow(name) << seed;
    }
}

void RandomScenarios::regressions() {
    QFETCH(quint32, seed);
    Scenario s(seed, false);
    const QString failure = s.run(60);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void RandomScenarios::randomSeeds() {
    const int count = envInt("BYTELOOM_SCENARIOS", 300);
    QVERIFY2(count > 0, "BYTELOOM_SCENARIOS must be at least 1");
    const int first = envInt("BYTELOOM_FIRST_SEED", 1);
    long steps = 0;
    QStringList failures;
    for (int i = 0; i < count; ++i) {
        Scenario s(static_cast<quint32>(first + i));
        const QString failure = s.run(60);
        steps += s.stepsDone;
        if (!failure.isEmpty()) {
            failures << failure;
            if (failures.size() >= 5) {
                break;
            }
        }
    }
    qInfo("%d scenarios from seed %d, %ld steps, %lld divergences", count, first, steps,
          static_cast<long long>(failures.size()));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_MAIN(RandomScenarios)
#include "test_random_scenarios.moc"
