// SPDX-License-Identifier: MIT
#include "fake_form.h"

namespace bl::editing_test {

namespace {
// The two looks of a byte: black on yellow, and the page's blue on light grey.
constexpr Colorref kHighlightFill = 0x0000FFFF;
constexpr Colorref kHighlightInk = 0x00000000;
constexpr Colorref kPlainFill = 0x00E0E0E0;
// A Colorref holds red in its lowest byte, then green, then blue: 0x00FF0000 is blue and
// 0x0000FFFF yellow.
constexpr Colorref kPlainInk = 0x00FF0000;

// 32 rows of 16 bytes.
constexpr int kBytesPerPage = 512;
} // namespace

FakeForm::FakeForm() {
    form.Form_Load(QString());
}

// The file must be in place before Form_Load is given its path.
FakeForm::FakeForm(const FileBytes& bytes) {
    files.content[kPath] = bytes;
    form.Form_Load(kPath);
}

void FakeForm::press(double x, double y, int button, int shift) {
    pic.press(x, y, button, shift);
}

// Null when neither editor has the focus; the callers then drop the input, as a window without a
// text box would.
FakeTextBox* FakeForm::focusedBox() {
    if (focus.focused == &txtEdit) {
        return &txtEdit;
    }
    if (focus.focused == &txtChr) {
        return &txtChr;
    }
    return nullptr;
}

// The focus is looked up again for each character, so if one of them moves it, the rest go to the
// new place. Characters go straight to the editor; use key() for keys the window may take first.
void FakeForm::type(const QString& keys) {
    for (const QChar ch : keys) {
        // Characters typed while the scroll bar or the window has the focus go nowhere.
        if (FakeTextBox* box = focusedBox()) {
            box->type(ch == QLatin1Char('\b') ? kKeyBackspace : ch.unicode());
        }
    }
}

void FakeForm::key(int keyCode, int shift, int character) {
    pressKey(window, focus, {&txtEdit, &txtChr}, keyCode, shift, character);
}

// Translates the tables' own names into the fake box's. Whatever is not Left, Right or Home
// becomes End, so a new Caret value needs a branch here.
void FakeForm::caret(tables::Caret where, bool extend) {
    using tables::Caret;
    caret(where == Caret::Left    ? FakeTextBox::Nav::Left
          : where == Caret::Right ? FakeTextBox::Nav::Right
          : where == Caret::Home  ? FakeTextBox::Nav::Home
                                  : FakeTextBox::Nav::End,
          extend);
}

void FakeForm::caret(FakeTextBox::Nav nav, bool extend) {
    if (FakeTextBox* box = focusedBox()) {
        box->navigate(nav, extend);
    }
}

void FakeForm::paste(const QString& text) {
    if (FakeTextBox* box = focusedBox()) {
        box->paste(text);
    }
}

void FakeForm::inputMethod(const QString& preedit, const QString& commit) {
    if (FakeTextBox* box = focusedBox()) {
        box->inputMethod(preedit, commit);
    }
}

void FakeForm::saveChanges() {
    // The menu's answer has to be waiting before the right press that brings the menu up. 0 picks
    // Save Changes, 1 in saveAs() picks Save As.
    menu.answers = {0};
    press(100, 100, kRightButton);
}

void FakeForm::saveAs() {
    menu.answers = {1};
    press(100, 100, kRightButton);
}

// Cells with no character read as blanks, and blanks at the end are cut so that expected rows can
// be written short. A printed blank at the end therefore looks the same as an empty cell.
QString FakeForm::row(int r) const {
    QString text;
    for (int c = 0; c < FakeSurface::kCols; ++c) {
        const QChar ch = pic.charAt(c, r);
        text += ch.isNull() ? QChar(u' ') : ch;
    }
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    return text;
}

// True when all four cells of the byte have this look: three from its hex column on and one in the
// character column. Byte 35 of a page is in row 2.
bool FakeForm::cellsLook(int onPage, Colorref fill, Colorref ink) const {
    const int r = onPage / 16;
    const int cols[] = {tables::hexColumnOf(onPage), tables::hexColumnOf(onPage) + 1,
                        tables::hexColumnOf(onPage) + 2, tables::charColumnOf(onPage)};
    for (const int c : cols) {
        if (pic.fillAt(c, r) != fill) {
            return false;
        }
        // Ink shows only where a character is printed, so an empty cell is judged by its fill
        // alone.
        if (!pic.charAt(c, r).isNull() && pic.inkAt(c, r) != ink) {
            return false;
        }
    }
    return true;
}

// Lists file offsets, not places on the page: byte 3 of page 1 gives "515". Plain bytes add
// nothing, and a byte in neither look gets a question mark, "515?", so that a half-painted one
// fails the comparison.
QString FakeForm::highlighted() const {
    QStringList out;
    const std::int64_t top = std::int64_t{kBytesPerPage} * page();
    // The last page may be short: with 600 bytes, page 1 starts at 512 and d stops after 87.
    for (int d = 0; d < kBytesPerPage && top + d < static_cast<std::int64_t>(bytes().size()); ++d) {
        if (cellsLook(d, kHighlightFill, kHighlightInk)) {
            out << QString::number(top + d);
        } else if (!cellsLook(d, kPlainFill, kPlainInk)) {
            out << QString::number(top + d) + QLatin1Char('?');
        }
    }
    return out.join(QLatin1Char(','));
}

QString FakeForm::editor(const FakeTextBox& box) {
    if (!box.isVisible()) {
        return QStringLiteral("hidden");
    }
    return QStringLiteral("[%1] at %2,%3 %4x%5")
        .arg(box.text())
        .arg(box.left())
        .arg(box.top())
        .arg(box.width())
        .arg(box.height());
}

// Goes by which editor is visible, not by the focus. 0 can mean no editor or a caret at the start,
// so check the editor too where that matters.
int FakeForm::caretAt() const {
    return txtEdit.isVisible()  ? txtEdit.selectionEnd()
           : txtChr.isVisible() ? txtChr.selectionEnd()
                                : 0;
}

QString FakeForm::focused() const {
    if (focus.focused == &txtEdit) {
        return QStringLiteral("hex");
    }
    if (focus.focused == &txtChr) {
        return QStringLiteral("char");
    }
    if (focus.focused == &scroll) {
        return QStringLiteral("bar");
    }
    return QStringLiteral("window");
}

// Refers to the form's own bytes, so later edits show through it; take a copy to compare before
// and after.
const FileBytes& FakeForm::bytes() const {
    return form.state().FileBytes;
}

QString FakeForm::changes(int page) const {
    return form.state().History.pageChanges(page);
}

QStringList FakeForm::readerLines() const {
    return pic.readerText().split(QLatin1Char('\n'));
}

// Everything about the surface in one value, for checking that a step painted nothing or the same
// again. The count of clears is included, so clearing and redrawing the same cells still differs.
// Unlike in row(), an empty cell (0) and a blank (32) differ.
QByteArray FakeForm::surfaceLook() const {
    QByteArray look = QByteArray::number(pic.clears()) + (pic.hasPicture() ? " picture" : "");
    for (int r = 0; r < FakeSurface::kRows; ++r) {
        for (int c = 0; c < FakeSurface::kCols; ++c) {
            look += ' ' + QByteArray::number(pic.fillAt(c, r)) + ':' +
                    QByteArray::number(pic.inkAt(c, r)) + ':' +
                    QByteArray::number(pic.charAt(c, r).unicode());
        }
    }
    return look;
}

std::int32_t FakeForm::selected() const {
    return form.state().SelectedOffset;
}

bool FakeForm::changed() const {
    return form.state().FileChanged;
}

// Looks under the path the form now holds, not under kPath. A missing file gives no bytes, just as
// an empty one does.
FileBytes FakeForm::onDisk() const {
    const auto it = files.content.find(form.state().LoadedFile);
    return it == files.content.end() ? FileBytes() : it->second;
}

// No value starts the form without a file; a value holding no bytes opens an empty file.
std::unique_ptr<tables::FormUser> openFakeForm(const std::optional<FileBytes>& bytes) {
    return bytes ? std::make_unique<FakeForm>(*bytes) : std::make_unique<FakeForm>();
}

} // namespace bl::editing_test
