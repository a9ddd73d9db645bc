// SPDX-License-Identifier: MIT
#pragma once
// The whole form as a user drives and sees it, in either world: the form over the
// in-memory controls (FakeForm, tests/editing) or over the real Qt widgets on the
// offscreen platform (QtForm, tests/app). The tables of tests/support/tables are
// written once against this and run in each world that their rows name.
#include "file_bytes.h"
#include "surface.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace bl::tables {

// The world a table's rows are added for: every row runs in both, but for the few
// that one world cannot make (they say why).
enum World : int { kFake = 1, kQt = 2 };

// Caret keys in an editor: where the caret goes.
enum class Caret { Left, Right, Home, End };

class FormUser {
public:
    virtual ~FormUser() = default;

    // ---- what the user does ----
    // A mouse press on the surface at a point (points of the drawing area).
    virtual void press(double x, double y, int button = kLeftButton, int shift = 0) = 0;
    // A left press inside a byte's hex or character cell on the page shown (1 point
    // right of and 3 points below the cell's corner).
    void pressHex(int onPage, int shift = 0);
    void pressChar(int onPage, int shift = 0);
    // Characters typed where the keyboard focus is, one key each; "\b" is Backspace.
    virtual void type(const QString& keys) = 0;
    // A key where the focus is: its virtual key number, modifier bits and the
    // character it types (0: none). The window's own keys come first.
    virtual void key(int keyCode, int shift = 0, int character = 0) = 0;
    // A caret key in the editor that has the focus, with Shift when `extend`.
    virtual void caret(Caret where, bool extend = false) = 0;
    // Clipboard text pasted into the editor that has the focus.
    virtual void paste(const QString& text) = 0;
    // What an input method sends the editor that has the focus: the text it composes
    // (a dead key) and the text it commits, either of them empty.
    virtual void inputMethod(const QString& preedit, const QString& commit) = 0;
    // The scroll bar moved to a page (as by its arrows, trough or thumb).
    virtual void scrollTo(int page) = 0;
    // The popup menu's Save Changes.
    virtual void saveChanges() = 0;

    // ---- what the user sees ----
    virtual int page() const = 0;
    // Text row r of the surface as it reads, blank cells as spaces, without the blanks
    // at its end.
    virtual QString row(int r) const = 0;
    // Rows 0 to 31 that show anything.
    int rowsShown() const;
    // The offsets of the bytes on the page shown whose hex cell (both digits and the
    // space after them) and character cell are black on yellow, as "5,17". A byte only
    // partly so is listed as "5?".
    virtual QString highlighted() const = 0;
    // What a byte's cells on the page shown hold: its two hex digits, its character
    // (a space where none shows).
    QString hexCell(int onPage) const;
    QString charCell(int onPage) const;
    // The offset of the first byte of the page shown whose hex cell does not show its
    // value; -1 when all do.
    std::int64_t firstWrongHexCell() const;
    // An editor: "hidden", or its text and place: "[41] at 144,1 15x9".
    virtual QString hexEditor() const = 0;
    virtual QString charEditor() const = 0;
    // Where the caret stands in the editor that is shown (0 when none is).
    virtual int caretAt() const = 0;
    // Which control has the keyboard focus: "hex", "char", "bar" or "window".
    virtual QString focused() const = 0;
    // Texts of the message boxes shown since the start.
    virtual QStringList messages() const = 0;
    // How often the popup menu was shown.
    virtual int menusShown() const = 0;
    // What a screen reader is told: the editors' names, the scroll bar's value and
    // the dump's lines.
    virtual QString hexName() const = 0;
    virtual QString charName() const = 0;
    virtual QString barValue() const = 0;
    virtual QStringList readerLines() const = 0;
    // What the surface shows, as a whole: equal before and after only when nothing
    // was drawn on it in between.
    virtual QByteArray surfaceLook() const = 0;

    // ---- the document ----
    virtual const FileBytes& bytes() const = 0;
    std::uint8_t byteAt(std::int64_t offset) const;
    // The change list of a page ("5,17,5,").
    virtual QString changes(int page) const = 0;
    // The change lists that are not empty, with their pages: "0:5,17,5, 3:1546,".
    QString allChanges() const;
    virtual std::int32_t selected() const = 0;
    virtual bool changed() const = 0;
    // The bytes of the file the form has open, as they are on its disk.
    virtual FileBytes onDisk() const = 0;
};

// Makes the form of a world: started on a file with these bytes, or with nothing on
// the command line when there are none.
using OpenForm = std::function<std::unique_ptr<FormUser>(const std::optional<FileBytes>&)>;

// What a row of a table does to the form, in order.
using Steps = std::function<void(FormUser&)>;

// Steps one after the other.
Steps seq(std::initializer_list<Steps> steps);

// Bytes 0, 1, 2, ... 255, 0, 1, ...
FileBytes counting(int size);
// 600 bytes counting up, with 0x41 ("A") at offset 5: page 0 full, page 1 of 88 bytes.
FileBytes withA();

// The message of a selection whose byte has no cell on the page shown.
inline const QString kSelOffPage = QStringLiteral("Ughh sel off page?!");

// The text columns of a byte's hex digits and its character on its row.
int hexColumnOf(int onPage);
int charColumnOf(int onPage);

// Bytes as hex, "41 06 07".
QString hexOf(const FormUser& f, std::int64_t from, std::int64_t to);

} // namespace bl::tables

Q_DECLARE_METATYPE(bl::tables::Steps)
