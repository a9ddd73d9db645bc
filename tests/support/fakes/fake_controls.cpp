// SPDX-License-Identifier: MIT
#include "fake_controls.h"

#include <algorithm>
#include <cmath>

namespace bl::fakes {

namespace {
// The virtual keys that only modify others: Shift, Ctrl, Alt, Caps Lock, the two
// Windows keys, Num Lock and Scroll Lock.
bool isModifierKey(int keyCode) {
    switch (keyCode) {
    case 16:
    case 17:
    case 18:
    case 20:
    case 91:
    case 92:
    case 144:
    case 145:
        return true;
    default:
        return false;
    }
}
} // namespace

// ---- FakeTextBox ----

void FakeTextBox::move(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ++moves_;
}

// Raises change even when the text is the same as before, but leaves userEdits_ and lastUserEdit_
// alone, so text set by the program can be told from the user's own edits. keyPress is not asked.
void FakeTextBox::setText(const QString& text) {
    preedit_.clear();
    text_ = text.left(maxLength_);
    anchor_ = cursor_ = 0;
    if (change) {
        change();
    }
}

void FakeTextBox::hide() {
    preedit_.clear();
    if (focus_.focused == this) {
        FakeScrollBar* bar = focus_.scrollBar;
        focus_.focused = bar && bar->isVisible() ? static_cast<const void*>(bar) : nullptr;
    }
    visible_ = false;
}

// A hidden box leaves the focus where it was, so show has to come first.
void FakeTextBox::setFocus() {
    if (visible_) {
        focus_.focused = this;
    }
}

// The caret may stand on either side of the anchor: with anchor 2 and caret 0 the selection still
// starts at 0 and is 2 long.
int FakeTextBox::selStart() const {
    return std::min(anchor_, cursor_);
}

int FakeTextBox::selLength() const {
    return std::abs(cursor_ - anchor_);
}

// The two ends are clamped separately and the caret lands on the second: setSelection(1, 5) on
// "41" gives anchor 1 and caret 2, which selects the "1".
void FakeTextBox::setSelection(int start, int length) {
    const int size = static_cast<int>(text_.size());
    anchor_ = std::clamp(start, 0, size);
    cursor_ = std::clamp(start + length, 0, size);
}

int FakeTextBox::selectionEnd() const {
    return std::max(anchor_, cursor_);
}

// Checks no length and raises nothing: type and paste make sure the text fits before the call and
// call userChanged after it.
void FakeTextBox::replaceSelection(const QString& with) {
    const int start = selStart();
    text_.remove(start, selLength());
    text_.insert(start, with);
    anchor_ = cursor_ = start + static_cast<int>(with.size());
}

void FakeTextBox::userChanged() {
    // Recorded before change runs, since a handler may set another text; lastUserEdit keeps what
    // the user's edit itself left.
    lastUserEdit_ = {text_, selectionEnd()};
    ++userEdits_;
    if (change) {
        change();
    }
}

void FakeTextBox::type(int code) {
    if (!visible_) {
        return;
    }
    preedit_.clear();
    int key = code;
    if (keyPress) {
        keyPress(key);
    }
    if (key == 0) {
        return;
    }
    if (key == kKeyBackspace) {
        // With nothing selected, Backspace selects the character before the caret and lets the
        // replacement below remove it: "41" with the caret at 2 gets anchor 1 and becomes "4". At
        // the start of the text nothing changes and no edit is counted.
        if (selLength() == 0) {
            if (cursor_ == 0) {
                return;
            }
            anchor_ = cursor_ - 1;
        }
        replaceSelection(QString());
        userChanged();
        return;
    }
    // Tests the code as keyPress left it. Above 0xFFFF it would not fit the single 16-bit QChar
    // inserted below.
    if (key < 32 || key == 127 || key > 0xFFFF) {
        return; // Return, Escape, Tab and the like type nothing into a one-line box
    }
    // Only an insertion can make the text too long; putting one character in place of a selection
    // never lengthens it.
    if (selLength() == 0 && text_.size() >= maxLength_) {
        return;
    }
    replaceSelection(QString(QChar(static_cast<char16_t>(key))));
    userChanged();
}

void FakeTextBox::paste(const QString& text) {
    if (!visible_) {
        return;
    }
    preedit_.clear();
    // Selected characters make room for new ones: in a full box of 2 with 1 selected, room is 2 -
    // 2 + 1 = 1, so one character of the clipboard goes in. The max below matters because
    // QString::left returns the whole text for a negative count.
    const int room = maxLength_ - static_cast<int>(text_.size()) + selLength();
    const QString fits = text.left(std::max(room, 0));
    // An empty paste over a selection still goes on: it deletes the selection and counts as an
    // edit.
    if (fits.isEmpty() && selLength() == 0) {
        return;
    }
    replaceSelection(fits);
    userChanged();
}

void FakeTextBox::navigate(Nav key, bool extend) {
    if (!visible_) {
        return;
    }
    preedit_.clear();
    const int size = static_cast<int>(text_.size());
    int to = cursor_;
    switch (key) {
    case Nav::Left:
        // Without extend, a selection collapses to its near end instead of the caret moving by
        // one: with all of "41" selected, Left goes to 0 and Right to 2.
        to = (!extend && selLength() > 0) ? selStart() : std::max(cursor_ - 1, 0);
        break;
    case Nav::Right:
        to = (!extend && selLength() > 0) ? selectionEnd() : std::min(cursor_ + 1, size);
        break;
    case Nav::Home:
        to = 0;
        break;
    case Nav::End:
        to = size;
        break;
    }
    cursor_ = to;
    // When extending, the anchor stays put, so the selection grows or shrinks from that fixed end.
    if (!extend) {
        anchor_ = to;
    }
}

int FakeTextBox::pressKey(int keyCode, int shift) {
    int code = keyCode;
    if (visible_ && keyDown) {
        keyDown(code, shift);
    }
    return code;
}

void FakeTextBox::press(int keyCode, int shift, int character) {
    if (!visible_) {
        return;
    }
    if (!isModifierKey(keyCode)) {
        preedit_.clear(); // a modifier is part of composing (Shift for a capital)
    }
    // Key code 0 skips keyDown, yet its character can still be typed. visible_ is read again after
    // the call because the handler may have hidden the box while leaving the key code as it was.
    if ((keyCode != 0 && pressKey(keyCode, shift) == 0) || !visible_) {
        return; // taken by keyDown, or a page key turned the page
    }
    // The caret keys, as the toolkit's line edit takes them without Ctrl or Alt;
    // Shift extends the selection.
    if ((shift & (kCtrlMask | kAltMask)) == 0) {
        const bool extend = (shift & kShiftMask) != 0;
        switch (keyCode) {
        case kKeyLeft:
            navigate(Nav::Left, extend);
            return;
        case kKeyRight:
            navigate(Nav::Right, extend);
            return;
        case kKeyHome:
            navigate(Nav::Home, extend);
            return;
        case kKeyEnd:
            navigate(Nav::End, extend);
            return;
        default:
            break;
        }
    }
    const bool ctrl = (shift & kCtrlMask) != 0;
    // Ctrl+Shift+Y is not counted as redo, so keyPress still sees its character; Z counts with or
    // without Shift.
    const bool undoOrRedo = ctrl && (shift & kAltMask) == 0 &&
                            (keyCode == 'Z' || (keyCode == 'Y' && (shift & kShiftMask) == 0));
    if (!visible_ || (shift & kAltMask) != 0 || undoOrRedo || character == 0) {
        return;
    }
    if (ctrl) {
        // keyPress sees the character, but nothing typed with Ctrl goes in (the box's
        // own Ctrl shortcuts, Ctrl+V and the like, are not modelled).
        int key = character;
        if (keyPress) {
            keyPress(key);
        }
        return;
    }
    type(character);
}

void FakeTextBox::inputMethod(const QString& preedit, const QString& commit) {
    if (!visible_ || typingCommit_) {
        return;
    }
    preedit_.clear();
    typingCommit_ = true;
    // A character outside the 16-bit range comes from toUcs4 as one code, so keyPress sees it
    // once; type then refuses it unless keyPress replaced it.
    for (const uint code : commit.toUcs4()) {
        type(static_cast<int>(code));
    }
    typingCommit_ = false;
    // Set only after the commit, since type clears the preedit for each character. A handler may
    // have hidden the box meanwhile, and a hidden box must keep no preedit.
    if (visible_ && !preedit.isEmpty()) {
        preedit_ = preedit;
        anchor_ = cursor_; // shown at the caret; the selection goes, its text stays
    }
}

// ---- FakeSurface ----

FakeSurface::FakeSurface() {
    // Gives the cells their background colour from the start; it also means clears() is already 1
    // on a new surface.
    clear();
}

// The inks stay as they were, because inkAt looks at them only where a cell has a character. Font
// size, text colour, print log and the first off-grid place also outlast a clear.
void FakeSurface::clear() {
    for (auto& row : chars_) {
        row.fill(QChar());
    }
    for (auto& row : fills_) {
        row.fill(kDumpBackground);
    }
    x_ = 0;
    y_ = 0;
    ++clears_;
    readerText_.clear();
}

bool FakeSurface::cellCorner(double x, double y) {
    // Negative multiples of the cell size pass as well, so callers check separately that the cell
    // lies inside the grid.
    return std::isfinite(x) && std::isfinite(y) && x == std::floor(x) && y == std::floor(y) &&
           std::fmod(x, kCellWidth) == 0 && std::fmod(y, kCellHeight) == 0;
}

bool FakeSurface::onGrid(double x, double y, const char* what) {
    if (fontSize_ != 9) {
        return false; // the start-up text: not on the dump grid, not recorded
    }
    const bool ok = cellCorner(x, y);
    // Only the first misplaced print or fill is kept; later ones do not overwrite it.
    if (!ok && offGrid_.isEmpty()) {
        offGrid_ = QStringLiteral("%1 at (%2, %3)").arg(QLatin1String(what)).arg(x).arg(y);
    }
    return ok;
}

void FakeSurface::setFontSize(double points) {
    fontSize_ = points;
    if (keepLog_) {
        log_ << QStringLiteral("size %1").arg(points);
    }
}

void FakeSurface::print(const QString& text) {
    if (keepLog_) {
        log_ << QStringLiteral("%1 pt: ").arg(fontSize_) + text;
    }
    // Tested once, for the starting point; a print that starts off the grid records none of its
    // characters, even on later lines.
    const bool grid = onGrid(x_, y_, "print");
    double lineX = x_;
    double lineY = y_;
    // The first of two passes: it hands whole lines to the reader's text at every font size, with
    // its own position, so that x_ and y_ are still the starting point for the pass over the
    // cells.
    for (const QStringView line : QStringView(text).split(u"\r\n")) {
        readerText_.print(lineX, lineY, fontSize_, line);
        lineX = 0;
        lineY += fontSize_;
    }
    double x = x_;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only the pair breaks the line; a lone carriage return or line feed is a blank and takes
        // up a cell.
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() &&
            text[i + 1] == QLatin1Char('\n')) {
            ++i;
            x = 0;
            y_ += fontSize_;
            continue;
        }
        const QChar ch = text[i];
        // Like the real surface: a surrogate pair takes one cell, and a blank (a
        // control character prints one) leaves what the cell shows, as printed
        // text sets its glyph's pixels only.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        const bool blank = ch.unicode() <= 0x20 || ch.unicode() == 0x7F;
        if (grid && !blank) {
            const double col = x / kCellWidth;
            const double row = y_ / kCellHeight;
            // Characters beyond the grid are dropped but still move the position on.
            if (col >= 0 && col < kCols && row >= 0 && row < kRows) {
                chars_[static_cast<int>(row)][static_cast<int>(col)] = ch;
                inks_[static_cast<int>(row)][static_cast<int>(col)] = fore_;
            }
        }
        // One cell at 9 points, and in proportion at other sizes: 12 points advance by 12/9 of a
        // cell.
        x += kCellWidth * fontSize_ / 9;
    }
    x_ = x;
}

void FakeSurface::setPosition(double x, double y) {
    x_ = x;
    y_ = y;
}

void FakeSurface::fillCells(double x, double y, int cells, Colorref color) {
    // Fills do not depend on the font size; only the dump's are checked.
    onGrid(x, y, "fill");
    readerText_.fill(x, y, cells);
    // Asks cellCorner again rather than using onGrid's answer, which is false at every font size
    // but 9, where fills must still be recorded.
    if (!cellCorner(x, y)) {
        return;
    }
    const int col = static_cast<int>(x / kCellWidth);
    const int row = static_cast<int>(y / kCellHeight);
    for (int c = col; c < col + cells; ++c) {
        // Checked cell by cell, so a fill over the edge is cut: 4 cells from column 126 fill 126
        // and 127.
        if (inside(c, row)) {
            chars_[row][c] = QChar();
            fills_[row][c] = color < 0 ? backColor() : color;
        }
    }
}

Colorref FakeSurface::inkAt(int col, int row) const {
    // charAt is null outside the grid too, which keeps the index into inks_ in range.
    return charAt(col, row).isNull() ? -1 : inks_[row][col];
}

Colorref FakeSurface::fillAt(int col, int row) const {
    return inside(col, row) ? fills_[row][col] : backColor();
}

void FakeSurface::press(double x, double y, int button, int shift) {
    if (x < 0 || y < 0 || x >= kAreaWidth || y >= kAreaHeight || !mouseDown) {
        return;
    }
    mouseDown(button, shift, static_cast<float>(x), static_cast<float>(y));
}

Qt::DropAction FakeSurface::drop(const QStringList& files, Qt::DropActions possible) {
    Qt::DropAction taken = Qt::IgnoreAction;
    if (possible & Qt::CopyAction) {
        taken = Qt::CopyAction;
    } else if (possible & Qt::LinkAction) {
        taken = Qt::LinkAction;
    }
    // The action is returned as taken even when no dropped handler is set.
    if (taken != Qt::IgnoreAction && dropped) {
        dropped(files);
    }
    return taken;
}

// ---- FakeScrollBar ----

void FakeScrollBar::setValue(int value) {
    // Clamped before the comparison, so pushing past an end raises nothing: at 10 of 10, a value
    // of 12 becomes 10 and change stays silent.
    const int v = std::clamp(value, 0, maximum_);
    if (v == value_) {
        return;
    }
    value_ = v;
    if (change) {
        change();
    }
}

QString FakeScrollBar::spokenValue() const {
    const QString text = valueText ? valueText(value_) : QString();
    return text.isEmpty() ? QString::number(value_) : text;
}

void FakeScrollBar::setFocus() {
    if (visible_ && focus_) {
        focus_->focused = this;
    }
}

void FakeScrollBar::pressKey(int keyCode) {
    // As on Qt's vertical bar, whose controls are inverted: Left goes down, Right up.
    switch (keyCode) {
    case kKeyPageUp:
    case 38: // Up
    case 39: // Right
        // May ask for -1 or one past the maximum; setValue brings it back into range.
        setValue(value_ - 1);
        break;
    case kKeyPageDown:
    case 37: // Left
    case 40: // Down
        setValue(value_ + 1);
        break;
    case 35: // End
        setValue(maximum_);
        break;
    case 36: // Home
        setValue(0);
        break;
    default:
        break;
    }
}

void FakeScrollBar::setMaximum(int maximum) {
    maximum_ = std::clamp(maximum, 0, 32767);
    // change is raised only if the new maximum pulls the value down: value 5 with maximum 3
    // becomes 3, while a larger maximum leaves it at 5.
    if (value_ > maximum_) {
        value_ = maximum_;
        if (change) {
            change();
        }
    }
}

// ---- FakePopupMenu ----

int FakePopupMenu::popupAt(double x, double y) {
    // Has to come first, as popup sets lastPlace to "pointer", which the point then replaces.
    const int chosen = popup();
    lastPlace = QStringLiteral("at %1,%2").arg(x).arg(y);
    return chosen;
}

int FakePopupMenu::popup() {
    ++shown;
    lastPlace = QStringLiteral("pointer");
    if (answers.empty()) {
        return -1;
    }
    const int a = answers.front();
    answers.pop_front();
    return a;
}

// ---- FakeWindow ----

bool FakeWindow::takeKey(int keyCode, int shift) {
    const KeyChord pressed{keyCode, shift};
    if (std::find(commandKeys_.begin(), commandKeys_.end(), pressed) == commandKeys_.end()) {
        return false;
    }
    if (keyCommand) {
        keyCommand(pressed);
    }
    // A command key counts as taken even when no keyCommand handler is set.
    return true;
}

void pressKey(FakeWindow& window, const FocusSlot& focus, std::initializer_list<FakeTextBox*> boxes,
              int keyCode, int shift, int character) {
    if (window.takeKey(keyCode, shift)) {
        return;
    }
    for (FakeTextBox* box : boxes) {
        if (focus.focused == box) {
            box->press(keyCode, shift, character);
            return;
        }
    }
    // The null check comes first: with no bar and the window focused both pointers are null and
    // would compare equal.
    if (focus.scrollBar && focus.focused == focus.scrollBar) {
        focus.scrollBar->pressKey(keyCode);
    }
}

} // namespace bl::fakes
