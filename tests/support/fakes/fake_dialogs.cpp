/*
 * Plays the user for code that asks through dialogs. Each call is first noted in shown, then
 * answered from the front of the queue for its kind; a used answer is gone, so tests must queue
 * answers in the order the boxes come up. Opening a file has no queue and gives an empty answer.
 */
#include "fake_dialogs.h"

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

} // namespace bl::fakes
