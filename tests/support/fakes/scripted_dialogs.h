// SPDX-License-Identifier: MIT
#pragma once
// The dialogs double of the tests and the fuzz targets. At each box it plays the
// steps a user takes there, scripted by the test (a button, Escape, the close
// button, text typed and OK, a file chosen, Cancel), and takes them as the real
// boxes do: at a Yes/No question Escape and the close button do nothing and the
// box waits for the next step; at an OK box they mean OK; at an input box and a
// file dialog they mean Cancel. It records every box it was asked to show. With no
// step left it answers as a user who dismisses the box would (No, OK, empty text or
// Cancel at an input box, Cancel) and counts that.
#include "dialogs.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace bl::fakes {

// One thing a user does at a box.
struct UserStep {
    enum class Action { Yes, No, Ok, Enter, Escape, Close, Cancel, TypeAndOk, Choose };
    Action action = Action::Ok;
    QString text;          // TypeAndOk: the text typed into an input box
    FileDialogAnswer file; // Choose: the file chosen in a file dialog

    static UserStep yes() { return {Action::Yes, {}, {}}; }
    static UserStep no() { return {Action::No, {}, {}}; }
    static UserStep ok() { return {Action::Ok, {}, {}}; }
    // Return: the default button (Yes at a question), OK elsewhere.
    static UserStep enter() { return {Action::Enter, {}, {}}; }
    static UserStep escape() { return {Action::Escape, {}, {}}; }
    // The window's close button (or Alt+F4).
    static UserStep close() { return {Action::Close, {}, {}}; }
    static UserStep cancel() { return {Action::Cancel, {}, {}}; }
    static UserStep typeAndOk(const QString& text) { return {Action::TypeAndOk, text, {}}; }
    static UserStep choose(const QString& path, int filterIndex = 1) {
        return {Action::Choose, {}, FileDialogAnswer{true, path, filterIndex}};
    }
};

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Input, Open, Save };
    struct Call {
        Kind kind;
        QString text; // message text or input prompt; a file dialog's title
        QString title;
        int buttonsAndIcon = 0;
        FileDialogRequest request;
        std::vector<UserStep::Action> steps; // the steps this box took, in order
        bool defaulted = false;              // the script ran out here: the default was given
        QString entry;                       // an input box: the text its entry started with
    };

    // Steps for the Yes/No questions, the OK boxes, the input boxes and the file
    // dialogs, each kind in its own queue, played in order as the boxes come. A step
    // that a box cannot take (Yes at an OK box, a file chosen at a question) is a
    // fault of the script: std::logic_error.
    void playAtQuestions(const std::vector<UserStep>& steps);
    void playAtNotices(const std::vector<UserStep>& steps);
    void playAtInputs(const std::vector<UserStep>& steps);
    void playAtOpenDialogs(const std::vector<UserStep>& steps);
    void playAtSaveDialogs(const std::vector<UserStep>& steps);
    // Shorthands: kAnswerYes / kAnswerNo click that button at the next question,
    // kAnswerOk clicks OK at the next OK box; a text is typed and OK pressed; a file
    // answer is chosen, or Cancel pressed when it chose nothing.
    void answerMessages(std::initializer_list<int> answers);
    void answerInputs(std::initializer_list<QString> answers);
    void answerOpenDialogs(std::initializer_list<FileDialogAnswer> answers);
    void answerSaveDialogs(std::initializer_list<FileDialogAnswer> answers);
    // Forgets the steps not yet played at boxes of a kind (messages: both queues).
    void dropSteps(Kind kind);

    // Runs while each box is up, once it is recorded and before the user's steps there:
    // what reaches the program through the box's own event loop meanwhile (the window
    // activated again, say). A box shown from inside it does not run it again.
    std::function<void()> whileUp;

    int messageBox(const QString& text, int buttonsAndIcon, const QString& title) override;
    // Typed text replaces the entry the box starts with (it is selected), OK and Return
    // keep it, and typing nothing before OK keeps it too.
    QString inputBox(const QString& prompt, const QString& title) override;
    std::optional<QString> askForText(const QString& prompt, const QString& title,
                                      const QString& entry) override;
    FileDialogAnswer openFileDialog(const FileDialogRequest& request) override;
    FileDialogAnswer saveFileDialog(const FileDialogRequest& request) override;

    const std::vector<Call>& calls() const { return calls_; }
    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    // Title and buttons-and-icon value of the i-th message box.
    QString titleOf(int message) const;
    int buttonsOf(int message) const;
    QStringList prompts() const;
    // The text each input box's entry started with, in order.
    QStringList entries() const;
    std::vector<FileDialogRequest> openRequests() const;
    std::vector<FileDialogRequest> saveRequests() const;
    // How many dialogs found no scripted step left.
    int unscripted() const { return unscripted_; }

private:
    const Call& message(int index) const;
    template <typename Field> auto collect(Kind kind, Field field) const;
    FileDialogAnswer fileDialog(Kind kind, const FileDialogRequest& request,
                                std::deque<UserStep>& steps);
    // Records a box and runs whileUp for it.
    void open(Call call);
    // The next step for the box that is up, or nothing when the script ran out.
    bool next(std::deque<UserStep>& steps, UserStep& step);

    std::deque<UserStep> questionSteps_;
    std::deque<UserStep> noticeSteps_;
    std::deque<UserStep> inputSteps_;
    std::deque<UserStep> openSteps_;
    std::deque<UserStep> saveSteps_;
    std::vector<Call> calls_;
    std::size_t current_ = 0; // the call of the box that is up
    bool inWhileUp_ = false;
    int unscripted_ = 0;
};

} // namespace bl::fakes

namespace bl::test {
// The name the form's tests know it by.
using fakes::ScriptedDialogs;
using fakes::UserStep;
} // namespace bl::test
