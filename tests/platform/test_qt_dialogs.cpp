// SPDX-License-Identifier: MIT
// The Qt dialogs, answered by a timer that acts as the user: message box buttons,
// icons and answers, the input box, and the open and save dialogs' filters,
// default extension, start filter, owner and overwrite behaviour.
#include "qt_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace bl;

namespace {

// Runs `user` on the first modal dialog to show up, as a person would act on it.
// Any dialog still open a few seconds later (a question nobody expected) is
// counted and dismissed, so that a fault ends the test instead of hanging it (a
// question, which cannot be closed, through its last button).
class User {
public:
    explicit User(std::function<void(QWidget*)> act) {
        QTimer::singleShot(0, &guard_, [act = std::move(act)] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                act(dialog);
            }
        });
        QTimer::singleShot(5000, &guard_, [this] {
            while (QWidget* left = QApplication::activeModalWidget()) {
                ++leftOpen;
                auto* box = qobject_cast<QMessageBox*>(left);
                if (box && !box->buttons().isEmpty()) {
                    box->buttons().last()->click();
                } else if (auto* dialog = qobject_cast<QDialog*>(left)) {
                    dialog->done(QDialog::Rejected);
                } else {
                    left->close();
                }
            }
        });
    }
    int leftOpen = 0;

private:
    QObject guard_; // ends the timers with the user
};

QStringList buttonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* b : box->buttons()) {
        texts << b->text().remove(QLatin1Char('&'));
    }
    texts.sort();
    return texts;
}

FileDialogRequest saveRequest(const QString& dir) {
    FileDialogRequest r;
    r.title = QStringLiteral("Save File As");
    r.initialDir = dir;
    r.filters = {{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")},
                 {QStringLiteral("Text Files (*.txt)"), QStringLiteral("*.txt")}};
    r.filterIndex = 1;
    r.defaultExt = QStringLiteral("bin");
    return r;
}

// Types a name into the dialog's file name box, as the user would.
void typeName(QFileDialog* dialog, const QString& name) {
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        edit->setText(name);
    }
}

QStringList listedNames(QFileDialog* dialog, const QString& dir) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    QStringList names;
    if (!model) {
        return names;
    }
    const QModelIndex parent = model->index(dir);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        names << model->index(row, 0, parent).data().toString();
    }
    return names;
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void inputBoxGivesTextOrEmpty_data();
    void inputBoxGivesTextOrEmpty();
    void textsShowReadablyAndPlain();
    void saveDialogAddsExtensionAndReportsFilter();
    void saveDialogDoesNotAskBeforeReplacing();
    void openDialogShowsNamesWithoutDot();
    void dialogsBelongToTheActiveWindow();
    void cancelChoosesNothing();
};

void TestQtDialogs::messageBoxAnswers_data() {
    QTest::addColumn<int>("buttonsAndIcon");
    // QMessageBox::StandardButton to click, or 0 for Escape (and then, if the box is
    // still there, Yes).
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("closeButton"); // the window system is asked for one
    const QStringList yesNo{QStringLiteral("No"), QStringLiteral("Yes")};
    const QStringList ok{QStringLiteral("OK")};
    QTest::newRow("question, yes") << kYesNo + kIconInformation << int(QMessageBox::Yes) << 6
                                   << int(QMessageBox::Information) << yesNo << false;
    QTest::newRow("question, no") << kYesNo + kIconInformation << int(QMessageBox::No) << 7
                                  << int(QMessageBox::Information) << yesNo << false;
    // Escape is no answer to a question: the box stays until Yes is clicked.
    QTest::newRow("question, escape then yes")
        << kYesNo + kIconExclamation << 0 << 6 << int(QMessageBox::Warning) << yesNo << false;
    QTest::newRow("notice") << kOkOnly << int(QMessageBox::Ok) << 1 << int(QMessageBox::NoIcon)
                            << ok << true;
    QTest::newRow("notice, escape") << kOkOnly << 0 << 1 << int(QMessageBox::NoIcon) << ok << true;
    QTest::newRow("warning") << kOkOnly + kIconExclamation << int(QMessageBox::Ok) << 1
                             << int(QMessageBox::Warning) << ok << true;
}

void TestQtDialogs::messageBoxAnswers() {
    QFETCH(int, buttonsAndIcon);
    QFETCH(int, press);
    QFETCH(int, answer);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);
    QFETCH(bool, closeButton);
    QString title, text;
    QStringList seenButtons;
    int seenIcon = -1;
    bool seenCloseButton = false;
    User user([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            w->close();
            return;
        }
        title = box->windowTitle();
        text = box->text();
        seenButtons = buttonTexts(box);
        seenIcon = box->icon();
        seenCloseButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        if (press == 0) {
            QTest::keyClick(box, Qt::Key_Escape);
            if (box->isVisible() && box->button(QMessageBox::Yes)) {
                box->button(QMessageBox::Yes)->click();
            }
        } else {
            box->button(static_cast<QMessageBox::StandardButton>(press))->click();
        }
    });
    QtDialogs dialogs;
    QCOMPARE(dialogs.messageBox(QStringLiteral("Ughh sel off page?!"), buttonsAndIcon, kAppTitle),
             answer);
    QCOMPARE(user.leftOpen, 0);
    QCOMPARE(title, kAppTitle);
    QCOMPARE(text, QStringLiteral("Ughh sel off page?!"));
    QCOMPARE(seenButtons, buttons);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seenCloseButton, closeButton);
}

void TestQtDialogs::inputBoxGivesTextOrEmpty_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ok") << true << "1FF";
    QTest::newRow("cancel after typing") << false << "";
}

// What a label shows: with a buddy, "&x" marks a shortcut and "&&" is one "&".
static QString shownText(const QLabel* label) {
    if (!label->buddy()) {
        return label->text();
    }
    QString shown;
    const QString t = label->text();
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('&') && i + 1 < t.size()) {
            ++i;
        }
        shown += t[i];
    }
    return shown;
}

void TestQtDialogs::inputBoxGivesTextOrEmpty() {
    QFETCH(bool, accept);
    QFETCH(QString, expected);
    const QString asked = QStringLiteral("Enter Hex Offset, stepped to &H200 boundry");
    QStringList shown;
    User user([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            shown << shownText(label);
        }
        dialog->setTextValue(QStringLiteral("1FF"));
        accept ? dialog->accept() : dialog->reject();
    });
    QtDialogs dialogs;
    QCOMPARE(dialogs.inputBox(asked, kAppTitle), expected);
    // The prompt reads as given: its "&" is not taken for a shortcut marker.
    QVERIFY2(shown.contains(asked), qPrintable(shown.join(QLatin1Char('|'))));
    QCOMPARE(user.leftOpen, 0);
}

// A file name byte that is not UTF-8 travels as a lone surrogate: the boxes show it
// as U+FFFD. Message texts are plain text, whatever a file name in them looks like,
// and a CR-LF pair in them is one line break.
void TestQtDialogs::textsShowReadablyAndPlain() {
    const QString name = QStringLiteral("/tmp/caf") + QChar(0xDCE9) + QStringLiteral("<b>.bin");
    const QString readable = QStringLiteral("/tmp/caf") + QChar(0xFFFD) + QStringLiteral("<b>.bin");
    QtDialogs dialogs;
    for (const int buttons : {kOkOnly + kIconExclamation, kYesNo + kIconInformation}) {
        QString text;
        QString title;
        int format = -1;
        User user([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) {
                w->close();
                return;
            }
            text = box->text();
            title = box->windowTitle();
            format = box->textFormat();
            box->buttons().first()->click();
        });
        dialogs.messageBox(QStringLiteral("Could not save \"") + name +
                               QStringLiteral("\".\r\n\r\nYour changes"),
                           buttons, name);
        QCOMPARE(user.leftOpen, 0);
        QCOMPARE(text, QStringLiteral("Could not save \"") + readable +
                           QStringLiteral("\".\n\nYour changes"));
        QCOMPARE(title, readable);
        QCOMPARE(format, int(Qt::PlainText));
    }
    QStringList labels;
    User user([&](QWidget* w) {
        for (const QLabel* label : w->findChildren<QLabel*>()) {
            labels << shownText(label);
        }
        qobject_cast<QDialog*>(w)->reject();
    });
    dialogs.inputBox(name, kAppTitle);
    QVERIFY2(labels.contains(readable), qPrintable(labels.join(QLatin1Char('|'))));
}

// A name typed without an extension gets the default one, whichever filter is
// in use; the filter chosen is reported 1-based; the combo box shows the
// descriptions as given.
void TestQtDialogs::saveDialogAddsExtensionAndReportsFilter() {
    QTemporaryDir dir;
    QStringList shownFilters;
    QString title, startFilter, shownDir;
    User user([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        title = dialog->windowTitle();
        shownDir = dialog->directory().absolutePath();
        if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < combo->count(); ++i) {
                shownFilters << combo->itemText(i);
            }
            startFilter = combo->currentText();
        }
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        typeName(dialog, QStringLiteral("out"));
        static_cast<QDialog*>(dialog)->accept(); // as the Save or Open button does
    });
    QtDialogs dialogs;
    const FileDialogAnswer answer = dialogs.saveFileDialog(saveRequest(dir.path()));
    QCOMPARE(user.leftOpen, 0);
    QCOMPARE(title, QStringLiteral("Save File As"));
    QCOMPARE(shownDir, QDir(dir.path()).absolutePath());
    QCOMPARE(shownFilters, (QStringList{QStringLiteral("All Files (*.*)"),
                                        QStringLiteral("Text Files (*.txt)")}));
    QCOMPARE(startFilter, QStringLiteral("All Files (*.*)"));
    QVERIFY(answer.chosen);
    QCOMPARE(answer.path, QDir(dir.path()).absoluteFilePath(QStringLiteral("out.bin")));
    QCOMPARE(answer.filterIndex, 2);
}

// Asking before an existing file is replaced is the file dialog control's job:
// the save dialog itself must not ask as well.
void TestQtDialogs::saveDialogDoesNotAskBeforeReplacing() {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.bin"));
    QFile f(existing);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    User user([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        typeName(dialog, existing);
        static_cast<QDialog*>(dialog)->accept(); // as the Save or Open button does
    });
    QtDialogs dialogs;
    FileDialogRequest request = saveRequest(dir.path());
    request.filterIndex = 2;
    const FileDialogAnswer answer = dialogs.saveFileDialog(request);
    QCOMPARE(user.leftOpen, 0);
    QVERIFY(answer.chosen);
    QCOMPARE(answer.path, existing);
    QCOMPARE(answer.filterIndex, 2);
}

// "*.*" would hide names without a dot in Qt; the dialog lists them, and opens one
// also when the request carries a default extension (the file dialog control keeps
// the save dialog's for a later open dialog), which only a new name would get.
void TestQtDialogs::openDialogShowsNamesWithoutDot() {
    QTemporaryDir dir;
    for (const QString& name : {QStringLiteral("README"), QStringLiteral("data.bin")}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QStringList listed;
    User user([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        // The folder is read in the background.
        (void)QTest::qWaitFor([&] { return listedNames(dialog, dir.path()).size() >= 2; }, 3000);
        listed = listedNames(dialog, dir.path());
        typeName(dialog, QStringLiteral("README"));
        static_cast<QDialog*>(dialog)->accept(); // as the Open button does
    });
    QtDialogs dialogs;
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.initialDir = dir.path();
    request.defaultExt = QStringLiteral("bin");
    request.filters = {{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
    const FileDialogAnswer answer = dialogs.openFileDialog(request);
    QCOMPARE(user.leftOpen, 0);
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("README"), QStringLiteral("data.bin")}));
    QVERIFY(answer.chosen);
    QCOMPARE(answer.path, dir.filePath(QStringLiteral("README")));
    QCOMPARE(answer.filterIndex, 1);
}

void TestQtDialogs::dialogsBelongToTheActiveWindow() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QList<QWidget*> owners;
    auto closeNoting = [&](QWidget* w) {
        owners << w->parentWidget();
        w->close();
    };
    QtDialogs dialogs;
    {
        User user(closeNoting);
        dialogs.messageBox(QStringLiteral("x"), kOkOnly, kAppTitle);
    }
    {
        User user(closeNoting);
        dialogs.saveFileDialog(FileDialogRequest{});
    }
    QCOMPARE(owners, (QList<QWidget*>{&window, &window}));
}

void TestQtDialogs::cancelChoosesNothing() {
    QTemporaryDir dir;
    User user([](QWidget* w) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            typeName(dialog, QStringLiteral("typed.bin"));
            dialog->reject();
        } else {
            w->close();
        }
    });
    QtDialogs dialogs;
    const FileDialogAnswer answer = dialogs.saveFileDialog(saveRequest(dir.path()));
    QVERIFY(!answer.chosen);
    QVERIFY(answer.path.isEmpty());
}

QTEST_MAIN(TestQtDialogs)
#include "test_qt_dialogs.moc"
