// SPDX-License-Identifier: MIT
#include "scenario_model.h"

#include "code_pages.h"

#include <algorithm>
#include <utility>

namespace bl::test {

namespace {
// Predicts on plain data what the form must show and store after each action. Presses, arrow keys
// and search hits end in mouseDown, which opens an editor through editByte or editChar. Typing and
// pasting fill that editor, and once it is full commitHex or commitChar records the change, writes
// the byte and presses on the next one. drawPage rebuilds the yellow marks from the history's list
// for the page, so the history must be up to date before it runs. Off-page lookups append to the
// expected messages, so the number and order of lookups matter too.
const QString kOffPage = QStringLiteral("Ughh sel off page?!");
} // namespace

QString hexText(unsigned char value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// The blank (32), 127 and 128 to 191 come out as a dot, and so does a real dot (46), so a shown
// dot does not identify its byte.
QString displayText(unsigned char value) {
    if ((value > 32 && value < 127) || value > 191) {
        return QString(oem437ToUnicode(value));
    }
    return QStringLiteral(".");
}

bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

void ScenarioModel::load(const QString& file) {
    path = file;
    bytes = disk.at(file);
    onDisk = OnDisk::AsKnown;
    askedAbout = -1;
    // Rounds up to whole pages: 1500 bytes give 2011 / 512 - 1 = 2, and exactly 512 bytes give
    // page 0. An empty file gives -1 and so no commit lists.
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

void ScenarioModel::drawPage() {
    hideEditors();
    hexYellow.clear();
    charYellow.clear();
    // Each listed byte is selected in turn, so the last one in the list ends up as the selection.
    // A page with no list leaves the selection alone, even one on another page.
    for (int offset : listOf(page)) {
        selectByte(offset, true);
    }
}

bool ScenarioModel::hexCellOf(int offset) {
    // Only an offset after the page is reported; one before the page fails silently.
    if (offset >= top() + 512) {
        messages << kOffPage;
        return false;
    }
    return offset >= top();
}

bool ScenarioModel::charCellOf(int offset) {
    return hexCellOf(offset);
}

void ScenarioModel::selectByte(int offset, bool isSelected) {
    // The selection moves before the cell is looked up, so a byte off the page still becomes the
    // selected one although nothing is painted.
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

void ScenarioModel::clearSelection(bool forget) {
    hideEditors();
    if (forget) {
        selected = -1;
        return;
    }
    // The byte left looks as the page shows it: marked while an entry lies between it
    // and the file as saved, else plain.
    if (selected >= 0) {
        // This keeps the byte selected and only repaints it. If it lies after the page shown, the
        // lookup adds the off-page message.
        selectByte(selected, history.highlighted().count(selected) > 0);
    }
}

void ScenarioModel::editByte(int offset) {
    if (offset >= length()) {
        return;
    }
    selectByte(offset, true);
    if (!hexCellOf(offset)) {
        return;
    }
    // Offset 530 on page 1 gives 530 - 512 = 18, so row 1, column 2.
    const int d = offset - top();
    hex = EditorModel{true, d / 16, d % 16, hexText(byte(offset)), 0};
    focus = Focus::Hex;
}

void ScenarioModel::editChar(int row, int col) {
    const int offset = top() + 16 * row + col;
    if (offset >= length()) {
        return;
    }
    // Unlike editByte, the editor opens even when this lookup fails: row 31, column 16 is the next
    // page's first byte, which adds a message and still gets an editor.
    selectByte(offset, true);
    chr = EditorModel{true, row, col, displayText(byte(offset)), 0};
    focus = Focus::Chr;
}

bool ScenarioModel::mouseDown(bool left, bool modifier, int column, int row, int col) {
    if (path.isEmpty()) {
        return false;
    }
    // Another button opens the menu before anything is cleared, so the selection and an open
    // editor survive it.
    if (!left) {
        return true;
    }
    // With a modifier the old marks stay; the commits rely on this when they move on to the next
    // byte.
    if (!modifier) {
        clearSelection(false);
    }
    if (column < 0) {
        return false;
    }
    const int offset = top() + 16 * row + col;
    // A press past the file's end drops the selection altogether, while one outside both columns
    // only hides the editors and repaints the byte.
    if (offset >= length()) {
        clearSelection(true);
        return false;
    }
    if (column == 1) {
        editChar(row, col); // column 16 is the next row's first byte, edited from here
    } else {
        editByte(offset);
    }
    return false;
}

void ScenarioModel::setPage(int value) {
    // Setting the page already shown must not redraw, as that would close the editor and could
    // move the selection.
    if (value == page) {
        return;
    }
    page = value;
    drawPage();
}

void ScenarioModel::typeHex(QChar key) {
    // Typing overwrites, and a caret at the end counts as being on the second digit. From "4A"
    // with the caret at 0, b gives "BA" and then 7 gives "B7", which commits. Digits are not
    // checked until then.
    const int p = hex.caret > 1 ? 1 : hex.caret;
    const QString digit = QString(key).toUpper();
    if (p < hex.text.size()) {
        hex.text.replace(p, 1, digit);
    } else {
        hex.text.insert(p, digit);
    }
    hex.caret = p + 1;
    if (hex.caret == 2) {
        commitHex();
    }
}

void ScenarioModel::typeChar(QChar key) {
    const int p = chr.caret > 1 ? 1 : chr.caret;
    if (p < chr.text.size()) {
        chr.text.replace(p, 1, QString(key));
    } else if (chr.text.size() < 1) {
        chr.text.insert(p, QString(key));
    } else {
        return; // a full box refuses the key
    }
    chr.caret = p + 1;
    if (chr.caret == 1) {
        commitChar();
    }
}

void ScenarioModel::backspace(EditorModel& editor) {
    if (&editor == &chr) {
        // The character editor selects the character at the caret first.
        const int p = chr.caret > 1 ? 1 : chr.caret;
        if (p < chr.text.size()) {
            chr.text.remove(p, 1);
            chr.caret = p;
            return;
        }
    }
    if (editor.caret > 0) {
        editor.text.remove(editor.caret - 1, 1);
        --editor.caret;
    }
}

void ScenarioModel::pasteHex(const QString& text) {
    const QString before = hex.text;
    // A paste replaces the whole text. Two characters commit at once; a single one leaves the
    // caret at 1, waiting for the second digit.
    hex.text = text.left(2);
    hex.caret = static_cast<int>(hex.text.size());
    if (hex.text == before && hex.caret != 2) {
        return;
    }
    if (hex.caret == 2) {
        commitHex();
    }
}

void ScenarioModel::pasteChar(const QString& text) {
    chr.text = text.left(1);
    chr.caret = static_cast<int>(chr.text.size());
    if (chr.caret == 1) {
        commitChar();
    }
}

void ScenarioModel::commitHex() {
    const int covered = top() + 16 * hex.row + hex.col;
    const bool valid = isHexDigit(hex.text[0]) && isHexDigit(hex.text[1]);
    // A bad entry puts the byte's own digits back and keeps the editor where it is, with nothing
    // recorded.
    if (!valid) {
        hex.text = hexText(byte(covered));
        hex.caret = 0;
        return;
    }
    const QString t = hex.text.toUpper();
    const int s = selected = covered; // the byte under the editor
    const auto value = static_cast<std::uint8_t>(t.toInt(nullptr, 16));
    // The history takes the old value from the document, so this must come before the byte is
    // overwritten.
    history.record(s, byte(s), value, false);
    changed = history.changed();
    commitLists[static_cast<size_t>(page)].push_back(s);
    if (!charCellOf(s)) {
        return;
    }
    charYellow.insert(s);
    hexYellow.insert(covered);
    bytes[covered] = static_cast<char>(value);
    // After a page's last byte the page does not turn: the lookup adds the off-page message and
    // the editor stays.
    if (!hexCellOf(s + 1)) {
        return;
    }
    const int next = s + 1 - top();
    // After the file's last byte this press lands past the end, so it hides the editor and forgets
    // the selection.
    mouseDown(true, true, 0, next / 16, next % 16);
}

void ScenarioModel::commitChar() {
    const int covered = top() + 16 * chr.row + chr.col;
    // A character's Windows-1252 byte; one that has none is the byte from 192 on that
    // the dump shows it for.
    std::optional<std::uint8_t> code = unicodeToAnsi1252(chr.text[0]);
    // Greek alpha is missing from Windows-1252 and is found here at 224. The lowest matching byte
    // wins.
    for (int b = 192; b <= 255 && !code; ++b) {
        if (displayText(static_cast<unsigned char>(b)) == chr.text) {
            code = static_cast<std::uint8_t>(b);
        }
    }
    if (!code) {
        chr.text = displayText(byte(covered));
        chr.caret = 0;
        return;
    }
    const int s = selected = covered; // the byte under the editor
    // Checked before recording: an editor standing past the page adds the message and changes no
    // byte, though the selection has already moved.
    if (!hexCellOf(s)) {
        return;
    }
    history.record(s, byte(s), *code, true);
    changed = history.changed();
    commitLists[static_cast<size_t>(page)].push_back(s);
    // An editor past the cells, as in column 16, marks only the hex cell here.
    if (chr.row < 32 && chr.col < 16) {
        charYellow.insert(covered);
    }
    hexYellow.insert(s);
    bytes[s] = static_cast<char>(*code);
    if (!charCellOf(s + 1)) {
        return;
    }
    const int next = s + 1 - top();
    mouseDown(true, true, 1, next / 16, next % 16);
}

void ScenarioModel::pageKey(bool down) {
    if (!down && page > 0) {
        setPage(page - 1);
    } else if (down && page != maxPage) {
        setPage(page + 1);
    }
}

void ScenarioModel::undoRedo(bool back) {
    if (path.isEmpty()) {
        return;
    }
    const std::optional<HistoryModel::Step> step = back ? history.undo() : history.redo();
    if (!step) {
        return;
    }
    bytes[step->offset] = static_cast<char>(step->value);
    changed = history.changed();
    // The byte's page is turned to, or the page shown drawn again.
    page = step->offset / 512;
    drawPage();
    const int d = step->offset - top();
    mouseDown(true, true, step->charColumn ? 1 : 0, d / 16, d % 16);
}

std::vector<int> ScenarioModel::listOf(int p) const {
    return history.pageList(p);
}

void ScenarioModel::hideEditors() {
    // Only visibility changes; row, column and text keep their old values, so check visible before
    // using them.
    hex.visible = chr.visible = false;
    if (focus == Focus::Hex || focus == Focus::Chr) {
        focus = Focus::ScrollBar;
    }
}

ScenarioModel::FoundAt ScenarioModel::find(const QByteArray& pattern, bool forward) const {
    const auto at = [&](int i) {
        return i >= 0 && i + pattern.size() <= bytes.size() &&
               std::equal(pattern.begin(), pattern.end(), bytes.begin() + i);
    };
    // With 10 bytes and 4 selected, forward tries 5 to 9 and then 0 to 4; backward tries 3 to 0
    // and then 9 to 4. The selected byte comes last, so a hit there counts as wrapped.
    const int from = selectedOnPage() >= 0 ? selectedOnPage() + (forward ? 1 : 0) : top();
    // Every offset once, in the search's order; those after going round are wrapped.
    std::vector<std::pair<int, bool>> order;
    if (forward) {
        for (int i = from; i < length(); ++i) {
            order.emplace_back(i, false);
        }
        for (int i = 0; i < from; ++i) {
            order.emplace_back(i, true);
        }
    } else {
        for (int i = from - 1; i >= 0; --i) {
            order.emplace_back(i, false);
        }
        for (int i = length() - 1; i >= from; --i) {
            order.emplace_back(i, true);
        }
    }
    for (const auto& [i, wrapped] : order) {
        if (at(i)) {
            return {i, wrapped};
        }
    }
    return {};
}

void ScenarioModel::showHit(int offset) {
    // Without this, a selection on a later page would make the press below add an off-page
    // message. The offset must be a real hit, not -1.
    if (selected >= 0 && selected / 512 != offset / 512) {
        selected = -1;
    }
    setPage(offset / 512);
    const int d = offset - top();
    mouseDown(true, false, 0, d / 16, d % 16);
}

void ScenarioModel::goToByte(int offset, bool charColumn, int caret) {
    if (offset < 0 || offset >= length() || offset / 512 > maxPage) {
        return;
    }
    if (selected >= 0 && selected / 512 != offset / 512) {
        selected = -1;
    }
    setPage(offset / 512);
    const int d = offset - top();
    mouseDown(true, false, charColumn ? 1 : 0, d / 16, d % 16);
    EditorModel& editor = charColumn ? chr : hex;
    if (editor.visible) {
        // Set after the press, since opening an editor puts its caret at 0.
        editor.caret = caret;
    }
}

void ScenarioModel::editorKey(bool charColumn, bool onlyWithNoEditor) {
    if (path.isEmpty() || (onlyWithNoEditor && (hex.visible || chr.visible))) {
        return;
    }
    const bool selectedShown = selected >= 0 && onPage(selected) && selected < length();
    goToByte(selectedShown ? selected : top(), charColumn, 0);
}

void ScenarioModel::fileEndKey(bool last) {
    const int offset = last ? length() - 1 : 0;
    if (hex.visible) {
        goToByte(offset, false, 0);
    } else if (chr.visible) {
        goToByte(offset, true, 0);
    }
}

void ScenarioModel::arrowKey(Arrow arrow) {
    const bool charSide = focus == Focus::Chr;
    EditorModel& editor = charSide ? chr : hex;
    if (!editor.visible || (!charSide && focus != Focus::Hex)) {
        return;
    }
    // The byte under the editor; a character editor right of the column or below the
    // rows covers the next row's byte or one of the next page.
    const int at = top() + 16 * editor.row + editor.col;
    const int caret = editor.caret;
    switch (arrow) {
    case Arrow::Up:
        // Near the file's ends the target falls outside and goToByte ignores it: Up from byte 5
        // asks for -11, and the editor stays put.
        goToByte(at - 16, charSide, caret);
        break;
    case Arrow::Down:
        goToByte(at + 16, charSide, caret);
        break;
    case Arrow::Left:
        if (charSide) {
            goToByte(at - 1, true, 0);
        } else if (caret == 0) {
            // Left from the first digit goes to the second digit of the byte before.
            goToByte(at - 1, false, 1);
        } else {
            editor.caret = caret - 1;
        }
        break;
    case Arrow::Right:
        if (charSide) {
            goToByte(at + 1, true, 0);
        } else if (caret >= 1) {
            goToByte(at + 1, false, 0);
        } else {
            editor.caret = std::min(1, static_cast<int>(editor.text.size())); // within the text
        }
        break;
    }
}

bool messageMatches(const QString& expected, const QString& shown) {
    const qsizetype any = expected.indexOf(kAnyText);
    if (any < 0) {
        return expected == shown;
    }
    const QString head = expected.left(any);
    const QString tail = expected.mid(any + kAnyText.size());
    // The length check keeps head and tail from sharing characters: with "ab" and "ba" around the
    // gap, "aba" must not match.
    return shown.size() >= head.size() + tail.size() && shown.startsWith(head) &&
           shown.endsWith(tail);
}

bool ScenarioModel::save(const QString& file) {
    if (unwritable.count(file) > 0) {
        // What is there now is the failed save's own doing, not another program's.
        if (file == path) {
            onDisk = OnDisk::AsKnown;
        }
        // Both values go in with one arg call, so a "%2" inside the file name is not taken for a
        // placeholder.
        messages << QStringLiteral(
                        "Could not save \"%1\": %2.\r\nYour changes have not been saved.")
                        .arg(file, kAnyText);
        return false;
    }
    saved(file);
    return true;
}

void ScenarioModel::saved(const QString& file) {
    disk[file] = bytes;
    path = file;
    onDisk = OnDisk::AsKnown;
    askedAbout = -1;
    // Must come before drawPage, which paints from the history's lists.
    history.save();
    changed = history.changed();
    for (auto& list : commitLists) {
        list.clear();
    }
    drawPage();
}

} // namespace bl::test
