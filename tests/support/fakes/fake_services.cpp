/*
 * Stands in for the dialogs and the disk in tests. Dialog calls are noted in shown and then
 * answered from queues that the test fills beforehand, in the order the boxes come up. File calls
 * work on maps: a successful write lands in content, where the next read finds it, and is also
 * added to writes.
 */
#include "fake_services.h"

namespace bl::fakes {

int FakeDialogs::messageBox(const QString& text, int buttonsAndIcon, const QString& title) {
    shown.push_back({text, buttonsAndIcon, title});
    if (buttonsAndIcon % 16 != kYesNo) {
        return kAnswerOk;
    }
    if (yesNoAnswers.empty()) {
        return kAnswerNo;
    }
    const int a = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return a;
}

QString FakeDialogs::inputBox(const QString& prompt, const QString& title) {
    shown.push_back({prompt, -1, title});
    if (inputAnswers.empty()) {
        return QString();
    }
    QString a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

FileDialogAnswer FakeDialogs::openFileDialog(const FileDialogRequest& request) {
    shown.push_back({request.title, -1, QString()});
    return {};
}

FileDialogAnswer FakeDialogs::saveFileDialog(const FileDialogRequest& request) {
    shown.push_back({request.title, -1, QString()});
    if (saveAnswers.empty()) {
        return {};
    }
    FileDialogAnswer a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
}

bool FakeFiles::exists(const QString& path) {
    return content.count(path) != 0 || sizeOnly.count(path) != 0;
}

// A name in both maps is read from content; the recorded size counts only while there are no
// bytes. Empty files and files above kMaxFileSize are refused, while exactly kMaxFileSize bytes
// are still read.
ReadResult FakeFiles::readWhole(const QString& path) {
    if (sizeOnly.count(path) != 0 && content.count(path) == 0) {
        return {false, {}, QStringLiteral("the file is too large")};
    }
    const auto it = content.find(path);
    if (it == content.end()) {
        return {false, {}, QStringLiteral("no such file")};
    }
    if (it->second.empty()) {
        return {false, {}, QStringLiteral("the file is empty")};
    }
    if (static_cast<std::int64_t>(it->second.size()) > kMaxFileSize) {
        return {false, {}, QStringLiteral("the file is too large")};
    }
    return {true, it->second, {}};
}

// A failed write returns before anything is stored, so the old bytes and the writes list stay as
// they were.
WriteResult FakeFiles::writeWhole(const QString& path, const FileBytes& bytes) {
    if (failWrites) {
        return {false, QStringLiteral("the disk is full")};
    }
    content[path] = bytes;
    writes.push_back({path, bytes});
    return {true, {}};
}

} // namespace bl::fakes
