#pragma once
// Dialogs that answer from queues and record what they were shown.
#include "dialogs.h"

#include <QString>
#include <deque>
#include <vector>

namespace bl::fakes {

class FakeDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        int buttonsAndIcon = 0;
        QString title;
    };

    // OK for an OK box; the next queued answer for a Yes/No box, No when none is left.
    int messageBox(const QString& text, int buttonsAndIcon, const QString& title) override;
    // The next queued text; empty text (as for Cancel) when none is left.
    QString inputBox(const QString& prompt, const QString& title) override;
    FileDialogAnswer openFileDialog(const FileDialogRequest& request) override;
    // The next queued answer; nothing chosen when none is left.
    FileDialogAnswer saveFileDialog(const FileDialogRequest& request) override;

    std::deque<int> yesNoAnswers;
    std::deque<QString> inputAnswers;
    std::deque<FileDialogAnswer> saveAnswers;
    std::vector<Shown> shown;
};

} // namespace bl::fakes
