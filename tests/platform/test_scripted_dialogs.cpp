// SPDX-License-Identifier: MIT
// The scripted dialog double that the form's tests lean on: answers in queue
// order, what it records, and the answers of a user who dismisses a dialog. What
// each user step means at each kind of box is held to the Qt boxes by the
// dialogs contract table.
#include "scripted_dialogs.h"

#include <QTest>

using namespace bl;
using bl::test::ScriptedDialogs;
using bl::test::UserStep;
using Action = UserStep::Action;

class TestScriptedDialogs : public QObject {
    Q_OBJECT
private slots:
    void answersInOrderThenDismisses();
    void recordsEveryCall();
    void questionsAndNoticesHaveTheirOwnSteps();
    void recordsTheStepsEachBoxTook();
    void droppedStepsAreNotPlayed();
    void whileUpRunsOncePerBoxBeforeItsSteps();
};

void TestScriptedDialogs::answersInOrderThenDismisses() {
    ScriptedDialogs d;
    d.answerMessages({kAnswerYes, kAnswerNo});
    d.answerInputs({QStringLiteral("200")});
    d.answerSaveDialogs({{true, QStringLiteral("/tmp/a.bin"), 2}});

    QCOMPARE(d.messageBox(QStringLiteral("q1"), kYesNo + kIconInformation, kAppTitle), kAnswerYes);
    QCOMPARE(d.messageBox(QStringLiteral("q2"), kYesNo + kIconInformation, kAppTitle), kAnswerNo);
    QCOMPARE(d.inputBox(QStringLiteral("p"), kAppTitle), QStringLiteral("200"));
    const FileDialogAnswer saved = d.saveFileDialog({});
    QVERIFY(saved.chosen);
    QCOMPARE(saved.path, QStringLiteral("/tmp/a.bin"));
    QCOMPARE(saved.filterIndex, 2);
    QCOMPARE(d.unscripted(), 0);

    // Queues run dry: No for a question, OK for a notice, empty text, Cancel.
    QCOMPARE(d.messageBox(QStringLiteral("q3"), kYesNo + kIconInformation, kAppTitle), kAnswerNo);
    QCOMPARE(d.messageBox(QStringLiteral("n"), kOkOnly, kAppTitle), kAnswerOk);
    QCOMPARE(d.inputBox(QStringLiteral("p"), kAppTitle), QString());
    QVERIFY(!d.openFileDialog({}).chosen);
    QVERIFY(!d.saveFileDialog({}).chosen);
    QCOMPARE(d.unscripted(), 5);

    std::vector<bool> defaulted;
    for (const auto& call : d.calls()) {
        defaulted.push_back(call.defaulted);
    }
    QCOMPARE(defaulted,
             (std::vector<bool>{false, false, false, false, true, true, true, true, true}));
}

void TestScriptedDialogs::recordsEveryCall() {
    ScriptedDialogs d;
    d.messageBox(QStringLiteral("first"), kOkOnly + kIconExclamation, QStringLiteral("T1"));
    d.inputBox(QStringLiteral("Enter Hex Offset"), QStringLiteral("T2"));
    FileDialogRequest request;
    request.title = QStringLiteral("Save File As");
    request.defaultExt = QStringLiteral("bin");
    d.saveFileDialog(request);
    d.messageBox(QStringLiteral("second"), kYesNo + kIconInformation, QStringLiteral("T3"));

    QCOMPARE(d.messages(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(d.titleOf(1), QStringLiteral("T3"));
    QCOMPARE(d.buttonsOf(0), kOkOnly + kIconExclamation);
    QCOMPARE(d.buttonsOf(1), kYesNo + kIconInformation);
    QCOMPARE(d.prompts(), QStringList{QStringLiteral("Enter Hex Offset")});
    QCOMPARE(d.saveRequests().size(), std::size_t(1));
    QCOMPARE(d.saveRequests().front().defaultExt, QStringLiteral("bin"));
    QVERIFY(d.openRequests().empty());
    QCOMPARE(d.calls().size(), std::size_t(4));
    QCOMPARE(d.calls()[1].kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(d.calls()[1].title, QStringLiteral("T2"));
}

// A notice that comes before the question does not take the question's answer.
void TestScriptedDialogs::questionsAndNoticesHaveTheirOwnSteps() {
    ScriptedDialogs d;
    d.answerMessages({kAnswerYes, kAnswerOk});
    QCOMPARE(d.messageBox(QStringLiteral("n"), kOkOnly, kAppTitle), kAnswerOk);
    QCOMPARE(d.messageBox(QStringLiteral("q"), kYesNo + kIconInformation, kAppTitle), kAnswerYes);
    QCOMPARE(d.unscripted(), 0);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, d.answerMessages({2}));
}

void TestScriptedDialogs::recordsTheStepsEachBoxTook() {
    ScriptedDialogs d;
    d.playAtQuestions({UserStep::close(), UserStep::escape(), UserStep::no(), UserStep::escape()});
    d.playAtInputs({UserStep::typeAndOk(QStringLiteral("1FF"))});
    QCOMPARE(d.messageBox(QStringLiteral("q1"), kYesNo + kIconInformation, kAppTitle), kAnswerNo);
    QCOMPARE(d.inputBox(QStringLiteral("p"), kAppTitle), QStringLiteral("1FF"));
    // The second question takes the Escape left over and then runs out: No, by default.
    QCOMPARE(d.messageBox(QStringLiteral("q2"), kYesNo + kIconInformation, kAppTitle), kAnswerNo);
    QCOMPARE(d.calls().size(), std::size_t(3));
    QCOMPARE(d.calls()[0].steps, (std::vector<Action>{Action::Close, Action::Escape, Action::No}));
    QVERIFY(!d.calls()[0].defaulted);
    QCOMPARE(d.calls()[1].steps, std::vector<Action>{Action::TypeAndOk});
    QCOMPARE(d.calls()[2].steps, std::vector<Action>{Action::Escape});
    QVERIFY(d.calls()[2].defaulted);
    QCOMPARE(d.unscripted(), 1);
}

void TestScriptedDialogs::droppedStepsAreNotPlayed() {
    ScriptedDialogs d;
    d.answerMessages({kAnswerYes, kAnswerOk});
    d.answerInputs({QStringLiteral("200")});
    d.answerSaveDialogs({{true, QStringLiteral("/tmp/a.bin"), 1}});
    d.dropSteps(ScriptedDialogs::Kind::Message);
    d.dropSteps(ScriptedDialogs::Kind::Save);
    QCOMPARE(d.messageBox(QStringLiteral("q"), kYesNo + kIconInformation, kAppTitle), kAnswerNo);
    QVERIFY(!d.saveFileDialog({}).chosen);
    QCOMPARE(d.inputBox(QStringLiteral("p"), kAppTitle), QStringLiteral("200"));
    QCOMPARE(d.unscripted(), 2);
}

// Whatever whileUp does (here: one more box, as a question raised by an activation that
// arrives through the box's event loop) comes before the box's own steps, and the box
// still takes its own steps; the box shown from inside runs no whileUp of its own.
void TestScriptedDialogs::whileUpRunsOncePerBoxBeforeItsSteps() {
    ScriptedDialogs d;
    int runs = 0;
    d.whileUp = [&] {
        ++runs;
        d.messageBox(QStringLiteral("inner"), kYesNo, kAppTitle);
    };
    d.playAtQuestions({UserStep::no(), UserStep::escape(), UserStep::yes()});
    QCOMPARE(d.messageBox(QStringLiteral("outer"), kYesNo, kAppTitle), kAnswerYes);
    QCOMPARE(runs, 1);
    QCOMPARE(d.messages(), (QStringList{QStringLiteral("outer"), QStringLiteral("inner")}));
    QCOMPARE(d.calls()[0].steps, (std::vector<Action>{Action::Escape, Action::Yes}));
    QCOMPARE(d.calls()[1].steps, std::vector<Action>{Action::No});
    // Every kind of box runs it.
    d.inputBox(QStringLiteral("p"), kAppTitle);
    QCOMPARE(runs, 2);
    QCOMPARE(d.messages().size(), 3);
}

QTEST_MAIN(TestScriptedDialogs)
#include "test_scripted_dialogs.moc"
