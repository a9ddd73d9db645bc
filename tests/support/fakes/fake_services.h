#pragma once
// Dialogs that answer from queues and record what they were shown, and files held
// in memory.
#include "dialogs.h"
#include "files.h"

#include <QString>
#include <deque>
#include <map>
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

class FakeFiles : public Files {
public:
    struct Write {
        QString path;
        FileBytes bytes;
    };

    bool exists(const QString& path) override;
    ReadResult readWhole(const QString& path) override;
    // Fails while failWrites is set; a write that succeeds is kept in writes.
    WriteResult writeWhole(const QString& path, const FileBytes& bytes) override;

    std::map<QString, FileBytes> content;
    // Files known only by their size, for sizes too large to keep in memory.
    std::map<QString, std::int64_t> sizeOnly;
    bool failWrites = false;
    std::vector<Write> writes;
};

} // namespace bl::fakes
