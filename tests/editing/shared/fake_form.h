// SPDX-License-Identifier: MIT
#pragma once
// The real form over the in-memory controls, dialogs and files of tests/support/fakes,
// driven the way a user drives it (presses on the surface, keys where the keyboard
// focus is, the scroll bar) and read back the way a user sees it: the cells of the
// dump surface, the editors, the boxes shown, and the document's bytes. It is the
// fake world of the tables that run on the real widgets too (FormUser).
#include "fake_world.h"
#include "form_user.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace bl::editing_test {

using namespace bl::fakes;

inline const QString kPath = QStringLiteral("/data/file.bin");

using tables::counting;

class FakeForm : public FakeWorld, public tables::FormUser {
public:
    // The window started with nothing on the command line: no file.
    FakeForm();
    // The window started on a file with these bytes.
    explicit FakeForm(const FileBytes& bytes);
    FakeForm(const FakeForm&) = delete;
    FakeForm& operator=(const FakeForm&) = delete;

    // ---- what the user does ----
    void press(double x, double y, int button = kLeftButton, int shift = 0) override;
    void type(const QString& keys) override;
    // The window takes its own keys first; then an editor gets the key code and the
    // character it types, the scroll bar its keys.
    void key(int keyCode, int shift = 0, int character = 0) override;
    void caret(tables::Caret where, bool extend = false) override;
    void caret(FakeTextBox::Nav nav, bool extend = false);
    void paste(const QString& text) override;
    void inputMethod(const QString& preedit, const QString& commit) override;
    void scrollTo(int page) override { scroll.setValue(page); }
    // The popup menu's commands: Save Changes, Save As.
    void saveChanges() override;
    void saveAs();

    // ---- what the user sees ----
    int page() const override { return scroll.value(); }
    QString row(int r) const override;
    // A byte only partly highlighted is a cell plain, another highlighted, or a yellow
    // cell not in black.
    QString highlighted() const override;
    static QString editor(const FakeTextBox& box);
    QString hexEditor() const override { return editor(txtEdit); }
    QString charEditor() const override { return editor(txtChr); }
    int caretAt() const override;
    QString focused() const override;
    QStringList messages() const override { return dialogs.messages(); }
    int menusShown() const override { return menu.shown; }
    QString hexName() const override { return txtEdit.accessibleName(); }
    QString charName() const override { return txtChr.accessibleName(); }
    QString barValue() const override { return scroll.spokenValue(); }
    QStringList readerLines() const override;
    QByteArray surfaceLook() const override;

    // ---- the document ----
    const FileBytes& bytes() const override;
    QString changes(int page) const override;
    std::int32_t selected() const override;
    bool changed() const override;
    FileBytes onDisk() const override;

private:
    FakeTextBox* focusedBox();
    bool cellsLook(int onPage, Colorref fill, Colorref ink) const;
};

// Opens the fake world's form, for the tables of tests/support/tables.
std::unique_ptr<tables::FormUser> openFakeForm(const std::optional<FileBytes>& bytes);

// What a row of a table does to the form, in order.
using Steps = std::function<void(FakeForm&)>;

} // namespace bl::editing_test

Q_DECLARE_METATYPE(bl::editing_test::Steps)
