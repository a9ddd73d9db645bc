// SPDX-License-Identifier: MIT
#pragma once
// The Qt world of the tables in tests/support/tables: the real form on the real
// widgets (FormFixture), driven with real mouse, key and input method events sent
// where the window sends them, and read back off the widgets: the surface's pixels
// and the text a reader reads off it, the editors' boxes, the focus widget.
#include "../form_fixture.h"
#include "form_user.h"

namespace bl::test {

class QtForm : public tables::FormUser {
public:
    explicit QtForm(const std::optional<FileBytes>& bytes);

    void press(double x, double y, int button = kLeftButton, int shift = 0) override;
    void type(const QString& keys) override;
    void key(int keyCode, int shift = 0, int character = 0) override;
    void caret(tables::Caret where, bool extend = false) override;
    void paste(const QString& text) override;
    void inputMethod(const QString& preedit, const QString& commit) override;
    void scrollTo(int page) override { f.scrollBar()->setValue(page); }
    void saveChanges() override;

    int page() const override { return f.scrollBar()->value(); }
    QString row(int r) const override;
    QString highlighted() const override;
    QString hexEditor() const override;
    QString charEditor() const override;
    int caretAt() const override;
    QString focused() const override;
    QStringList messages() const override { return f.dialogs.messages(); }
    int menusShown() const override { return f.menu.shown; }
    QString hexName() const override;
    QString charName() const override;
    QString barValue() const override;
    QStringList readerLines() const override;
    QByteArray surfaceLook() const override;

    const FileBytes& bytes() const override { return f.st().FileBytes; }
    QString changes(int page) const override { return f.changes(page); }
    std::int32_t selected() const override { return f.st().SelectedOffset; }
    bool changed() const override { return f.st().FileChanged; }
    FileBytes onDisk() const override;

    FormFixture f;

private:
    // Where a key goes: the widget with the focus, else the window.
    QWidget* keyTarget();
};

// Opens the Qt world's form, for the tables.
std::unique_ptr<tables::FormUser> openQtForm(const std::optional<FileBytes>& bytes);

} // namespace bl::test
