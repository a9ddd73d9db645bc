// SPDX-License-Identifier: MIT
// What a user's steps at each kind of box come to, on the real Qt boxes (offscreen)
// and on the scripted double that the form's tests and the fuzz targets use: one
// table, run against both, so the double cannot drift from the real boxes.
#include "qt_dialogs.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <vector>

using namespace bl;
using bl::fakes::ScriptedDialogs;
using bl::fakes::UserStep;
using Action = UserStep::Action;

namespace {

enum class Box { Question, Notice, Input, Entry, Save, Open };

// What came of the steps: the answer, how many of the steps the box took before it
// closed, and whether it was still waiting for an answer after the last one.
struct Outcome {
    QString answer;
    int stepsTaken = 0;
    bool stillWaiting = false;
};

struct Row {
    const char* name;
    Box box;
    std::vector<UserStep> steps; // a chosen file: its name in the dialog's folder
    Outcome expected;
};

const QString kText =
    QStringLiteral("File been changed since last save, would you like to save it now?");

const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        {"question: Yes", Box::Question, {UserStep::yes()}, {"Yes", 1, false}},
        {"question: No", Box::Question, {UserStep::no()}, {"No", 1, false}},
        {"question: Escape, then Yes",
         Box::Question,
         {UserStep::escape(), UserStep::yes()},
         {"Yes", 2, false}},
        {"question: Escape, then No",
         Box::Question,
         {UserStep::escape(), UserStep::no()},
         {"No", 2, false}},
        {"question: close button, then No",
         Box::Question,
         {UserStep::close(), UserStep::no()},
         {"No", 2, false}},
        {"question: Enter takes the default, Yes",
         Box::Question,
         {UserStep::enter()},
         {"Yes", 1, false}},
        // Left waiting, the question is answered No by the test's own dismissal
        // (the real box) or by the double's default.
        {"question: Escape alone leaves it waiting",
         Box::Question,
         {UserStep::escape()},
         {"No", 1, true}},
        {"question: close button alone leaves it waiting",
         Box::Question,
         {UserStep::close()},
         {"No", 1, true}},
        {"notice: Escape is OK", Box::Notice, {UserStep::escape()}, {"OK", 1, false}},
        {"notice: close button is OK", Box::Notice, {UserStep::close()}, {"OK", 1, false}},
        {"notice: Enter is OK", Box::Notice, {UserStep::enter()}, {"OK", 1, false}},
        {"input: text and OK",
         Box::Input,
         {UserStep::typeAndOk(QStringLiteral("1FF"))},
         {"text 1FF", 1, false}},
        {"input: Escape cancels", Box::Input, {UserStep::escape()}, {"text ", 1, false}},
        {"input: close button cancels", Box::Input, {UserStep::close()}, {"text ", 1, false}},
        // An input box whose entry starts with a text, selected.
        {"entry: OK keeps the text it starts with",
         Box::Entry,
         {UserStep::ok()},
         {"text 4D 5A", 1, false}},
        {"entry: Enter keeps it", Box::Entry, {UserStep::enter()}, {"text 4D 5A", 1, false}},
        {"entry: typing replaces it",
         Box::Entry,
         {UserStep::typeAndOk(QStringLiteral("\"MZ\""))},
         {"text \"MZ\"", 1, false}},
        {"entry: Cancel", Box::Entry, {UserStep::cancel()}, {"cancelled", 1, false}},
        {"entry: Escape cancels", Box::Entry, {UserStep::escape()}, {"cancelled", 1, false}},
        {"entry: close button cancels", Box::Entry, {UserStep::close()}, {"cancelled", 1, false}},
        {"save: Cancel", Box::Save, {UserStep::cancel()}, {"nothing chosen", 1, false}},
        {"save: Escape cancels", Box::Save, {UserStep::escape()}, {"nothing chosen", 1, false}},
        {"save: close button cancels",
         Box::Save,
         {UserStep::close()},
         {"nothing chosen", 1, false}},
        {"save: a typed name",
         Box::Save,
         {UserStep::choose(QStringLiteral("out.bin"))},
         {"file out.bin", 1, false}},
        {"open: a typed name",
         Box::Open,
         {UserStep::choose(QStringLiteral("in.bin"))},
         {"file in.bin", 1, false}},
        // The request carries the default extension; a name without a dot is taken
        // as it is.
        {"open: a name without a dot",
         Box::Open,
         {UserStep::choose(QStringLiteral("README"))},
         {"file README", 1, false}},
        {"open: Cancel", Box::Open, {UserStep::cancel()}, {"nothing chosen", 1, false}},
        {"open: Escape cancels", Box::Open, {UserStep::escape()}, {"nothing chosen", 1, false}},
    };
    return rows;
}

// What the form's file dialog control asks for, the default extension included.
FileDialogRequest fileRequest(const QString& dir, const QString& title) {
    FileDialogRequest r;
    r.title = title;
    r.initialDir = dir;
    r.filters = {{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
    r.defaultExt = QStringLiteral("bin");
    return r;
}

// Asks the box of the row and turns its answer into the row's terms.
QString ask(Dialogs& dialogs, Box box, const QString& dir) {
    switch (box) {
    case Box::Question:
        return dialogs.messageBox(kText, kYesNo + kIconInformation, kAppTitle) == kAnswerYes
                   ? QStringLiteral("Yes")
                   : QStringLiteral("No");
    case Box::Notice:
        return dialogs.messageBox(QStringLiteral("Ughh sel off page?!"), kOkOnly, kAppTitle) ==
                       kAnswerOk
                   ? QStringLiteral("OK")
                   : QStringLiteral("not OK");
    case Box::Input:
        return QStringLiteral("text ") + dialogs.inputBox(QStringLiteral("Offset?"), kAppTitle);
    case Box::Entry: {
        const std::optional<QString> text =
            dialogs.askForText(QStringLiteral("Find?"), kAppTitle, QStringLiteral("4D 5A"));
        return text ? QStringLiteral("text ") + *text : QStringLiteral("cancelled");
    }
    case Box::Save:
    case Box::Open: {
        const FileDialogRequest request = fileRequest(
            dir, box == Box::Save ? QStringLiteral("Save File As") : QStringLiteral("Open File"));
        const FileDialogAnswer a =
            box == Box::Save ? dialogs.saveFileDialog(request) : dialogs.openFileDialog(request);
        return a.chosen ? QStringLiteral("file ") + QDir(dir).relativeFilePath(a.path)
                        : QStringLiteral("nothing chosen");
    }
    }
    return {};
}

// ---- the real boxes, worked as a user would ----

QWidget* keyTarget(QWidget* box) {
    QWidget* focus = QApplication::focusWidget();
    return focus && box->isAncestorOf(focus) ? focus : box;
}

void clickButton(QWidget* box, QDialogButtonBox::StandardButton which) {
    for (QDialogButtonBox* buttons : box->findChildren<QDialogButtonBox*>()) {
        if (QPushButton* b = buttons->button(which)) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    }
    QFAIL("the box has no such button");
}

void perform(QWidget* box, const UserStep& step) {
    switch (step.action) {
    case Action::Yes:
        clickButton(box, QDialogButtonBox::Yes);
        break;
    case Action::No:
        clickButton(box, QDialogButtonBox::No);
        break;
    case Action::Ok:
        clickButton(box, QDialogButtonBox::Ok);
        break;
    case Action::Cancel:
        clickButton(box, QDialogButtonBox::Cancel);
        break;
    case Action::Enter:
        QTest::keyClick(keyTarget(box), Qt::Key_Return);
        break;
    case Action::Escape:
        QTest::keyClick(keyTarget(box), Qt::Key_Escape);
        break;
    case Action::Close:
        // As the window manager's close button (or Alt+F4) asks it to close.
        box->windowHandle()->close();
        break;
    case Action::TypeAndOk:
        if (auto* edit = box->findChild<QLineEdit*>()) {
            QTest::keyClicks(edit, step.text);
        }
        clickButton(box, QDialogButtonBox::Ok);
        break;
    case Action::Choose:
        if (auto* edit = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            QTest::keyClicks(edit, step.file.path);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        break;
    }
}

// The test's own way out of a box left waiting: a question's No, else a rejection.
void dismiss(QWidget* box) {
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
        if (QAbstractButton* no = message->button(QMessageBox::No)) {
            no->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(box)) {
        dialog->done(QDialog::Rejected);
    }
}

Outcome onQt(const Row& row, const QString& dir) {
    Outcome out;
    QObject context; // ends the timers with this call
    std::size_t next = 0;
    QWidget* box = nullptr;
    std::function<void()> act = [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown || (box && shown != box)) {
            return; // the box has closed
        }
        box = shown;
        if (next == row.steps.size()) {
            out.stillWaiting = true;
            dismiss(box);
            return;
        }
        perform(box, row.steps[next++]);
        ++out.stepsTaken;
        // The next step once this one has been dealt with; a closed box takes none.
        QTimer::singleShot(100, &context, act);
    };
    QTimer::singleShot(0, &context, act);
    QtDialogs dialogs;
    out.answer = ask(dialogs, row.box, dir);
    return out;
}

Outcome onDouble(const Row& row, const QString& dir) {
    ScriptedDialogs dialogs;
    std::vector<UserStep> steps = row.steps;
    for (UserStep& s : steps) {
        if (s.action == Action::Choose) {
            s.file.path = QDir(dir).filePath(s.file.path); // the dialog gives the full path
        }
    }
    switch (row.box) {
    case Box::Question:
        dialogs.playAtQuestions(steps);
        break;
    case Box::Notice:
        dialogs.playAtNotices(steps);
        break;
    case Box::Input:
    case Box::Entry:
        dialogs.playAtInputs(steps);
        break;
    case Box::Save:
        dialogs.playAtSaveDialogs(steps);
        break;
    case Box::Open:
        dialogs.playAtOpenDialogs(steps);
        break;
    }
    Outcome out;
    out.answer = ask(dialogs, row.box, dir);
    out.stepsTaken = static_cast<int>(dialogs.calls().back().steps.size());
    out.stillWaiting = dialogs.calls().back().defaulted;
    return out;
}

} // namespace

class DialogsContract : public QObject {
    Q_OBJECT
private slots:
    void stepsAtBoxes_data();
    void stepsAtBoxes();
    void doubleRefusesStepsABoxCannotTake();
};

void DialogsContract::stepsAtBoxes_data() {
    QTest::addColumn<bool>("real");
    QTest::addColumn<int>("row");
    for (const bool real : {true, false}) {
        for (std::size_t i = 0; i < table().size(); ++i) {
            QTest::addRow("%s: %s", real ? "Qt" : "double", table()[i].name)
                << real << static_cast<int>(i);
        }
    }
}

void DialogsContract::stepsAtBoxes() {
    QFETCH(bool, real);
    QFETCH(int, row);
    const Row& r = table()[static_cast<std::size_t>(row)];
    QTemporaryDir dir;
    // Files for the open dialog to choose.
    for (const char* name : {"in.bin", "README"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x", 1) == 1);
    }
    const Outcome got = real ? onQt(r, dir.path()) : onDouble(r, dir.path());
    QCOMPARE(got.answer, r.expected.answer);
    QCOMPARE(got.stepsTaken, r.expected.stepsTaken);
    QCOMPARE(got.stillWaiting, r.expected.stillWaiting);
    QVERIFY(!QApplication::activeModalWidget());
}

// A script that plays a step the box has no way to take is the test's fault.
void DialogsContract::doubleRefusesStepsABoxCannotTake() {
    ScriptedDialogs d;
    d.playAtQuestions({UserStep::ok()});
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             d.messageBox(kText, kYesNo + kIconInformation, kAppTitle));
    d.playAtNotices({UserStep::yes()});
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             d.messageBox(kText, kOkOnly + kIconExclamation, kAppTitle));
    d.playAtInputs({UserStep::choose(QStringLiteral("/x"))});
    QVERIFY_THROWS_EXCEPTION(std::logic_error, d.inputBox(kText, kAppTitle));
    d.playAtSaveDialogs({UserStep::typeAndOk(QStringLiteral("x"))});
    QVERIFY_THROWS_EXCEPTION(std::logic_error, d.saveFileDialog({}));
}

QTEST_MAIN(DialogsContract)
#include "test_dialogs_contract.moc"
