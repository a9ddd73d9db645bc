// SPDX-License-Identifier: MIT
#pragma once
// The real form over the in-memory controls, dialogs and files of tests/support/fakes,
// driven the way a user drives it (presses on the surface, keys where the keyboard
// focus is, the scroll bar) and read back the way a user sees it: the cells of the
// dump surface, the editors, the boxes shown, and the document's bytes.
#include "fake_world.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace bl::editing_test {

using namespace bl::fakes;

inline const QString kPath = QStringLiteral("/data/file.bin");

// Bytes 0, 1, 2, ... 255, 0, 1, ...
FileBytes counting(int size);

class FakeForm : public FakeWorld {
public:
    // The window started with nothing on the command line: no file.
    FakeForm();
    // The window started on a file with these bytes.
    explicit FakeForm(const FileBytes& bytes);
    FakeForm(const FakeForm&) = delete;
    FakeForm& operator=(const FakeForm&) = delete;

    // ---- what the user does ----
    // A mouse press on the surface at a point (points of the drawing area).
    void press(double x, double y, int button = kLeftButton, int shift = 0);
    // A left press inside a byte's hex or character cell on the page shown (1 point
    // right of and 3 points below the cell's corner).
    void pressHex(int onPage, int shift = 0);
    void pressChar(int onPage, int shift = 0);
    // Characters typed where the keyboard focus is, one key each; "\b" is Backspace.
    void type(const QString& keys);
    // A key where the focus is: the window takes its own keys first; then an editor
    // gets the key code and the character it types (0: none), the scroll bar its
    // keys.
    void key(int keyCode, int shift = 0, int character = 0);
    // Caret keys in the editor that has the focus.
    void caret(FakeTextBox::Nav nav, bool extend = false);
    // Clipboard text pasted into the editor that has the focus.
    void paste(const QString& text);
    // What an input method sends the editor that has the focus: the text it composes
    // (a dead key) and the text it commits, either of them empty.
    void inputMethod(const QString& preedit, const QString& commit);
    // The scroll bar moved to a page (as by its arrows, trough or thumb).
    void scrollTo(int page) { scroll.setValue(page); }
    // The popup menu's commands: Save Changes, Save As.
    void saveChanges();
    void saveAs();

    // ---- what the user sees ----
    int page() const { return scroll.value(); }
    // Text row r of the surface as printed there, blank cells as spaces, without the
    // blanks at its end.
    QString row(int r) const;
    // Rows 0 to 31 that show anything.
    int rowsShown() const;
    // The offsets of the bytes on the page shown whose hex cell (both digits and the
    // space after them) and character cell are black on yellow, as "5,17". A byte only
    // partly so (a cell plain, another highlighted, or a yellow cell not in black) is
    // listed as "5?".
    QString highlighted() const;
    // What a byte's cells on the page shown hold: its two hex digits, its character.
    QString hexCell(int onPage) const;
    QChar charCell(int onPage) const;
    // The offset of the first byte of the page shown whose hex cell does not show its
    // value; -1 when all do.
    std::int64_t firstWrongHexCell() const;
    // An editor: "hidden", or its text and place: "[41] at 144,1 15x9".
    static QString editor(const FakeTextBox& box);
    QString hexEditor() const { return editor(txtEdit); }
    QString charEditor() const { return editor(txtChr); }
    // Which control has the keyboard focus: "hex", "char", "bar" or "window".
    QString focused() const;
    // Texts of the message boxes shown since the start.
    QStringList messages() const { return dialogs.messages(); }

    // ---- the document ----
    std::uint8_t byteAt(std::int64_t offset) const;
    const FileBytes& bytes() const;
    // The change list of a page ("5,17,5,").
    QString changes(int page) const;
    // The change lists that are not empty, with their pages: "0:5,17,5, 3:1546,".
    QString allChanges() const;
    std::int32_t selected() const;
    bool changed() const;

private:
    FakeTextBox* focusedBox();
    bool cellsLook(int onPage, Colorref fill, Colorref ink) const;
};

// What a row of a table does to the form, in order.
using Steps = std::function<void(FakeForm&)>;

} // namespace bl::editing_test

Q_DECLARE_METATYPE(bl::editing_test::Steps)
