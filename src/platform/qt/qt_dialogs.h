// SPDX-License-Identifier: MIT
#pragma once
// Message and input boxes and the open and save dialogs on Qt. Each is modal to
// the active window.
#include "dialogs.h"

class QFileDialog;
class QWidget;

namespace bl {

class QtDialogs : public Dialogs {
public:
    int messageBox(const QString& text, int buttonsAndIcon, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title) override;
    std::optional<QString> askForText(const QString& prompt, const QString& title,
                                      const QString& entry) override;
    FileDialogAnswer openFileDialog(const FileDialogRequest& request) override;
    FileDialogAnswer saveFileDialog(const FileDialogRequest& request) override;

    // The name filter Qt is given for a filter: the description as shown, and the
    // patterns Qt reads from the last pair of brackets ("*.*" widened to "*", so
    // that names without a dot show too; ';' between patterns becomes a blank).
    static QString qtNameFilter(const FileFilter& filter);

private:
    FileDialogAnswer runFileDialog(const FileDialogRequest& request, bool save);
};

} // namespace bl
