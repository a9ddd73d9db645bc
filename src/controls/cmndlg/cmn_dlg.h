// SPDX-License-Identifier: MIT
#pragma once
// The file dialog control: the open and save dialogs behind two calls, with five fixed
// filter sets, a default extension for each, and a question before an existing file is
// overwritten.
#include "dialogs.h"
#include "files.h"

#include <QString>
#include <array>
#include <vector>

namespace bl {

// One filter set, both as the dialog text (description and pattern, each followed by a NUL)
// and as the list of pairs that the dialogs take.
struct FilterSet {
    QString text;
    std::vector<FileFilter> filters;
};

// What the control hands to a dialog and what the dialog hands back. Every call sets the
// inputs anew; the outputs stay until a later dialog replaces them, so the filter last used
// is where the next dialog starts, and a default extension set by ShowSave stays for a
// later ShowOpen.
struct DialogRecord {
    QString lpstrFilter;
    int nFilterIndex = 0; // 1-based filter in use when a file was last chosen; 0: none yet
    QString lpstrFile;    // blank before the dialog, the chosen path after it
    QString lpstrFileTitle;
    QString lpstrInitialDir;
    QString lpstrTitle;
    QString lpstrDefExt;
    int Flags = 0;
};

class CmnDlg {
public:
    static constexpr int kSlots = 6;
    static constexpr int kNoFilterSlot = 5;
    static constexpr int kWidthTwips = 325;
    static constexpr int kHeightTwips = 285;

    // files: for the existence lookup before the overwrite question.
    CmnDlg(Dialogs& dialogs, Files& files);

    // The chosen path, or empty text when none was chosen. filt picks the filter set and the
    // default extension; a value outside 0 to 5 is taken as 5 (no filter, no extension).
    QString ShowOpen(const QString& initDir, int filt = 4, const QString& title = {});
    // As ShowOpen; when ConfirmOvewrite is set and the chosen file exists, asks first and
    // gives empty text unless the answer is Yes.
    QString ShowSave(const QString& initDir, int filt = 4, const QString& title = {},
                     bool ConfirmOvewrite = true);

    const std::array<FilterSet, kSlots>& FilterSets() const { return filterSets_; }
    const std::array<QString, kSlots>& DefaultExts() const { return defaultExts_; }
    const DialogRecord& record() const { return record_; }

    // Size in twips. The control keeps its size: a resize by the container snaps back.
    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int widthTwips, int heightTwips);

private:
    enum class Kind { Open, Save };
    QString show(Kind kind, const QString& initDir, int filt, const QString& title);

    Dialogs& dialogs_;
    Files& files_;
    std::array<FilterSet, kSlots> filterSets_;
    std::array<QString, kSlots> defaultExts_;
    DialogRecord record_;
    int width_ = kWidthTwips;
    int height_ = kHeightTwips;
};

} // namespace bl
