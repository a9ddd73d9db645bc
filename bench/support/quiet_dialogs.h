// SPDX-License-Identifier: MIT
#pragma once
// Dialogs for the benchmarks that drive the real form: every message box is answered
// with OK, as the user would, and counted, so a benchmark can tell that its steps
// raised no message they should not; every other box is cancelled.
#include "dialogs.h"

class QuietDialogs : public bl::Dialogs {
public:
    int messageBox(const QString&, int, const QString&) override {
        ++shown;
        return bl::kAnswerOk;
    }
    QString inputBox(const QString&, const QString&) override { return {}; }
    std::optional<QString> askForText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    bl::FileDialogAnswer openFileDialog(const bl::FileDialogRequest&) override { return {}; }
    bl::FileDialogAnswer saveFileDialog(const bl::FileDialogRequest&) override { return {}; }
    int shown = 0;
};
