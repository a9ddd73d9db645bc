#pragma once
// A Dialogs double for tests: answers from queues set up by the test and records
// every dialog it was asked to show. With an empty queue it answers as a user who
// dismisses the dialog would (OK or No, empty text, Cancel) and counts that.
#include "dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <initializer_list>
#include <vector>

namespace bl::test {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Input, Open, Save };
    struct Call {
        Kind kind;
        QString text; // message text or input prompt
        QString title;
        int buttonsAndIcon = 0;
        FileDialogRequest request;
        bool defaulted = false; // no scripted answer was left: the default was given
    };

    void answerMessages(std::initializer_list<int> answers);
    void answerInputs(std::initializer_list<QString> answers);
    void answerOpenDialogs(std::initializer_list<FileDialogAnswer> answers);
    void answerSaveDialogs(std::initializer_list<FileDialogAnswer> answers);

    int messageBox(const QString& text, int buttonsAndIcon, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title) override;
    FileDialogAnswer openFileDialog(const FileDialogRequest& request) override;
    FileDialogAnswer saveFileDialog(const FileDialogRequest& request) override;

    const std::vector<Call>& calls() const { return calls_; }
    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    // Title and buttons-and-icon value of the i-th message box.
    QString titleOf(int message) const;
    int buttonsOf(int message) const;
    QStringList prompts() const;
    std::vector<FileDialogRequest> openRequests() const;
    std::vector<FileDialogRequest> saveRequests() const;
    // How many dialogs found no scripted answer.
    int unscripted() const { return unscripted_; }

private:
    const Call& message(int index) const;
    template <typename Field> auto collect(Kind kind, Field field) const;

    std::deque<int> messageAnswers_;
    std::deque<QString> inputAnswers_;
    std::deque<FileDialogAnswer> openAnswers_;
    std::deque<FileDialogAnswer> saveAnswers_;
    std::vector<Call> calls_;
    int unscripted_ = 0;
};

} // namespace bl::test
