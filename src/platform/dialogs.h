// SPDX-License-Identifier: MIT
#pragma once
// Modal message and input boxes and the system's open and save dialogs.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace bl {

// Message box buttons and icons, combined by adding, and its answers.
inline constexpr int kOkOnly = 0;
inline constexpr int kYesNo = 4;
inline constexpr int kIconExclamation = 48;
inline constexpr int kIconInformation = 64;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

inline const QString kAppTitle = QStringLiteral("Byteloom");

struct FileFilter {
    QString description; // "All Files (*.*)"
    QString pattern;     // "*.*"
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct FileDialogRequest {
    QString title;
    QString initialDir;
    QString initialName; // blank: no name
    std::vector<FileFilter> filters;
    int filterIndex = 1; // 1-based filter to start with
    QString defaultExt;  // without dot; added to a new name typed without one (save)
};

struct FileDialogAnswer {
    bool chosen = false;
    QString path;        // the full path when chosen
    int filterIndex = 1; // the filter in use when the dialog closed
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // buttonsAndIcon: kOkOnly or kYesNo plus an icon. Returns kAnswerOk/Yes/No.
    virtual int messageBox(const QString& text, int buttonsAndIcon, const QString& title) = 0;
    // The text typed, or empty text on cancel.
    virtual QString inputBox(const QString& prompt, const QString& title) = 0;
    // An input box whose entry starts as `entry`, all of it selected, so that typing
    // replaces it: the text on OK (empty too), nothing on Cancel, Escape or the close
    // button.
    virtual std::optional<QString> askForText(const QString& prompt, const QString& title,
                                              const QString& entry) = 0;
    virtual FileDialogAnswer openFileDialog(const FileDialogRequest& request) = 0;
    virtual FileDialogAnswer saveFileDialog(const FileDialogRequest& request) = 0;
};

} // namespace bl
