/*
 * Answers message boxes, input boxes and file dialogs from queues filled in advance, and logs each
 * call for later checks. The answer methods append to one queue per kind of dialog; a dialog
 * method first logs its call in calls_, then takes the oldest answer of its kind. When that queue
 * is empty, the call gets a default answer, is flagged and is counted in unscripted_. The query
 * methods at the end filter calls_ by kind and keep the order of the calls.
 */
#include "scripted_dialogs.h"

#include <stdexcept>

namespace bl::test {

namespace {
// call has to be the entry just logged, since the flag is set on it; the callers push first and
// pass calls_.back().
template <typename T>
T take(std::deque<T>& queue, T fallback, int& unscripted, ScriptedDialogs::Call& call) {
    if (queue.empty()) {
        ++unscripted;
        call.defaulted = true;
        return fallback;
    }
    T answer = queue.front();
    queue.pop_front();
    return answer;
}
} // namespace

void ScriptedDialogs::answerMessages(std::initializer_list<int> answers) {
    messageAnswers_.insert(messageAnswers_.end(), answers);
}
void ScriptedDialogs::answerInputs(std::initializer_list<QString> answers) {
    inputAnswers_.insert(inputAnswers_.end(), answers);
}
void ScriptedDialogs::answerOpenDialogs(std::initializer_list<FileDialogAnswer> answers) {
    openAnswers_.insert(openAnswers_.end(), answers);
}
void ScriptedDialogs::answerSaveDialogs(std::initializer_list<FileDialogAnswer> answers) {
    saveAnswers_.insert(saveAnswers_.end(), answers);
}

int ScriptedDialogs::messageBox(const QString& text, int buttonsAndIcon, const QString& title) {
    calls_.push_back({Kind::Message, text, title, buttonsAndIcon, {}});
    // The mask keeps the low three bits, so flags above them do not disturb the comparison.
    // Without a script a yes/no box is answered No, any other box OK.
    const bool yesNo = (buttonsAndIcon & 7) == kYesNo;
    return take(messageAnswers_, yesNo ? kAnswerNo : kAnswerOk, unscripted_, calls_.back());
}

QString ScriptedDialogs::inputBox(const QString& prompt, const QString& title) {
    calls_.push_back({Kind::Input, prompt, title, 0, {}});
    return take(inputAnswers_, QString(), unscripted_, calls_.back());
}

FileDialogAnswer ScriptedDialogs::openFileDialog(const FileDialogRequest& request) {
    calls_.push_back({Kind::Open, request.title, request.title, 0, request});
    return take(openAnswers_, FileDialogAnswer{}, unscripted_, calls_.back());
}

FileDialogAnswer ScriptedDialogs::saveFileDialog(const FileDialogRequest& request) {
    calls_.push_back({Kind::Save, request.title, request.title, 0, request});
    return take(saveAnswers_, FileDialogAnswer{}, unscripted_, calls_.back());
}

QStringList ScriptedDialogs::messages() const {
    QStringList texts;
    for (const Call& c : calls_) {
        if (c.kind == Kind::Message) {
            texts << c.text;
        }
    }
    return texts;
}

// index counts message boxes only, from 0: after an input box and two messages, 1 names the third
// call. seen grows only on a message, because && stops before it otherwise. An index out of range
// throws.
const ScriptedDialogs::Call& ScriptedDialogs::message(int index) const {
    int seen = 0;
    for (const Call& c : calls_) {
        if (c.kind == Kind::Message && seen++ == index) {
            return c;
        }
    }
    throw std::out_of_range("no such message box");
}

QString ScriptedDialogs::titleOf(int index) const {
    return message(index).title;
}
int ScriptedDialogs::buttonsOf(int index) const {
    return message(index).buttonsAndIcon;
}

QStringList ScriptedDialogs::prompts() const {
    QStringList texts;
    for (const Call& c : calls_) {
        if (c.kind == Kind::Input) {
            texts << c.text;
        }
    }
    return texts;
}

std::vector<FileDialogRequest> ScriptedDialogs::openRequests() const {
    std::vector<FileDialogRequest> requests;
    for (const Call& c : calls_) {
        if (c.kind == Kind::Open) {
            requests.push_back(c.request);
        }
    }
    return requests;
}

std::vector<FileDialogRequest> ScriptedDialogs::saveRequests() const {
    std::vector<FileDialogRequest> requests;
    for (const Call& c : calls_) {
        if (c.kind == Kind::Save) {
            requests.push_back(c.request);
        }
    }
    return requests;
}

} // namespace bl::test
