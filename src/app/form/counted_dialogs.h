// SPDX-License-Identifier: MIT
#pragma once
// The form's dialogs, counting the boxes that are up, so that what the window's activation
// would ask waits while one is: a box taking the focus and handing it back activates the
// window again, and a question raised then would stack over the box still being answered.
#include "dialogs.h"

namespace bl {

class CountedDialogs final : public Dialogs {
public:
    explicit CountedDialogs(Dialogs& inner) : inner_(inner) {}
    CountedDialogs(const CountedDialogs&) = delete;
    CountedDialogs& operator=(const CountedDialogs&) = delete;

    // Counts a modal thing of the form's own (its popup menu) as a box for its lifetime.
    class Up {
    public:
        explicit Up(CountedDialogs& dialogs) : dialogs_(dialogs) { ++dialogs_.up_; }
        ~Up() { --dialogs_.up_; }
        Up(const Up&) = delete;
        Up& operator=(const Up&) = delete;

    private:
        CountedDialogs& dialogs_;
    };

    bool anyUp() const { return up_ > 0; }

    int messageBox(const QString& text, int buttonsAndIcon, const QString& title) override {
        const Up up(*this);
        return inner_.messageBox(text, buttonsAndIcon, title);
    }
    QString inputBox(const QString& prompt, const QString& title) override {
        const Up up(*this);
        return inner_.inputBox(prompt, title);
    }
    std::optional<QString> askForText(const QString& prompt, const QString& title,
                                      const QString& entry) override {
        const Up up(*this);
        return inner_.askForText(prompt, title, entry);
    }
    FileDialogAnswer openFileDialog(const FileDialogRequest& request) override {
        const Up up(*this);
        return inner_.openFileDialog(request);
    }
    FileDialogAnswer saveFileDialog(const FileDialogRequest& request) override {
        const Up up(*this);
        return inner_.saveFileDialog(request);
    }

private:
    Dialogs& inner_;
    int up_ = 0;
};

} // namespace bl
