#include "scripted_dialogs.h"

#include <stdexcept>
#include <type_traits>

namespace bl::test {

namespace {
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

// One field of every recorded call of a kind, in order.
template <typename Field> auto ScriptedDialogs::collect(Kind kind, Field field) const {
    std::vector<std::decay_t<decltype(field(calls_.front()))>> values;
    for (const Call& c : calls_) {
        if (c.kind == kind) {
            values.push_back(field(c));
        }
    }
    return values;
}

QStringList ScriptedDialogs::messages() const {
    const auto texts = collect(Kind::Message, [](const Call& c) { return c.text; });
    return QStringList(texts.begin(), texts.end());
}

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
    const auto texts = collect(Kind::Input, [](const Call& c) { return c.text; });
    return QStringList(texts.begin(), texts.end());
}

std::vector<FileDialogRequest> ScriptedDialogs::openRequests() const {
    return collect(Kind::Open, [](const Call& c) { return c.request; });
}

std::vector<FileDialogRequest> ScriptedDialogs::saveRequests() const {
    return collect(Kind::Save, [](const Call& c) { return c.request; });
}

} // namespace bl::test
