// SPDX-License-Identifier: MIT
#include "cmn_dlg.h"

#include <QFileInfo>
#include <initializer_list>

namespace bl {
namespace {

constexpr int kBufferChars = 255; // the file-name buffers, NUL included

// Description and pattern items, each followed by a NUL.
QString filterText(std::initializer_list<const char*> items) {
    QString text;
    for (const char* item : items) {
        text += QLatin1String(item);
        text += QChar(u'\0');
    }
    return text;
}

// The pairs of a filter text; an odd item at the end has no pattern and is dropped.
std::vector<FileFilter> parseFilterText(const QString& text) {
    std::vector<FileFilter> filters;
    const QStringList items = text.split(QChar(u'\0'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        filters.push_back(FileFilter{items[i], items[i + 1]});
    }
    return filters;
}

FilterSet makeSet(std::initializer_list<const char*> items) {
    FilterSet set;
    set.text = filterText(items);
    set.filters = parseFilterText(set.text);
    return set;
}

// A dialog's answer ends at the first NUL; only spaces around it are removed.
QString cleanAnswer(const QString& path) {
    QString r = path.left(path.indexOf(QChar(u'\0')));
    qsizetype start = 0;
    qsizetype end = r.size();
    while (start < end && r[start] == u' ') {
        ++start;
    }
    while (end > start && r[end - 1] == u' ') {
        --end;
    }
    return r.mid(start, end - start);
}

} // namespace

CmnDlg::CmnDlg(Dialogs& dialogs, Files& files) : dialogs_(dialogs), files_(files) {
    filterSets_[0] = makeSet({"Text Files (*.txt)", "*.txt", "All Files (*.*)", "*.*"});
    filterSets_[1] = makeSet({"Html Files (*.htm*)", "*.htm*", "All Files (*.*)", "*.*"});
    filterSets_[2] = makeSet({"Exe Files (*.exe)", "*.exe", "All Files (*.*)", "*.*"});
    filterSets_[3] = makeSet({"Zip Files (*.zip)", "*.zip", "All Files (*.*)", "*.*"});
    filterSets_[4] = makeSet({"All Files (*.*)", "*.*"});
    defaultExts_ = {QStringLiteral("txt"), QStringLiteral("html"), QStringLiteral("exe"),
                    QStringLiteral("zip"), QStringLiteral("bin"),  QString()};
}

void CmnDlg::resize(int, int) {
    width_ = kWidthTwips;
    height_ = kHeightTwips;
}

QString CmnDlg::ShowOpen(const QString& initDir, int filt, const QString& title) {
    return show(Kind::Open, initDir, filt, title);
}

QString CmnDlg::ShowSave(const QString& initDir, int filt, const QString& title,
                         bool ConfirmOvewrite) {
    QString r = show(Kind::Save, initDir, filt, title);
    if (r.isEmpty() || !ConfirmOvewrite || !files_.exists(r)) {
        return r;
    }
    const int answer = dialogs_.messageBox(
        QStringLiteral("File Already Exists\r\n\r\nAre you sure you wish to overwrite existing "
                       "file?"),
        kYesNo + kIconExclamation, QStringLiteral("Confirm Overwrite"));
    return answer == kAnswerYes ? r : QString();
}

QString CmnDlg::show(Kind kind, const QString& initDir, int filt, const QString& title) {
    // Slots 0 to 5 exist; anything else would index past them, so it gets the empty set.
    if (filt < 0 || filt >= kSlots) {
        filt = kNoFilterSlot;
    }

    record_.lpstrFilter = filterSets_[filt].text;
    record_.lpstrFile = QString(kBufferChars - 1, u' ');
    record_.lpstrFileTitle = QString(kBufferChars - 1, u' ');
    record_.lpstrInitialDir = initDir;
    record_.lpstrTitle = title;
    record_.Flags = 0; // the dialog itself asks nothing about existing or missing files
    if (kind == Kind::Save) {
        record_.lpstrDefExt = defaultExts_[filt];
    }

    FileDialogRequest request;
    request.title = record_.lpstrTitle;
    request.initialDir = record_.lpstrInitialDir;
    request.initialName = cleanAnswer(record_.lpstrFile);
    request.filters = filterSets_[filt].filters;
    const int count = static_cast<int>(request.filters.size());
    request.filterIndex =
        record_.nFilterIndex >= 1 && record_.nFilterIndex <= count ? record_.nFilterIndex : 1;
    request.defaultExt = record_.lpstrDefExt;

    const FileDialogAnswer answer =
        kind == Kind::Save ? dialogs_.saveFileDialog(request) : dialogs_.openFileDialog(request);
    // Like the system dialogs, a cancelled one reports nothing back.
    if (!answer.chosen) {
        return QString();
    }
    record_.lpstrFile = answer.path;
    record_.lpstrFileTitle = QFileInfo(cleanAnswer(answer.path)).fileName();
    record_.nFilterIndex = answer.filterIndex;
    return cleanAnswer(answer.path);
}

} // namespace bl
