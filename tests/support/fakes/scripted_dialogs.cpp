// SPDX-License-Identifier: MIT
#include "scripted_dialogs.h"

#include <stdexcept>
#include <string>
#include <type_traits>

namespace bl::fakes {

namespace {

using Action = UserStep::Action;

// Wording for the error in cannotTake.
const char* nameOf(Action a) {
    switch (a) {
    case Action::Yes:
        return "Yes";
    case Action::No:
        return "No";
    case Action::Ok:
        return "OK";
    case Action::Enter:
        return "Enter";
    case Action::Escape:
        return "Escape";
    case Action::Close:
        return "the close button";
    case Action::Cancel:
        return "Cancel";
    case Action::TypeAndOk:
        return "typed text and OK";
    case Action::Choose:
        return "a file chosen";
    }
    return "?";
}

// Stops the test when its script asks for something the box does not offer. As it never returns,
// the switches that call it need no return value after it.
[[noreturn]] void cannotTake(Action a, const char* box) {
    throw std::logic_error(std::string("the script plays ") + nameOf(a) + " at " + box +
                           ", which has no such way out");
}

// Adds at the back, so steps from several calls play in the order they were queued.
void append(std::deque<UserStep>& queue, const std::vector<UserStep>& steps) {
    queue.insert(queue.end(), steps.begin(), steps.end());
}

} // namespace

void ScriptedDialogs::playAtQuestions(const std::vector<UserStep>& steps) {
    append(questionSteps_, steps);
}
void ScriptedDialogs::playAtNotices(const std::vector<UserStep>& steps) {
    append(noticeSteps_, steps);
}
void ScriptedDialogs::playAtInputs(const std::vector<UserStep>& steps) {
    append(inputSteps_, steps);
}
void ScriptedDialogs::playAtOpenDialogs(const std::vector<UserStep>& steps) {
    append(openSteps_, steps);
}
void ScriptedDialogs::playAtSaveDialogs(const std::vector<UserStep>& steps) {
    append(saveSteps_, steps);
}

// Sorts the answers into two queues: Yes, OK, No becomes Yes, No for questions and OK for notices.
// The order between questions and notices is therefore not enforced. An unknown value throws, and
// the answers before it stay queued.
void ScriptedDialogs::answerMessages(std::initializer_list<int> answers) {
    for (const int a : answers) {
        if (a == kAnswerYes) {
            questionSteps_.push_back(UserStep::yes());
        } else if (a == kAnswerNo) {
            questionSteps_.push_back(UserStep::no());
        } else if (a == kAnswerOk) {
            noticeSteps_.push_back(UserStep::ok());
        } else {
            throw std::logic_error("no message box button answers " + std::to_string(a));
        }
    }
}

void ScriptedDialogs::answerInputs(std::initializer_list<QString> answers) {
    for (const QString& a : answers) {
        inputSteps_.push_back(UserStep::typeAndOk(a));
    }
}

namespace {
// An answer with nothing chosen becomes a press of Cancel; the others carry their file in a Choose
// step.
void appendAnswers(std::deque<UserStep>& queue, std::initializer_list<FileDialogAnswer> answers) {
    for (const FileDialogAnswer& a : answers) {
        queue.push_back(a.chosen ? UserStep{Action::Choose, {}, a} : UserStep::cancel());
    }
}
} // namespace

void ScriptedDialogs::answerOpenDialogs(std::initializer_list<FileDialogAnswer> answers) {
    appendAnswers(openSteps_, answers);
}
void ScriptedDialogs::answerSaveDialogs(std::initializer_list<FileDialogAnswer> answers) {
    appendAnswers(saveSteps_, answers);
}

// Forgets steps not yet played; the recorded calls stay. Message boxes have two queues, and both
// are emptied.
void ScriptedDialogs::dropSteps(Kind kind) {
    switch (kind) {
    case Kind::Message:
        questionSteps_.clear();
        noticeSteps_.clear();
        break;
    case Kind::Input:
        inputSteps_.clear();
        break;
    case Kind::Open:
        openSteps_.clear();
        break;
    case Kind::Save:
        saveSteps_.clear();
        break;
    }
}

// Every box passes through here before it takes a step, so it is on record even if its script then
// throws.
void ScriptedDialogs::open(Call call) {
    calls_.push_back(std::move(call));
    // The position is noted before whileUp runs, because boxes shown by the hook add records
    // behind this one.
    const std::size_t index = calls_.size() - 1;
    // The flag keeps a box opened from within whileUp from starting the hook again, which could go
    // on without end.
    if (whileUp && !inWhileUp_) {
        inWhileUp_ = true;
        whileUp();
        inWhileUp_ = false;
    }
    current_ = index; // after whileUp, which may have shown boxes of its own
}

// Takes one step and notes it on the call that current_ points to, so open must have run first.
// With an empty queue it leaves step untouched, counts the call as unscripted and returns false;
// the caller then picks the default answer.
bool ScriptedDialogs::next(std::deque<UserStep>& steps, UserStep& step) {
    Call& call = calls_[current_];
    if (steps.empty()) {
        ++unscripted_;
        call.defaulted = true;
        return false;
    }
    step = steps.front();
    steps.pop_front();
    call.steps.push_back(step.action);
    return true;
}

int ScriptedDialogs::messageBox(const QString& text, int buttonsAndIcon, const QString& title) {
    open({Kind::Message, text, title, buttonsAndIcon, {}, {}, false, {}});
    // The low four bits hold the buttons and the rest is masked off: 0x23 & 0x0F is 3.
    const bool yesNo = (buttonsAndIcon & 0x0F) == kYesNo;
    UserStep step;
    if (!yesNo) {
        if (!next(noticeSteps_, step)) {
            return kAnswerOk;
        }
        switch (step.action) {
        case Action::Ok:
        case Action::Enter:
        case Action::Escape:
        case Action::Close:
            return kAnswerOk;
        default:
            // Does not return, so an OK box cannot run on into the question loop below.
            cannotTake(step.action, "an OK box");
        }
    }
    // A question waits through Escape and the close button for Yes or No.
    while (next(questionSteps_, step)) {
        switch (step.action) {
        case Action::Yes:
        case Action::Enter: // Yes is the default button
            return kAnswerYes;
        case Action::No:
            return kAnswerNo;
        case Action::Escape:
        case Action::Close:
            break;
        default:
            cannotTake(step.action, "a Yes/No question");
        }
    }
    // Reached only when the steps ran out before a Yes or No.
    return kAnswerNo;
}

// Folds a dismissed box and an empty entry into the same empty text; askForText keeps them apart.
QString ScriptedDialogs::inputBox(const QString& prompt, const QString& title) {
    return askForText(prompt, title, QString()).value_or(QString());
}

// No value means the box was dismissed or had no step left. Otherwise the result is the text after
// OK, which may be empty.
std::optional<QString> ScriptedDialogs::askForText(const QString& prompt, const QString& title,
                                                   const QString& entry) {
    open({Kind::Input, prompt, title, 0, {}, {}, false, entry});
    UserStep step;
    if (!next(inputSteps_, step)) {
        return std::nullopt;
    }
    switch (step.action) {
    case Action::TypeAndOk:
        // The first key replaces the selected entry; no key leaves it.
        return step.text.isEmpty() ? entry : step.text;
    // OK without typing hands back the entry the box opened with.
    case Action::Ok:
    case Action::Enter:
        return entry;
    case Action::Escape:
    case Action::Close:
    case Action::Cancel:
        return std::nullopt;
    default:
        cannotTake(step.action, "an input box");
    }
}

// Shared by the open and save dialogs, which differ only in the recorded kind and the queue they
// draw from. A dismissed dialog and an empty queue both give a default answer; only the latter is
// marked on the call.
FileDialogAnswer ScriptedDialogs::fileDialog(Kind kind, const FileDialogRequest& request,
                                             std::deque<UserStep>& steps) {
    open({kind, request.title, request.title, 0, request, {}, false, {}});
    UserStep step;
    if (!next(steps, step)) {
        return {};
    }
    switch (step.action) {
    case Action::Choose:
        return step.file;
    case Action::Escape:
    case Action::Close:
    case Action::Cancel:
        return {};
    default:
        cannotTake(step.action, "a file dialog");
    }
}

FileDialogAnswer ScriptedDialogs::openFileDialog(const FileDialogRequest& request) {
    return fileDialog(Kind::Open, request, openSteps_);
}

FileDialogAnswer ScriptedDialogs::saveFileDialog(const FileDialogRequest& request) {
    return fileDialog(Kind::Save, request, saveSteps_);
}

// One field of every recorded call of a kind, in order.
template <typename Field> auto ScriptedDialogs::collect(Kind kind, Field field) const {
    // The call to front stands inside decltype and is never run, so an empty record is fine.
    // decay_t strips reference and const, so the vector holds copies of the fields.
    std::vector<std::decay_t<decltype(field(calls_.front()))>> values;
    for (const Call& c : calls_) {
        if (c.kind == kind) {
            values.push_back(field(c));
        }
    }
    return values;
}

// Questions and notices appear together here, in the order they were shown.
QStringList ScriptedDialogs::messages() const {
    const auto texts = collect(Kind::Message, [](const Call& c) { return c.text; });
    return QStringList(texts.begin(), texts.end());
}

// The index counts message boxes only, from 0. After an input box, a message, an open dialog and
// another message, index 1 gives the fourth call. A negative or too large index throws.
const ScriptedDialogs::Call& ScriptedDialogs::message(int index) const {
    int seen = 0;
    for (const Call& c : calls_) {
        // The kind is tested first, so seen goes up only for message boxes.
        if (c.kind == Kind::Message && seen++ == index) {
            return c;
        }
    }
    throw std::out_of_range("no such message box");
}

// Takes the same index as message and throws likewise when there is no such box.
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

// Has one item for each input box, so an index here matches the same index in prompts.
QStringList ScriptedDialogs::entries() const {
    const auto texts = collect(Kind::Input, [](const Call& c) { return c.entry; });
    return QStringList(texts.begin(), texts.end());
}

// Includes requests that were cancelled or had no step left, since recording comes before
// answering.
std::vector<FileDialogRequest> ScriptedDialogs::openRequests() const {
    return collect(Kind::Open, [](const Call& c) { return c.request; });
}

std::vector<FileDialogRequest> ScriptedDialogs::saveRequests() const {
    return collect(Kind::Save, [](const Call& c) { return c.request; });
}

} // namespace bl::fakes
