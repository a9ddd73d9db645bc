// SPDX-License-Identifier: MIT
#pragma once
// In-memory controls for driving the form without a window system: a one-line text
// box that behaves like the toolkit's (caret, selection, length limit, key events),
// a dump surface that keeps what is printed as a grid of character cells, a scroll
// bar, a popup menu and a window.
#include "popup_menu.h"
#include "scroll_bar.h"
#include "surface.h"
#include "surface_text.h"
#include "text_box.h"
#include "window.h"

#include <QString>
#include <QStringList>
#include <Qt>
#include <array>
#include <deque>
#include <initializer_list>
#include <vector>

namespace bl::fakes {

class FakeScrollBar;

// Which control of one window has the keyboard focus: a text box, the scroll bar,
// or none of them (the window itself). Shared by the controls of one window.
struct FocusSlot {
    const void* focused = nullptr;
    FakeScrollBar* scrollBar = nullptr; // takes the focus from a text box that hides
};

class FakeTextBox : public TextBox {
public:
    FakeTextBox(FocusSlot& focus, int maxLength) : focus_(focus), maxLength_(maxLength) {}

    void move(double left, double top, double width, double height) override;
    double left() const override { return left_; }
    double top() const override { return top_; }
    double width() const override { return width_; }
    double height() const override { return height_; }

    QString text() const override { return text_; }
    void setText(const QString& text) override;

    void show() override { visible_ = true; }
    // Hands the focus to the window's scroll bar while that is shown, else to the window.
    void hide() override;
    bool isVisible() const override { return visible_; }
    void setFocus() override;
    bool hasFocus() const override { return visible_ && focus_.focused == this; }

    int selStart() const override;
    int selLength() const override;
    void setSelection(int start, int length) override;
    int selectionEnd() const override;
    void setAccessibleName(const QString& name) override { accessibleName_ = name; }
    const QString& accessibleName() const { return accessibleName_; }

    // What the user does. Each edit that changes the text raises change once. A
    // hidden box, like the real one, takes none of it.
    enum class Nav { Left, Right, Home, End };
    // A typed character code: keyPress sees it first and may cancel or replace it;
    // 8 is Backspace; other control codes type nothing. A full box with nothing
    // selected refuses a character; a selection is replaced by it.
    void type(int code);
    // Clipboard text, unfiltered: replaces the selection and is cut to what fits.
    void paste(const QString& text);
    void navigate(Nav key, bool extend);
    // A key the box itself ignores (Page Up, Page Down, ...): only keyDown sees it.
    // Returns the key code as keyDown left it (0: taken).
    int pressKey(int keyCode, int shift);
    // A whole key press: keyDown sees the key code and modifier bits; then, unless
    // that took the key or hid the box, Left, Right, Home and End (without Ctrl or
    // Alt; Shift extends the selection) move the caret; other keys, unless Alt is
    // held or it is an undo or redo key (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z), type their
    // character (0: none); with Ctrl held keyPress sees it but nothing goes in.
    void press(int keyCode, int shift, int character);
    // What an input method sends (a dead key, a compose sequence, a word chosen): the
    // commit is typed one character at a time as keys are (keyPress sees each); the
    // preedit, the text still being composed, is shown at the caret apart from the text
    // (a selection goes, its text stays) and types nothing. Each event drops the preedit shown
    // before it; so do a key, a caret move, a paste, setText and hide, which never commit it. An
    // event that comes while a commit is typed (the input method answering the box's own request to
    // commit its preedit) does nothing.
    void inputMethod(const QString& preedit, const QString& commit);
    const QString& preedit() const { return preedit_; }

    // The text and caret the last user edit handed to change, and how many there were.
    struct UserEdit {
        QString text;
        int selectionEnd = 0;
    };
    const UserEdit& lastUserEdit() const { return lastUserEdit_; }
    int userEdits() const { return userEdits_; }
    // Moves by the program, counted, so a driver can tell the box was (re)opened.
    int moves() const { return moves_; }
    int maxLength() const { return maxLength_; }

private:
    void replaceSelection(const QString& with);
    void userChanged();

    FocusSlot& focus_;
    int maxLength_;
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    QString text_;
    int anchor_ = 0; // the selection runs from anchor_ to cursor_
    int cursor_ = 0;
    bool visible_ = false;
    UserEdit lastUserEdit_;
    int userEdits_ = 0;
    QString preedit_;
    bool typingCommit_ = false;
    int moves_ = 0;
    QString accessibleName_;
};

class FakeSurface : public Surface {
public:
    static constexpr int kCols = 128;
    static constexpr int kRows = 64;

    FakeSurface();

    void clear() override;
    void print(const QString& text) override;
    void setPosition(double x, double y) override;
    double currentX() const override { return x_; }
    double currentY() const override { return y_; }
    Colorref foreColor() const override { return fore_; }
    void setForeColor(Colorref color) override { fore_ = color; }
    Colorref backColor() const override { return kDumpBackground; }
    void fillCells(double x, double y, int cells, Colorref color) override;
    void setFontSize(double points) override;
    void removePicture() override { picture_ = false; }

    // From now on, keeps every text printed, with the font size in force ("12 pt: "
    // and the text), and every change of the size ("size 12"), in order. The texts
    // printed outside the dump font (the start-up screen) are read from here.
    void keepPrintLog() { keepLog_ = true; }
    const QStringList& printLog() const { return log_; }

    // The character printed last in a cell of the dump font, or a null QChar; cells
    // outside kCols x kRows are not kept. Printed text is transparent: a blank (space
    // or control character) leaves the cell as it was; a fill wipes its cells' text.
    // A surrogate pair takes one cell (its first half is kept).
    QChar charAt(int col, int row) const { return inside(col, row) ? chars_[row][col] : QChar(); }
    // What a screen reader reads off the surface: the characters that show, line by
    // line (SurfaceText), at every font size.
    QString readerText() const { return readerText_.text(); }
    // The colour of the character in a cell, or -1 for none.
    Colorref inkAt(int col, int row) const;
    // The colour a cell was last filled with; the background until then.
    Colorref fillAt(int col, int row) const;

    // A drop as the user makes it: the dragged local files in order, and the actions
    // the source offers (whatever it proposes). Taken as Copy, or Link when the source
    // offers no Copy, and then raises dropped with the files; a source that offers
    // only Move is refused and nothing is raised. Returns the action taken, or
    // Qt::IgnoreAction.
    static constexpr Qt::DropActions kEveryAction =
        Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    Qt::DropAction drop(const QStringList& files, Qt::DropActions possible = kEveryAction);
    // A mouse press as the user makes it, at a point of the drawing area (points): one
    // inside the area raises mouseDown with the point; one on the sunken frame round it
    // (left of or above 0, from kAreaWidth or kAreaHeight on) raises nothing.
    static constexpr double kAreaWidth = 471.75; // 629 px at 96 dpi
    static constexpr double kAreaHeight = 288;   // 32 rows of 9 points
    void press(double x, double y, int button, int shift);
    int clears() const { return clears_; }
    bool hasPicture() const { return picture_; }
    // The first print or fill in the dump font that did not start on a cell corner.
    const QString& offGrid() const { return offGrid_; }

private:
    bool onGrid(double x, double y, const char* what);
    static bool cellCorner(double x, double y);
    static bool inside(int col, int row) {
        return col >= 0 && col < kCols && row >= 0 && row < kRows;
    }

    std::array<std::array<QChar, kCols>, kRows> chars_{};
    std::array<std::array<Colorref, kCols>, kRows> inks_{};
    std::array<std::array<Colorref, kCols>, kRows> fills_{};
    double x_ = 0;
    double y_ = 0;
    Colorref fore_ = kDumpText;
    double fontSize_ = 9;
    bool picture_ = true;
    int clears_ = 0;
    QString offGrid_;
    bool keepLog_ = false;
    QStringList log_;
    SurfaceText readerText_;
};

// Range 0 to maximum, 16-bit; values outside the range are brought into it.
class FakeScrollBar : public ScrollBar {
public:
    FakeScrollBar() = default;
    // The bar of a window: its text boxes hand it the focus when they hide.
    explicit FakeScrollBar(FocusSlot& focus) : focus_(&focus) { focus.scrollBar = this; }
    FakeScrollBar(const FakeScrollBar&) = delete;
    FakeScrollBar& operator=(const FakeScrollBar&) = delete;

    int value() const override { return value_; }
    void setValue(int value) override;
    int maximum() const override { return maximum_; }
    void setMaximum(int maximum) override;
    void show() override { visible_ = true; }
    bool isVisible() const override { return visible_; }
    bool hasFocus() const override { return visible_ && focus_ && focus_->focused == this; }

    // The user tabs to the bar: it takes the focus while shown.
    void setFocus();
    // A key on the bar: Page Up/Page Down and the arrows move the value by one (Left
    // and Down towards the end), Home and End to the ends; other keys do nothing.
    void pressKey(int keyCode);
    // What a screen reader is told for the value: valueText's, else the number.
    QString spokenValue() const;

private:
    FocusSlot* focus_ = nullptr;
    int value_ = 0;
    int maximum_ = 0;
    bool visible_ = false;
};

// Answers from a queue; nothing chosen (-1) when it runs dry.
class FakePopupMenu : public PopupMenu {
public:
    void setItems(const QStringList& captions, const QStringList& keyTexts) override {
        items = captions;
        keys = keyTexts;
    }
    int popup() override;
    int popupAt(double x, double y) override;

    QStringList items;
    QStringList keys; // the shortcut column
    std::deque<int> answers;
    int shown = 0;
    // Where the last menu opened: "pointer", or the point of the dump "at 144,9".
    QString lastPlace;
};

class FakeWindow : public Window {
public:
    QString caption() const override { return caption_; }
    void setCaption(const QString& caption) override { caption_ = caption; }
    void show() override { visible_ = true; }
    bool isVisible() const override { return visible_; }
    QString programFolder() const override { return QStringLiteral("/program"); }
    QString homeFolder() const override { return QStringLiteral("/home/user"); }
    void setCommandKeys(const std::vector<KeyChord>& keys) override { commandKeys_ = keys; }
    const std::vector<KeyChord>& commandKeys() const { return commandKeys_; }

    // A key pressed while the window is active, wherever the focus is in it: a command
    // key raises keyCommand and goes no further (true); any other is left to the
    // control with the focus (false).
    bool takeKey(int keyCode, int shift);
    // The user comes back to the window (or a box closed): raises activated.
    void activate() {
        if (activated) {
            activated();
        }
    }

private:
    QString caption_;
    bool visible_ = false;
    std::vector<KeyChord> commandKeys_;
};

// A key pressed while the window is active, delivered as the toolkit delivers it:
// the window's command keys first, then the text box of `boxes` or the scroll bar
// that has the focus (the key code, modifier bits and the character it types, 0 for
// none); with the window itself focused the key goes nowhere.
void pressKey(FakeWindow& window, const FocusSlot& focus, std::initializer_list<FakeTextBox*> boxes,
              int keyCode, int shift, int character);

} // namespace bl::fakes
