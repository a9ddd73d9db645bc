// SPDX-License-Identifier: MIT
#pragma once
// A plain model of what the editor must do, kept by the random scenario test
// beside the real form: the document, the files on disk, the undo history with the
// change lists, the selection, both editors and which cells of the page shown are
// painted yellow.
// It knows the dump layout by its own arithmetic (rows of 16, 9-point rows,
// hex cells from x = 54 every 18 points, character cells from x = 360 every 6).
#include "history_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

namespace bl::test {

struct EditorModel {
    bool visible = false;
    // The cell it covers on the page shown: row 0-31 and column 0-15, except that the
    // character editor can stand on row 32 or column 16, past the page's cells.
    int row = 0;
    int col = 0;
    QString text;
    int caret = 0;
};

struct ScenarioModel {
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
    EditorModel hex;
    EditorModel chr;
    // Where the keys go. An editor that is hidden while it has the focus hands it to
    // the scroll bar; with no file loaded nothing in the window has it.
    enum class Focus { Window, Hex, Chr, ScrollBar };
    Focus focus = Focus::Window;
    std::set<int> hexYellow;  // offsets whose hex cell is yellow
    std::set<int> charYellow; // offsets whose character cell is yellow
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

    int top() const { return page * 512; }
    int length() const { return static_cast<int>(bytes.size()); }
    bool onPage(int offset) const { return offset >= top() && offset < top() + 512; }
    unsigned char byte(int offset) const { return static_cast<unsigned char>(bytes[offset]); }

    void load(const QString& file);
    void drawPage();
    // The hex / character cell lookups: an offset after the page tells the user.
    bool hexCellOf(int offset);
    bool charCellOf(int offset);
    void selectByte(int offset, bool selected);
    void clearSelection(bool forget);
    void editByte(int offset);
    void editChar(int row, int col);
    // A press on the surface. column: 0 hex, 1 character, -1 outside both.
    // Returns true when the popup menu opens.
    bool mouseDown(bool left, bool modifier, int column, int row, int col);
    void setPage(int value);

    void typeHex(QChar key);
    void typeChar(QChar key);
    void backspace(EditorModel& editor);
    void pasteHex(const QString& text);
    void pasteChar(const QString& text);
    void commitHex();
    void commitChar();
    // Page Up/Down in the hex editor, and the scroll bar's own keys that turn one page.
    void pageKey(bool down);
    void hideEditors();
    // Undo (back) or redo: with a step, the byte's page drawn and its editor opened.
    void undoRedo(bool back);
    // The change list the form must show for a page.
    std::vector<int> listOf(int page) const;

    // Find. The selected byte counts while it is on the page shown; the search starts
    // after it (forward) or before it (backward), else at the page's top, and tries
    // every offset once, going round the file's end. The hit is shown as a plain press
    // on its hex cell after its page, a selection on another page forgotten first.
    struct FoundAt {
        int offset = -1; // -1: nowhere
        bool wrapped = false;
    };
    int selectedOnPage() const { return selected >= 0 && onPage(selected) ? selected : -1; }
    FoundAt find(const QByteArray& pattern, bool forward) const;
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
    enum class Arrow { Up, Down, Left, Right };
    void arrowKey(Arrow arrow);

    // Saving to a file: true when it worked; a failed save says why and keeps the edits.
    bool save(const QString& file);
    void saved(const QString& file);
};

// In an expected message: any text (the reason a save failed, which the system gives).
inline const QString kAnyText = QStringLiteral("\u2026");
bool messageMatches(const QString& expected, const QString& shown);

QString hexText(unsigned char value);
QString displayText(unsigned char value);
bool isHexDigit(QChar c);

} // namespace bl::test
