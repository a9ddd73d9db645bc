// SPDX-License-Identifier: MIT
#pragma once
// A plain model of what the editor promises, for the tests that drive the whole form
// beside it (the seeded random scenarios on the real widgets, the keystroke fuzzer on
// the in-memory controls): the document, the files on disk, the undo history with the
// change lists, the selection, both editors, where the keyboard focus is, which cells
// of the page shown are painted yellow, and the message boxes due.
// A driver does a step to the form and applies the same step here, then asks check()
// whether the form's world shows what the model says. The model knows the layout by
// its own arithmetic (model_layout.h), reads Find queries its own way
// (query_reader.h) and holds the list of keys as the user reads it (key_list.h).
#include "history_model.h"
#include "model_layout.h"
#include "query_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace bl::test {

// One in-place editor.
struct EditorBox {
    bool visible = false;
    // The cell it covers on the page shown: row 0-31 and column 0-15, except that the
    // character editor can stand above or below the rows or right of the column, past
    // the page's cells, where a press put it.
    int row = 0;
    int col = 0;
    QString text;
    // The caret, and the other end of the selection (the caret itself when nothing is
    // selected).
    int caret = 0;
    int anchor = 0;

    int selStart() const { return std::min(caret, anchor); }
    int selEnd() const { return std::max(caret, anchor); }
    int selLength() const { return selEnd() - selStart(); }
    void placeCaret(int at) { caret = anchor = at; }
    // A selection from start over length characters (back from start when negative),
    // kept within the text, the caret at its far end.
    void select(int start, int length);
    // The one-line box's own caret keys: Left and Right step (or leave a selection at
    // its end), Home and End go to the ends; with Shift the selection stretches.
    enum class Nav { Left, Right, Home, End };
    void navigate(Nav key, bool extend);
    // What is typed or pasted goes over the selection: the caret after it.
    void replaceSelection(const QString& with);
};

// Where the keys go. An editor that is hidden while it has the focus hands it to the
// scroll bar; with no file loaded nothing in the window has it.
enum class Focus { Window, Hex, Chr, ScrollBar };

// The steps a driver does, as the model takes them.
namespace step {
struct Load {
    QString path; // a file of the model's disk
};
// A press on the surface, by the cell it lands on. column: 0 hex, 1 character, -1
// outside both.
struct Press {
    bool left = true;
    bool modifier = false;
    int column = 0;
    int row = 0;
    int col = 0;
};
// A click into the open editor of a column, then Home or End.
struct FocusEditor {
    bool hex = true;
    bool end = false;
};
// A press at a point of the surface, as the mouse gives it: any point, off the dump
// too (the model finds the cell by its own arithmetic).
struct PressAt {
    bool left = true;
    bool modifier = false;
    double x = 0;
    double y = 0;
};
// A click into an open editor that selects from start over length characters.
struct SelectText {
    bool hex = true;
    int start = 0;
    int length = 0;
};
// A character typed into the editor that has the focus.
struct Type {
    QChar key;
};
// A character code as the keyboard gives it to the editor that has the focus (8 is
// Backspace, other control codes type nothing); withCtrl: Ctrl held, so the editor's
// key handler sees it but nothing goes in.
struct KeyCode {
    int code = 0;
    bool withCtrl = false;
};
struct Backspace {};
// Text pasted over all of the focused editor's text, or over its selection only (cut
// to what fits).
struct Paste {
    QString text;
    bool overAll = true;
};
// The focused editor's own caret keys.
struct CaretKey {
    EditorBox::Nav key = EditorBox::Nav::Left;
    bool extend = false;
};
// Page Up or Page Down where the focus is: the hex editor turns the page.
struct PageKey {
    bool down = false;
};
// A key of the scroll bar's own: -1 a page up, 1 a page down, 0 the first page, 2
// the last. It turns the page only while the bar has the focus.
struct BarKey {
    int turn = 0;
};
// The scroll bar moved by the mouse or by the program: to a page, or a page on.
struct ScrollTo {
    int page = 0;
};
struct ScrollBy {
    bool down = false;
};
struct UndoRedo {
    bool back = true;
};
// The Find box came and was confirmed with what is typed (nothing typed keeps the
// entry it starts with, the query confirmed last); forward for Ctrl+F and F3.
struct FindBox {
    QString typed;
    bool forward = true;
};
// F3 or Shift+F3 with a query to find.
struct FindAgain {
    bool forward = true;
};
// F2 and Shift+F2 (charColumn); Return and Enter (onlyWithNoEditor).
struct EditorKey {
    bool charColumn = false;
    bool onlyWithNoEditor = false;
};
// Ctrl+Home, Ctrl+End.
struct FileEndKey {
    bool last = false;
};
enum class Arrow { Up, Down, Left, Right };
struct ArrowKey {
    Arrow arrow = Arrow::Up;
};
// JumpTo Offset with the offset the answer reads as.
struct Jump {
    qint64 offset = 0;
};
// The document written to a file (Save Changes or Save As that worked).
struct Saved {
    QString path;
};
// F1: the list of keys.
struct KeyList {};
// A message box that the step shows (a question, a refusal).
struct Message {
    QString text;
};
} // namespace step

using Step =
    std::variant<step::Load, step::Press, step::PressAt, step::FocusEditor, step::SelectText,
                 step::Type, step::KeyCode, step::Backspace, step::Paste, step::CaretKey,
                 step::PageKey, step::BarKey, step::ScrollTo, step::ScrollBy, step::UndoRedo,
                 step::FindBox, step::FindAgain, step::EditorKey, step::FileEndKey, step::ArrowKey,
                 step::Jump, step::Saved, step::KeyList, step::Message>;

// What check() reads of the world the form runs in.
class ModelWorld {
public:
    struct Editor {
        bool visible = false;
        double left = 0;
        double top = 0;
        QString text;
        int caret = 0;    // the selection's end
        int selected = 0; // characters selected
    };
    virtual ~ModelWorld() = default;
    virtual QString loadedFile() const = 0;
    // The document in memory (a view of it, not a copy).
    virtual QByteArray bytes() const = 0;
    virtual bool fileChanged() const = 0;
    virtual int selected() const = 0;
    virtual int page() const = 0;
    virtual int lastPage() const = 0;
    // A page's change list as the form writes it ("5,17,5,").
    virtual QString changes(int page) const = 0;
    virtual Editor hexEditor() const = 0;
    virtual Editor charEditor() const = 0;
    // Where the focus is; nothing for a control the model does not know (its name
    // in focusName).
    virtual std::optional<Focus> focus() const = 0;
    virtual QString focusName() const = 0;
    // Every message box shown so far.
    virtual QStringList messages() const = 0;
    // A file's bytes on disk.
    virtual QByteArray fileOnDisk(const QString& path) const = 0;
    // Whether a cell of the page shown looks yellow or plain: nothing when it looks
    // like neither; how it looks, for a failure.
    virtual std::optional<bool> highlighted(int offsetOnPage, bool charColumn) const = 0;
    virtual QString looks(int offsetOnPage) const = 0;
};

// How much of the world check() compares.
struct CheckScope {
    bool screen = true;   // the selection, the editors, the focus and the yellow cells
    bool messages = true; // the message boxes
    // With text set, only the message boxes that show it are compared.
    QString onlyMessage;
    bool disk = false; // every file of the model's disk
    // Bytes compared: all of them, or those of the pages next to the one shown.
    bool allBytes = true;
    // Besides the yellow cells, these offsets of the page shown are looked at.
    std::vector<int> sample;
};

struct EditorModel {
    // Document
    QString path;
    QByteArray bytes;
    bool changed = false;
    HistoryModel history;
    // Each page's list by the rule that held before undo existed: the offsets committed
    // while it was shown, repeats kept, emptied by a save or a load. With no undo or
    // redo since the last save or load the history's lists must be these.
    std::vector<std::vector<int>> commitLists;
    int selected = -1;
    int page = 0;
    int maxPage = 0;
    // Screen
    EditorBox hex;
    EditorBox chr;
    Focus focus = Focus::Window;
    std::set<int> hexYellow;  // offsets whose hex cell is yellow
    std::set<int> charYellow; // offsets whose character cell is yellow
    // Find: the query confirmed last, as typed and as read.
    QString findText;
    ReadQuery findQuery = readQuery(QString());
    // The byte the last undo or redo gave back, -1 for none.
    int steppedOffset = -1;
    // Outside
    std::map<QString, QByteArray> disk;
    std::set<QString> unwritable; // paths where a save fails (a folder, or no folder)
    // The document's file against what the editor last read or wrote there: changed by
    // another program (a folder put in its place too) or gone. Each change behind the
    // editor's back is counted; the one the user was last asked about is not asked about
    // again.
    enum class OnDisk { AsKnown, Changed, Gone };
    OnDisk onDisk = OnDisk::AsKnown;
    int changesBehind = 0;
    int askedAbout = -1;
    // Every message box expected so far; kAnyText in one stands for any text there.
    QStringList messages;

    void apply(const Step& s);
    // What differs between the world and the model, or an empty string.
    QString check(const ModelWorld& world, const CheckScope& scope) const;

    bool loaded() const { return !path.isEmpty(); }
    int top() const { return page * layout::kPageBytes; }
    int length() const { return static_cast<int>(bytes.size()); }
    bool onPage(int offset) const { return offset >= top() && offset < top() + 512; }
    unsigned char byte(int offset) const { return static_cast<unsigned char>(bytes[offset]); }
    // Whether a press opens the popup menu.
    bool opensMenu(const step::Press& p) const { return loaded() && !p.left; }
    // Whether F3 asks for a query first: while the last one names nothing to find.
    bool findAsks() const { return !findQuery.ok(); }
    // The editor that has the focus, if one is shown.
    EditorBox* focusedEditor();

    // Find. The selected byte counts while it is on the page shown; the search starts
    // after it (forward) or before it (backward), else at the page's top, and tries
    // every offset once, going round the file's end.
    struct FoundAt {
        int offset = -1; // -1: nowhere
        bool wrapped = false;
    };
    int selectedOnPage() const { return selected >= 0 && onPage(selected) ? selected : -1; }
    FoundAt find(const QByteArray& pattern, bool forward) const;

    // Saving to a file: true when it worked; a failed save says why and keeps the edits.
    bool save(const QString& file);
    void saved(const QString& file);
    // The change list the form must show for a page.
    std::vector<int> listOf(int page) const;

private:
    void load(const QString& file);
    // A byte typed in: recorded, stored, listed for the page shown.
    void store(int offset, unsigned char value, bool charColumn);
    void drawPage();
    // The hex / character cell lookups: an offset after the page tells the user.
    bool hexCellOf(int offset);
    bool charCellOf(int offset);
    void selectByte(int offset, bool selected);
    void clearSelection(bool forget);
    void editByte(int offset);
    void editChar(qint64 row, qint64 col);
    void mouseDown(bool left, bool modifier, int column, qint64 row, qint64 col);
    // A key code into the focused editor, through its key handler.
    void keyCode(int code, bool withCtrl);
    void paste(EditorBox& editor, const QString& text, bool overAll);
    void setPage(int value);
    void typeHex(QChar key);
    void typeChar(QChar key);
    void backspace(EditorBox& editor);
    void commitHex();
    void commitChar();
    // Page Up/Down in the hex editor, and the scroll bar's own keys that turn one page.
    void pageKey(bool down);
    void hideEditors();
    // Undo (back) or redo: with a step, the byte's page drawn and its editor opened.
    void undoRedo(bool back);
    void findBox(const QString& typed, bool forward);
    void search(bool forward);
    // The hit is shown as a plain press on its hex cell after its page, a selection on
    // another page forgotten first.
    void showHit(int offset);
    // The keys that reach a byte. A move goes to a byte of the file as a plain click on
    // it once its page is shown, with the caret at a place; outside the file, nothing.
    void goToByte(int offset, bool charColumn, int caret);
    // F2, Shift+F2: the editor on the selected byte of the page shown, else on the
    // page's first byte. Return and Enter: the hex editor so, while none is shown.
    void editorKey(bool charColumn, bool onlyWithNoEditor);
    // Ctrl+Home, Ctrl+End: the open editor to the file's first or last byte.
    void fileEndKey(bool last);
    // Up, Down, Left, Right in the editor that has the focus.
    void arrowKey(step::Arrow arrow);
};

// Message boxes as the user reads them.
inline const QString kSelOffPage = QStringLiteral("Ughh sel off page?!");
inline const QString kUnsavedQuestion =
    QStringLiteral("File been changed since last save, would you like to save it now?");
// Those that say a page was drawn wrongly, which must never come.
inline const QString kOnePageTooFar = QStringLiteral("Ughh one page to far man");
inline const QString kNotOnBoundary =
    QStringLiteral("Hexdump isnt being used right! Offset not on boundry");

// In an expected message: any text (the reason a save failed, which the system gives).
inline const QString kAnyText = QStringLiteral("\u2026");
bool messageMatches(const QString& expected, const QString& shown);

// A byte as the hex editor and as the character editor show it.
QString hexText(unsigned char value);
QString displayText(unsigned char value);
// The byte a complete entry stands for: two hex digits in the hex editor, a character
// with a byte in the character editor.
std::optional<unsigned char> entryByte(const QString& text, bool hex);
bool isHexDigit(QChar c);

} // namespace bl::test
