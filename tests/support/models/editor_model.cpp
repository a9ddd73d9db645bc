// SPDX-License-Identifier: MIT
#include "editor_model.h"

#include "code_pages.h"
#include "key_list.h"

#include <algorithm>
#include <utility>

#include <variant>

namespace bl::test {

namespace {
// Lets std::visit take one lambda per step.
template <class... F> struct Each : F... { using F::operator()...; };
// Lets the braces in apply() deduce the lambda types; before C++20 an aggregate such as Each gets
// no such deduction by itself.
template <class... F> Each(F...) -> Each<F...>;
} // namespace

// The high half of the byte comes first, so 10 gives "0A". The result has two characters for any
// value, the full length of the hex editor's text.
QString hexText(unsigned char value) {
    static const char* digits = "0123456789ABCDEF";
    const QChar pair[2] = {QLatin1Char(digits[value >> 4]), QLatin1Char(digits[value & 15])};
    return QString(pair, 2);
}

QString displayText(unsigned char value) {
    // Bytes 33 to 126 and 192 to 255 show their code page 437 character, the others a dot. The
    // text can't be turned back into the byte: a dot stands for 46 as well as for 0 or 32.
    if ((value > 32 && value < 127) || value > 191) {
        return QString(oem437ToUnicode(value));
    }
    return QStringLiteral(".");
}

// Reads what an editor holds as one byte, or nothing while the entry is incomplete or invalid: in
// hex "4F" gives 79, while "4" and "4G" give nothing. Both commit methods take nothing as the sign
// to put the old text back.
std::optional<unsigned char> entryByte(const QString& text, bool hex) {
    if (hex) {
        if (text.size() != 2 || !isHexDigit(text[0]) || !isHexDigit(text[1])) {
            return std::nullopt;
        }
        // Both characters are known to be hex digits here, so the conversion can't fail and its
        // success flag isn't asked for.
        return static_cast<unsigned char>(text.toUInt(nullptr, 16));
    }
    return text.size() == 1 ? typedByte(text[0]) : std::nullopt;
}

bool isHexDigit(QChar c) {
    // Only the ASCII digits and letters count; digits of other scripts, which QChar::isDigit would
    // accept, are refused.
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Each end is clamped to the text by itself, so a start at the end of the text gives an empty
// selection there: select(1, 1) on "A" sets both anchor and caret to 1. The key handlers rely on
// this.
void EditorBox::select(int start, int length) {
    const int size = static_cast<int>(text.size());
    anchor = std::clamp(start, 0, size);
    caret = std::clamp(start + length, 0, size);
}

void EditorBox::navigate(Nav key, bool extend) {
    const int size = static_cast<int>(text.size());
    int to = caret;
    switch (key) {
    case Nav::Left:
        // Without extend, a selection collapses to its near edge and the caret doesn't step past
        // it; only with nothing selected does the key move by one character.
        to = !extend && selLength() > 0 ? selStart() : std::max(caret - 1, 0);
        break;
    case Nav::Right:
        to = !extend && selLength() > 0 ? selEnd() : std::min(caret + 1, size);
        break;
    case Nav::Home:
        to = 0;
        break;
    case Nav::End:
        to = size;
        break;
    }
    caret = to;
    // With extend the anchor stays behind, and the text between it and the caret is the selection.
    if (!extend) {
        anchor = to;
    }
}

// Puts the text in and the caret after it. There is no length limit here, so callers must make
// room first; typing and pasting then read the caret to decide whether the entry is complete.
void EditorBox::replaceSelection(const QString& with) {
    const int start = selStart();
    text.replace(start, selLength(), with);
    placeCaret(start + static_cast<int>(with.size()));
}

void EditorModel::load(const QString& file) {
    path = file;
    // The file must already be in the model's disk: at() throws for a path it doesn't hold.
    bytes = disk.at(file);
    onDisk = OnDisk::AsKnown;
    askedAbout = -1;
    // The index of the last page, rounded up: 512 bytes give 0, 513 give 1, and an empty file
    // gives -1. The commit lists below are sized from it, so it has to be set first.
    maxPage = (length() + 511) / 512 - 1;
    history.load();
    commitLists.assign(static_cast<size_t>(maxPage) + 1, {});
    changed = false;
    hideEditors();
    selected = -1;
    page = 0;
    hexYellow.clear();
    charYellow.clear();
}

// Rebuilds the marks from the history's list for the page. Marking goes through selectByte(), so
// the last byte listed also becomes the selected one; a page with an empty list leaves the
// selection where it was, even on another page.
void EditorModel::drawPage() {
    hideEditors();
    hexYellow.clear();
    charYellow.clear();
    for (int offset : listOf(page)) {
        selectByte(offset, true);
    }
}

bool EditorModel::hexCellOf(int offset) {
    // Only a byte past the page adds the message; one before it fails silently. On page 0, asking
    // about 512 adds kSelOffPage, while on page 1 asking about 511 just returns false. So the
    // question itself has an effect that check() sees.
    if (offset >= top() + 512) {
        messages << kSelOffPage;
        return false;
    }
    return offset >= top();
}

bool EditorModel::charCellOf(int offset) {
    return hexCellOf(offset);
}

void EditorModel::selectByte(int offset, bool isSelected) {
    // The selection moves before the cell is looked up, so it ends on this byte even when the page
    // has no cell for it and nothing is marked.
    if (isSelected) {
        selected = offset;
    }
    if (!hexCellOf(offset)) {
        return;
    }
    if (isSelected) {
        hexYellow.insert(offset);
    } else {
        hexYellow.erase(offset);
    }
    if (!charCellOf(offset)) {
        return;
    }
    if (isSelected) {
        charYellow.insert(offset);
    } else {
        charYellow.erase(offset);
    }
}

// With forget, the selection is dropped and the yellow cells stay as they are. Without it, the
// cells are recoloured but selected keeps its value, so the caller has to select something else or
// leave the old byte selected.
void EditorModel::clearSelection(bool forget) {
    hideEditors();
    if (forget) {
        selected = -1;
        return;
    }
    // The byte left looks as the page shows it: marked while an entry lies between it
    // and the file as saved, else plain.
    if (selected >= 0) {
        // For a selected byte past the shown page this adds kSelOffPage through hexCellOf().
        // showHit() and goToByte() avoid that by dropping a selection on another page before they
        // turn to the new one.
        selectByte(selected, history.highlighted().count(selected) > 0);
    }
}

void EditorModel::editByte(int offset) {
    if (offset >= length()) {
        return;
    }
    // The byte becomes the selected one even if it lies before the page, where the test below then
    // keeps the editor from opening.
    selectByte(offset, true);
    if (!hexCellOf(offset)) {
        return;
    }
    // Row and column within the page: with the page starting at 512, byte 530 has d = 18 and opens
    // at row 1, column 2.
    const int d = offset - top();
    hex = EditorBox{true, d / 16, d % 16, hexText(byte(offset))};
    focus = Focus::Hex;
}

// Takes the cell, not the offset, because column 16 must stay column 16: the editor stands right
// of row 3 while it edits the first byte of row 4. Unlike editByte(), it opens even when
// selectByte() found no cell on the page.
void EditorModel::editChar(qint64 row, qint64 col) {
    // Computed in 64 bits, so that a far row is refused by the range test and not wrapped by
    // narrowing to int.
    const qint64 at = top() + 16 * row + col;
    if (at < 0 || at >= length()) {
        return;
    }
    const int offset = static_cast<int>(at);
    selectByte(offset, true);
    chr = EditorBox{true, static_cast<int>(row), static_cast<int>(col), displayText(byte(offset))};
    focus = Focus::Chr;
}

// The common way to open an editor, for real presses and for the moves after a commit, an undo, a
// search or an arrow key. Column 1 is the character column, a negative one no column, and any
// other the hex column. With modifier set, the byte left keeps its marks and the editors aren't
// hidden first.
void EditorModel::mouseDown(bool left, bool modifier, int column, qint64 row, qint64 col) {
    if (path.isEmpty() || !left) {
        return; // no file: nothing; another button: the menu, which changes nothing
    }
    if (!modifier) {
        clearSelection(false);
    }
    if (column < 0) {
        return;
    }
    const qint64 offset = top() + 16 * row + col;
    if (offset >= length()) {
        // A press past the last byte closes the editors and leaves no byte selected. A commit at
        // the end of the file gets here too when it moves on to the next byte.
        clearSelection(true);
        return;
    }
    if (column == 1) {
        editChar(row, col); // column 16 is the next row's first byte, edited from here
    } else if (offset >= 0) {
        editByte(static_cast<int>(offset)); // a row above the page: a byte before it
    }
}

void EditorModel::setPage(int value) {
    // Turning to the page already shown does nothing: marks, selection and editors stay.
    // undoRedo() needs a redraw in that case as well and so doesn't come through here.
    if (value == page) {
        return;
    }
    // Set before the redraw, which takes both the list and the page's first offset from it. The
    // value isn't clamped here; callers keep it in range.
    page = value;
    drawPage();
}

// The key handler overwrites: it selects the character at the caret (the last one
// when the caret is after it), which the key then replaces.
void EditorModel::typeHex(QChar key) {
    // With "4F" and the caret at 0, typing A gives "AF" and caret 1, then B gives "AB" and caret
    // 2, which commits. With the caret already at 2, or both digits selected, one key replaces the
    // second digit and commits at once.
    hex.select(std::min(hex.selEnd(), 1), 1);
    hex.replaceSelection(QString(key).toUpper());
    if (hex.caret == 2) {
        commitHex();
    }
}

void EditorModel::typeChar(QChar key) {
    // With "A" and the caret at 0 the character is selected and gets replaced. With the caret at 1
    // the clamping in select() leaves nothing selected, which the next test takes as a full box.
    chr.select(std::min(chr.selEnd(), 1), 1);
    if (chr.selLength() == 0 && !chr.text.isEmpty()) {
        return; // a full box refuses the key
    }
    chr.replaceSelection(QString(key));
    if (chr.caret == 1) {
        commitChar();
    }
}

void EditorModel::backspace(EditorBox& editor) {
    if (&editor == &chr) {
        // The character editor selects the character at the caret first.
        chr.select(std::min(chr.selEnd(), 1), 1);
    }
    // The selection goes, or the character before the caret.
    if (editor.selLength() == 0) {
        if (editor.caret == 0) {
            return;
        }
        // Turns the character before the caret into the selection, so that one call below removes
        // either. Nothing is committed: an emptied editor stays open and the byte keeps its value.
        editor.anchor = editor.caret - 1;
    }
    editor.replaceSelection(QString());
}

void EditorModel::keyCode(int code, bool withCtrl) {
    EditorBox* editor = focusedEditor();
    if (!editor) {
        return;
    }
    if (code == 8 && !withCtrl) {
        backspace(*editor);
        return;
    }
    // The hex editor takes hex digits only. Control codes type nothing into a one-line
    // box, nor does a key with Ctrl, but the key handler has seen them.
    const QChar key(static_cast<char16_t>(code));
    const bool digit = isHexDigit(key);
    if (editor == &hex && !digit) {
        return;
    }
    // The key types nothing, yet the selection it leaves is part of what check() compares. In the
    // hex editor only Ctrl with a hex digit gets this far, as other keys returned above.
    if (withCtrl || code < 32 || code == 127) {
        editor->select(std::min(editor->selEnd(), 1), 1);
        return;
    }
    if (editor == &hex) {
        typeHex(key);
    } else {
        typeChar(key);
    }
}

void EditorModel::paste(EditorBox& editor, const QString& text, bool overAll) {
    if (overAll) {
        editor.select(0, static_cast<int>(editor.text.size()));
    }
    const int full = &editor == &hex ? 2 : 1;
    // Selected characters make room, as the paste replaces them: "4F" with nothing selected has
    // room for 0, with one digit selected for 1. "ABC" pasted over all of it is cut to "AB".
    const int room = full - static_cast<int>(editor.text.size()) + editor.selLength();
    const QString fits = text.left(std::max(room, 0));
    // An empty paste still goes on when something is selected, and then deletes it.
    if (fits.isEmpty() && editor.selLength() == 0) {
        return;
    }
    editor.replaceSelection(fits);
    // A caret at the full length means the entry is complete. Pasted text isn't filtered: "ZZ"
    // gets into the hex editor, and commitHex() then refuses it and puts the byte's own digits
    // back.
    if (editor.caret != full) {
        return;
    }
    if (&editor == &hex) {
        commitHex();
    } else {
        commitChar();
    }
}

void EditorModel::store(int offset, unsigned char value, bool charColumn) {
    // Must come before the byte is overwritten, since the history takes the old value from it. The
    // changed flag is read from the history afterwards.
    history.record(offset, byte(offset), value, charColumn);
    bytes[offset] = static_cast<char>(value);
    changed = history.changed();
    // Filed under the page shown, in commit order, with a byte committed twice listed twice.
    // check() compares these lists with the program's as long as nothing has been undone or
    // redone.
    commitLists[static_cast<size_t>(page)].push_back(offset);
}

void EditorModel::commitHex() {
    const int covered = top() + 16 * hex.row + hex.col;
    const std::optional<unsigned char> value = entryByte(hex.text, true);
    // An invalid entry stores nothing: the editor stays open with the byte's present value and the
    // caret at its start.
    if (!value) {
        hex.text = hexText(byte(covered));
        hex.placeCaret(0);
        return;
    }
    const int s = selected = covered; // the byte under the editor
    store(s, *value, false);
    if (!charCellOf(s)) {
        return;
    }
    charYellow.insert(s);
    hexYellow.insert(covered);
    // From the last cell of a page the editor doesn't move on: on page 0, after byte 511, asking
    // about 512 adds kSelOffPage and the editor stays where it is.
    if (!hexCellOf(s + 1)) {
        return;
    }
    const int next = s + 1 - top();
    // The modifier keeps clearSelection() from running, so the byte just committed stays yellow
    // while the next one opens.
    mouseDown(true, true, 0, next / 16, next % 16);
}

void EditorModel::commitChar() {
    const int covered = top() + 16 * chr.row + chr.col; // on the page or next to it
    const std::optional<unsigned char> code = entryByte(chr.text, false);
    if (!code) {
        chr.text = displayText(byte(covered));
        chr.placeCaret(0);
        return;
    }
    const int s = selected = covered; // the byte under the editor
    // Unlike commitHex(), this tests the cell before storing. An entry in column 16 of the last
    // row belongs to the next page: it adds kSelOffPage and stores nothing, though the selection
    // has already moved there.
    if (!hexCellOf(s)) {
        return;
    }
    store(s, *code, true);
    // From column 16 only the hex cell is marked here, because the editor isn't over a character
    // cell of the page.
    if (chr.row >= 0 && chr.row < 32 && chr.col < 16) {
        charYellow.insert(covered);
    }
    hexYellow.insert(s);
    if (!charCellOf(s + 1)) {
        return;
    }
    // Counted from the byte, not from the editor's cell: after an entry at row 3, column 16, which
    // is byte 64 of the page, next is 65 and the editor opens at row 4, column 1.
    const int next = s + 1 - top();
    mouseDown(true, true, 1, next / 16, next % 16);
}

void EditorModel::pageKey(bool down) {
    if (!down && page > 0) {
        setPage(page - 1);
    } else if (down && page != maxPage) {
        setPage(page + 1);
    }
}

void EditorModel::undoRedo(bool back) {
    // Stays -1 when there is no file or nothing to step to, so an offset here means that the last
    // call really changed a byte.
    steppedOffset = -1;
    if (path.isEmpty()) {
        return;
    }
    const std::optional<HistoryModel::Step> step = back ? history.undo() : history.redo();
    steppedOffset = step ? step->offset : -1;
    if (!step) {
        return;
    }
    // Written directly and not through store(), which would record the step as a new edit and add
    // it to the commit lists.
    bytes[step->offset] = static_cast<char>(step->value);
    changed = history.changed();
    // The byte's page is turned to, or the page shown drawn again.
    page = step->offset / 512;
    drawPage();
    const int d = step->offset - top();
    // Opens the editor in the column where the edit was made. The modifier leaves the marks just
    // drawn alone.
    mouseDown(true, true, step->charColumn ? 1 : 0, d / 16, d % 16);
}

std::vector<int> EditorModel::listOf(int p) const {
    return history.pageList(p);
}

void EditorModel::hideEditors() {
    hex.visible = chr.visible = false;
    // Focus moves to the scroll bar only if an editor had it; focus on the window stays there.
    if (focus == Focus::Hex || focus == Focus::Chr) {
        focus = Focus::ScrollBar;
    }
}

// Only looks: selection and page stay as they are until showHit(). The pattern has to come from a
// query that was accepted.
EditorModel::FoundAt EditorModel::find(const QByteArray& pattern, bool forward) const {
    const QByteArrayView all(bytes);
    const qsizetype n = pattern.size();
    // The first match starting in [begin, end), or the last one.
    const auto first = [&](qsizetype begin, qsizetype end) -> int {
        // Caps the starts to those where the whole pattern fits: 10 bytes and a pattern of 3 allow
        // starts 0 to 7, so end becomes 8.
        end = std::min(end, all.size() - n + 1);
        if (begin >= end) {
            return -1;
        }
        // The slice runs n - 1 bytes past end, so that a match starting at end - 1 is still whole:
        // starts 2 to 4 with a pattern of 3 need the five bytes 2 to 6.
        const qsizetype at = all.sliced(begin, end - begin + n - 1).indexOf(pattern);
        return at < 0 ? -1 : static_cast<int>(begin + at);
    };
    const auto last = [&](qsizetype begin, qsizetype end) -> int {
        end = std::min(end, all.size() - n + 1);
        if (begin >= end) {
            return -1;
        }
        const char* from = all.data() + begin;
        const char* to = all.data() + end + n - 1;
        const char* at = std::find_end(from, to, pattern.begin(), pattern.end());
        return at == to ? -1 : static_cast<int>(at - all.data());
    };
    // Forward starts just after the selected byte and backward just before it, so repeating a
    // search moves on from the current hit. With no byte selected on the page, the page's first
    // byte is the starting point.
    const int from = selectedOnPage() >= 0 ? selectedOnPage() + (forward ? 1 : 0) : top();
    // Every offset once, in the search's order; a match found after going round is
    // wrapped.
    if (forward) {
        if (const int at = first(from, length()); at >= 0) {
            return {at, false};
        }
        // This range includes the selected byte itself, so a lone match that is already selected
        // is found again and reported as wrapped.
        const int at = first(0, from);
        return {at, at >= 0};
    }
    if (const int at = last(0, from); at >= 0) {
        return {at, false};
    }
    const int at = last(from, length());
    return {at, at >= 0};
}

void EditorModel::showHit(int offset) {
    // Without this, going from byte 600 to a hit at 10 would make the press below recolour 600 on
    // page 0 and add kSelOffPage.
    if (selected >= 0 && selected / 512 != offset / 512) {
        selected = -1;
    }
    setPage(offset / 512);
    const int d = offset - top();
    mouseDown(true, false, 0, d / 16, d % 16);
}

void EditorModel::goToByte(int offset, bool charColumn, int caret) {
    // A target outside the file changes nothing, so the arrow keys stop at the first and last byte
    // without closing the editor.
    if (offset < 0 || offset >= length() || offset / 512 > maxPage) {
        return;
    }
    if (selected >= 0 && selected / 512 != offset / 512) {
        selected = -1;
    }
    setPage(offset / 512);
    const int d = offset - top();
    mouseDown(true, false, charColumn ? 1 : 0, d / 16, d % 16);
    EditorBox& editor = charColumn ? chr : hex;
    // The caret is placed after the press, because the press replaces the whole editor box, caret
    // included.
    if (editor.visible) {
        editor.placeCaret(caret);
    }
}

void EditorModel::editorKey(bool charColumn, bool onlyWithNoEditor) {
    if (path.isEmpty() || (onlyWithNoEditor && (hex.visible || chr.visible))) {
        return;
    }
    // Falls back to the first byte of the page when the selected byte isn't on it, so the key
    // doesn't turn the page.
    const bool selectedShown = selected >= 0 && onPage(selected) && selected < length();
    goToByte(selectedShown ? selected : top(), charColumn, 0);
}

// Acts on the editor that is open, whatever has the focus, and stays in its column; with no editor
// open it does nothing.
void EditorModel::fileEndKey(bool last) {
    const int offset = last ? length() - 1 : 0;
    if (hex.visible) {
        goToByte(offset, false, 0);
    } else if (chr.visible) {
        goToByte(offset, true, 0);
    }
}

void EditorModel::arrowKey(step::Arrow arrow) {
    const bool charSide = focus == Focus::Chr;
    EditorBox& editor = charSide ? chr : hex;
    if (!editor.visible || (!charSide && focus != Focus::Hex)) {
        return;
    }
    // The byte under the editor; a character editor right of the column or below the
    // rows covers the next row's byte or one of the next page.
    const int at = top() + 16 * editor.row + editor.col;
    const int caret = editor.selEnd();
    // In the hex editor Left and Right go to another byte only from before the first
    // digit or after it, with nothing selected; otherwise they are the box's own.
    const bool digitMove =
        editor.selLength() == 0 && (arrow == step::Arrow::Left ? caret == 0 : caret >= 1);
    switch (arrow) {
    case step::Arrow::Up:
        // A row up or down keeps the caret's place, and goToByte() turns the page when the target
        // lies on another one.
        goToByte(at - 16, charSide, caret);
        break;
    case step::Arrow::Down:
        goToByte(at + 16, charSide, caret);
        break;
    case step::Arrow::Left:
        if (charSide) {
            goToByte(at - 1, true, 0);
        } else if (digitMove) {
            goToByte(at - 1, false, 1);
        } else {
            editor.navigate(EditorBox::Nav::Left, false);
        }
        break;
    case step::Arrow::Right:
        if (charSide) {
            goToByte(at + 1, true, 0);
        } else if (digitMove) {
            goToByte(at + 1, false, 0);
        } else {
            editor.navigate(EditorBox::Nav::Right, false);
        }
        break;
    }
}

bool messageMatches(const QString& expected, const QString& shown) {
    // Only the first kAnyText is a wildcard; a second one would have to appear literally in the
    // tail.
    const qsizetype any = expected.indexOf(kAnyText);
    if (any < 0) {
        return expected == shown;
    }
    const QString head = expected.left(any);
    const QString tail = expected.mid(any + kAnyText.size());
    // The length test keeps head and tail from sharing characters: with head "ab" and tail "bc",
    // "abc" doesn't match though it starts and ends right.
    return shown.size() >= head.size() + tail.size() && shown.startsWith(head) &&
           shown.endsWith(tail);
}

bool EditorModel::save(const QString& file) {
    if (unwritable.count(file) > 0) {
        // What is there now is the failed save's own doing, not another program's.
        if (file == path) {
            onDisk = OnDisk::AsKnown;
        }
        // The system's reason varies, so the wildcard takes its place for messageMatches(). Both
        // arguments go in with one arg() call, which keeps a "%2" in a file name from being filled
        // in.
        messages << QStringLiteral(
                        "Could not save \"%1\": %2.\r\nYour changes have not been saved.")
                        .arg(file, kAnyText);
        return false;
    }
    saved(file);
    return true;
}

void EditorModel::saved(const QString& file) {
    disk[file] = bytes;
    path = file;
    onDisk = OnDisk::AsKnown;
    askedAbout = -1;
    // The history has to learn of the save before changed is read from it. The commit lists start
    // afresh here too, as they cover only the edits since the last save or load.
    history.save();
    changed = history.changed();
    for (auto& list : commitLists) {
        list.clear();
    }
    drawPage();
}

} // namespace bl::test

namespace bl::test {

EditorBox* EditorModel::focusedEditor() {
    // Focus alone isn't enough: a hidden box can hold it, as step::FocusEditor doesn't test
    // visibility. Keys then have no effect.
    if (focus == Focus::Hex && hex.visible) {
        return &hex;
    }
    if (focus == Focus::Chr && chr.visible) {
        return &chr;
    }
    return nullptr;
}

void EditorModel::apply(const Step& s) {
    // Every alternative of Step needs its own lambda here; a new kind of step without one doesn't
    // compile.
    std::visit(
        Each{
            [&](const step::Load& l) { load(l.path); },
            [&](const step::Press& p) { mouseDown(p.left, p.modifier, p.column, p.row, p.col); },
            [&](const step::PressAt& p) {
                // Turns the point into a cell and then goes the same way as step::Press.
                const layout::PressCell cell = layout::pressCell(p.x, p.y);
                mouseDown(p.left, p.modifier, cell.column, cell.row, cell.col);
            },
            [&](const step::FocusEditor& f) {
                EditorBox& editor = f.hex ? hex : chr;
                editor.placeCaret(f.end ? static_cast<int>(editor.text.size()) : 0);
                focus = f.hex ? Focus::Hex : Focus::Chr;
            },
            [&](const step::SelectText& t) {
                EditorBox& editor = t.hex ? hex : chr;
                if (editor.visible) {
                    editor.select(t.start, t.length);
                    focus = t.hex ? Focus::Hex : Focus::Chr;
                }
            },
            [&](const step::KeyCode& k) { keyCode(k.code, k.withCtrl); },
            [&](const step::CaretKey& k) {
                if (EditorBox* editor = focusedEditor()) {
                    editor->navigate(k.key, k.extend);
                }
            },
            [&](const step::Type& t) { keyCode(t.key.unicode(), false); },
            [&](const step::Backspace&) {
                if (EditorBox* editor = focusedEditor()) {
                    backspace(*editor);
                }
            },
            [&](const step::Paste& p) {
                if (EditorBox* editor = focusedEditor()) {
                    paste(*editor, p.text, p.overAll);
                }
            },
            [&](const step::PageKey& k) {
                // The page keys work from the hex editor only; in the character editor they do
                // nothing.
                if (focusedEditor() == &hex) {
                    pageKey(k.down);
                }
            },
            [&](const step::BarKey& k) {
                if (focus != Focus::ScrollBar) {
                    return;
                }
                // 0 goes to the first page and 2 to the last; any other value turns one page,
                // forward if positive and back if negative.
                if (k.turn == 0 || k.turn == 2) {
                    setPage(k.turn == 0 ? 0 : maxPage);
                } else {
                    pageKey(k.turn > 0);
                }
            },
            [&](const step::ScrollTo& t) { setPage(std::clamp(t.page, 0, maxPage)); },
            [&](const step::ScrollBy& b) { pageKey(b.down); },
            [&](const step::UndoRedo& u) { undoRedo(u.back); },
            [&](const step::FindBox& f) { findBox(f.typed, f.forward); },
            [&](const step::FindAgain& f) { search(f.forward); },
            [&](const step::EditorKey& k) { editorKey(k.charColumn, k.onlyWithNoEditor); },
            [&](const step::FileEndKey& k) { fileEndKey(k.last); },
            [&](const step::ArrowKey& k) { arrowKey(k.arrow); },
            [&](const step::Jump& j) {
                // The limit is applied in 64 bits before the cast, so an offset far past the end
                // lands on the last page and doesn't wrap to some other number.
                const qint64 p = j.offset < 0 ? 0 : j.offset / layout::kPageBytes;
                setPage(static_cast<int>(std::min<qint64>(p, maxPage)));
            },
            [&](const step::Saved& v) { saved(v.path); },
            [&](const step::KeyList&) { messages << kKeyList; },
            [&](const step::Message& m) { messages << m.text; },
        },
        s);
}

void EditorModel::findBox(const QString& typed, bool forward) {
    // Empty input repeats the text searched for last. The query made from it is kept, and
    // step::FindAgain uses it without reading the text again.
    if (!typed.isEmpty()) {
        findText = typed;
    }
    findQuery = readQuery(findText);
    if (!findQuery.ok()) {
        messages << findQuery.refusal;
        return;
    }
    search(forward);
}

void EditorModel::search(bool forward) {
    // Taken before showHit() moves the selection, because the test for the only match below
    // compares the hit with the byte the search started from.
    const int from = selectedOnPage();
    const FoundAt hit = find(findQuery.bytes, forward);
    if (hit.offset < 0) {
        messages << QStringLiteral("Not found: ") + findText.trimmed();
        return;
    }
    showHit(hit.offset);
    if (hit.wrapped) {
        messages << (hit.offset == from ? QStringLiteral("Search went round the whole file: "
                                                         "this is the only match.")
                     : forward ? QStringLiteral("Search passed the end of the file and went on "
                                                "from the start.")
                               : QStringLiteral("Search passed the start of the file and went on "
                                                "from the end."));
    }
}

// Compares the program with the model and returns the first difference as text, or an empty string
// when they agree. The scope chooses the costlier or optional parts; the path, length, change
// flag, pages and change lists are compared regardless, the last four only with a file loaded.
QString EditorModel::check(const ModelWorld& w, const CheckScope& scope) const {
    if (scope.screen) {
        static const char* const kFocusNames[] = {"the window", "the hex editor",
                                                  "the character editor", "the scroll bar"};
        const std::optional<Focus> now = w.focus();
        if (now != focus) {
            return QStringLiteral("the focus is on %1, expected %2")
                .arg(now ? QString::fromLatin1(kFocusNames[static_cast<int>(*now)]) : w.focusName())
                .arg(QString::fromLatin1(kFocusNames[static_cast<int>(focus)]));
        }
    }
    if (w.loadedFile() != path) {
        return QStringLiteral("LoadedFile %1, expected %2").arg(w.loadedFile(), path);
    }
    if (scope.messages) {
        QStringList shown = w.messages();
        QStringList due = messages;
        // Both lists are cut down to the one message of interest, so its count still has to agree
        // while the others are ignored.
        if (!scope.onlyMessage.isEmpty()) {
            const auto other = [&](const QString& m) { return m != scope.onlyMessage; };
            shown.removeIf(other);
            due.removeIf(other);
        }
        // The sizes must be compared first: std::equal gets no end for the second list and would
        // read past it. The lambda swaps its arguments because messageMatches() wants the expected
        // text, which may hold the wildcard, first.
        if (shown.size() != due.size() ||
            !std::equal(shown.begin(), shown.end(), due.begin(),
                        [](const QString& a, const QString& b) { return messageMatches(b, a); })) {
            return QStringLiteral("messages [%1], expected [%2]")
                .arg(shown.join(QStringLiteral(" | ")), due.join(QStringLiteral(" | ")));
        }
    }
    if (scope.disk) {
        // Goes by the model's files, so a file that only the program's disk has isn't noticed.
        for (const auto& [file, content] : disk) {
            if (w.fileOnDisk(file) != content) {
                return QStringLiteral("file %1 on disk differs").arg(file);
            }
        }
    }
    if (!loaded()) {
        return {};
    }
    const QByteArray now = w.bytes();
    // The byte comparison below uses the same positions in both arrays and needs equal lengths.
    if (now.size() != bytes.size()) {
        return QStringLiteral("the document's length changed from %1 to %2")
            .arg(bytes.size())
            .arg(now.size());
    }
    qsizetype from = 0;
    qsizetype to = bytes.size();
    if (!scope.allBytes) {
        // Covers the page shown and one page on either side, cut to the file: with 512-byte pages,
        // page 3 compares bytes 1024 to 2559.
        from = std::clamp<qsizetype>(top() - layout::kPageBytes, 0, to);
        to = std::min<qsizetype>(to, top() + 2 * layout::kPageBytes);
    }
    if (!std::equal(now.begin() + from, now.begin() + to, bytes.begin() + from)) {
        const auto at = std::mismatch(now.begin() + from, now.begin() + to, bytes.begin() + from);
        return QStringLiteral("offset %1 holds %2, %3 due")
            .arg(at.first - now.begin())
            .arg(static_cast<unsigned char>(*at.first))
            .arg(static_cast<unsigned char>(*at.second));
    }
    if (w.fileChanged() != changed) {
        return QStringLiteral("FileChanged %1, expected %2").arg(w.fileChanged()).arg(changed);
    }
    if (scope.screen && w.selected() != selected) {
        return QStringLiteral("SelectedOffset %1, expected %2").arg(w.selected()).arg(selected);
    }
    if (w.page() != page || w.lastPage() != maxPage) {
        return QStringLiteral("page %1 of 0-%2 shown, expected %3 of 0-%4")
            .arg(w.page())
            .arg(w.lastPage())
            .arg(page)
            .arg(maxPage);
    }
    const auto asText = [](const std::vector<int>& offsets) {
        QString text;
        for (int o : offsets) {
            // Each offset is followed by a comma, the last one too, so 5 and 9 give "5,9,". The
            // program's list has to have this exact form.
            text += QString::number(o) + QLatin1Char(',');
        }
        return text;
    };
    const std::set<int> marked = history.highlighted();
    for (int p = 0; p <= maxPage; ++p) {
        const QString listed = w.changes(p);
        if (!listed.isEmpty()) {
            for (const QString& item : listed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const qint64 o = item.toLongLong(&ok);
                // An entry that isn't an offset in the file is reported as such, before the
                // comparison of whole lists would show it as a mere difference.
                if (!ok || o < 0 || o >= length()) {
                    return QStringLiteral("page %1 lists \"%2\", no byte of the file")
                        .arg(p)
                        .arg(item);
                }
            }
        }
        const QString expected = asText(history.pageList(p, marked));
        if (listed != expected) {
            return QStringLiteral("page %1 lists \"%2\", expected \"%3\"")
                .arg(p)
                .arg(listed, expected);
        }
        if (history.stepped()) {
            continue;
        }
        // With no undo or redo since the last save or load, the lists as they always
        // were: the commits made while the page was shown.
        const QString byCommits = asText(commitLists[static_cast<size_t>(p)]);
        // Checks the same list a second way, against the commits the model noted itself and not
        // against what its history works out.
        if (listed != byCommits) {
            return QStringLiteral("page %1 lists \"%2\", its commits \"%3\"")
                .arg(p)
                .arg(listed, byCommits);
        }
    }
    if (!scope.screen) {
        return {};
    }
    const auto differs = [](const ModelWorld::Editor& e, const EditorBox& m, int left) {
        if (e.visible != m.visible) {
            return true;
        }
        // For a hidden editor only its being hidden counts; its old text and place are ignored.
        // The caret is compared with the end of the selection, so the direction of selecting makes
        // no difference.
        return m.visible &&
               (e.left != left || e.top != layout::editorTop(m.row) || e.text != m.text ||
                e.caret != m.selEnd() || e.selected != m.selLength());
    };
    const auto describe = [](const char* name, const ModelWorld::Editor& e) {
        return QStringLiteral("%1 editor visible %2 text \"%3\" caret %4 (%5 selected) at %6,%7")
            .arg(QLatin1String(name))
            .arg(e.visible)
            .arg(e.text)
            .arg(e.caret)
            .arg(e.selected)
            .arg(e.left)
            .arg(e.top);
    };
    const auto expected = [](const EditorBox& m, int left) {
        return QStringLiteral(", expected visible %1 text \"%2\" caret %3 (%4 selected) at %5,%6")
            .arg(m.visible)
            .arg(m.text)
            .arg(m.selEnd())
            .arg(m.selLength())
            .arg(left)
            .arg(layout::editorTop(m.row));
    };
    if (const ModelWorld::Editor e = w.hexEditor(); differs(e, hex, layout::hexLeft(hex.col))) {
        return describe("hex", e) + expected(hex, layout::hexLeft(hex.col));
    }
    if (const ModelWorld::Editor e = w.charEditor(); differs(e, chr, layout::charLeft(chr.col))) {
        return describe("character", e) + expected(chr, layout::charLeft(chr.col));
    }
    // Every yellow cell of the model, and the sample of the others.
    std::set<int> cells(hexYellow.begin(), hexYellow.end());
    cells.insert(charYellow.begin(), charYellow.end());
    // The sample is what finds cells that are yellow in the program but plain in the model;
    // outside it such a cell goes unnoticed.
    cells.insert(scope.sample.begin(), scope.sample.end());
    for (int o : cells) {
        const int d = o - top();
        const bool hexWanted = hexYellow.count(o) > 0;
        const bool charWanted = charYellow.count(o) > 0;
        if (w.highlighted(d, false) != hexWanted || w.highlighted(d, true) != charWanted) {
            return QStringLiteral("cells of %1 look %2, expected highlighted %3/%4")
                .arg(o)
                .arg(w.looks(d))
                .arg(hexWanted)
                .arg(charWanted);
        }
    }
    return {};
}

} // namespace bl::test
