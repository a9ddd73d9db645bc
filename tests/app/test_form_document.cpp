// SPDX-License-Identifier: MIT
// Start-up, loading, dropping, saving, closing and the popup menu's commands of
// the real form.
#include "form_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

using bl::test::FormFixture;
using bl::test::UserStep;

class FormDocument : public QObject {
    Q_OBJECT
private slots:
    void startsOnTheStartupScreen();
    void pageModel_data();
    void pageModel();
    void commandLine_data();
    void commandLine();
    void dropOpensTheFirstExistingFile();
    void badFilesAreRefusedAndTheDocumentKept_data();
    void badFilesAreRefusedAndTheDocumentKept();
    void loadingResetsPageAndSelection();
    void saveChangesWritesAndClearsMarks();
    void saveChangesWithoutEditsWritesTheDocument();
    void saveAsCancelKeepsEverything();
    void saveAsOntoLongerFileTruncates();
    void saveAsNewNameBecomesTheDocument();
    void overwriteQuestionNo();
    void failedSaveKeepsTheEditsUnsaved();
    void unsavedQuestionOnClose_data();
    void unsavedQuestionOnClose();
    void unsavedQuestionOnLoad();
    void failedSaveAtQuestionOffersSaveAs_data();
    void failedSaveAtQuestionOffersSaveAs();
    void jumpTo_data();
    void jumpTo();
    void jumpToShownPageLeavesItAlone();
};

namespace {
const QString kQuestion = bl::kMsgUnsavedChanges;

// Edits byte `offset` of page 0 to `digits` through the real editor.
void edit(FormFixture& f, int offset, const QString& digits) {
    f.clickByte(offset);
    FormFixture::type(digits);
}

// Where Save As opens here: in the program's folder, the build's, which its user may write,
// but never for root, who gets the edited file's folder (home once that is gone).
QString saveAsFolder(const FormFixture& f, const QString& file) {
    if (::geteuid() != 0) {
        return f.host.programFolder();
    }
    const QFileInfo folder(QFileInfo(file).absolutePath());
    return folder.isDir() ? folder.filePath() : f.host.homeFolder();
}
} // namespace

void FormDocument::startsOnTheStartupScreen() {
    FormFixture f;
    QCOMPARE(f.host.caption(), QStringLiteral("Byteloom"));
    QVERIFY(!f.scrollBar()->isVisible());
    QCOMPARE(f.st().SelectedOffset, -1);
    QVERIFY(f.st().LoadedFile.isEmpty());
    // The start-up text is printed in blue over the picture: the 20-point title in the
    // top lines, the 12-point body further down, nothing in the bottom lines.
    const QImage img = f.host.surfaceImage().convertToFormat(QImage::Format_RGB32);
    const auto bluePixels = [&img](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                n += (qBlue(p) > 200 && qRed(p) < 80 && qGreen(p) < 80) ? 1 : 0;
            }
        }
        return n;
    };
    QVERIFY(bluePixels(0, 30) > 200);    // "Quimbys Byteloom v.1"
    QVERIFY(bluePixels(150, 200) > 200); // "Drop File here to edit" and the note
    QCOMPARE(bluePixels(370, 384), 0);
}

void FormDocument::pageModel_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("maximum");
    for (auto [len, max] : {std::pair{1, 0},
                            {511, 0},
                            {512, 0},
                            {513, 1},
                            {767, 1},
                            {768, 1},
                            {1000, 1},
                            {1024, 1}}) {
        QTest::addRow("%d bytes", len) << len << max;
    }
}

void FormDocument::pageModel() {
    QFETCH(int, length);
    QFETCH(int, maximum);
    FormFixture f;
    const QString p = f.load(FormFixture::counting(length));
    QCOMPARE(f.host.caption(), QStringLiteral("Editing ") + p);
    QCOMPARE(f.scrollBar()->maximum(), maximum);
    QCOMPARE(f.scrollBar()->value(), 0);
    QVERIFY(f.scrollBar()->isVisible());
    QCOMPARE(f.changeLists(), std::vector<QString>(static_cast<size_t>(maximum + 1)));
    f.scrollBar()->setValue(maximum);
    // The last byte of the file can be selected; the cell after it cannot.
    const int lastOnPage = (length - 1) % 512;
    f.clickByte(lastOnPage);
    QCOMPARE(f.st().SelectedOffset, length - 1);
    if (lastOnPage < 511) {
        f.clickByte(lastOnPage + 1);
        QCOMPARE(f.st().SelectedOffset, -1);
    }
}

void FormDocument::commandLine_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("commandLine"); // %1 is the folder
    QTest::addColumn<bool>("opens");
    QTest::newRow("blanks, no quotes") << "a b c.bin"
                                       << "%1/a b c.bin" << true;
    QTest::newRow("blanks, quoted") << "a b c.bin"
                                    << "\"%1/a b c.bin\"" << true;
    QTest::newRow("quotes anywhere") << "x.bin"
                                     << "%1/\"x\".bin" << true;
    QTest::newRow("two paths are one") << "x.bin"
                                       << "%1/x.bin %1/x.bin" << false;
    QTest::newRow("missing file") << "x.bin"
                                  << "%1/nothing.bin" << false;
    QTest::newRow("a folder") << "x.bin"
                              << "%1" << false;
}

void FormDocument::commandLine() {
    QFETCH(QString, fileName);
    QFETCH(QString, commandLine);
    QFETCH(bool, opens);
    FormFixture f;
    const QString p = f.writeFile(fileName, "hello");
    f.form->Form_Load(commandLine.arg(f.dir.path()));
    QCOMPARE(f.st().LoadedFile, opens ? p : QString());
    QCOMPARE(f.host.caption(), opens ? QStringLiteral("Editing ") + p : QStringLiteral("Byteloom"));
    QVERIFY(f.dialogs.messages().isEmpty());
}

void FormDocument::dropOpensTheFirstExistingFile() {
    FormFixture f;
    const QString a = f.writeFile("a.bin", "AAAA");
    const QString b = f.writeFile("b.bin", "BBBB");
    f.host.picDisp().dropped({f.dir.path()}); // a folder
    f.host.picDisp().dropped({});             // a drop without files
    f.host.picDisp().dropped({f.path("gone.bin"), a});
    QVERIFY(f.st().LoadedFile.isEmpty());
    f.host.picDisp().dropped({b, a, f.path("c.bin")});
    QCOMPARE(f.st().LoadedFile, b);
    QCOMPARE(f.memory(), QByteArray("BBBB"));
}

void FormDocument::badFilesAreRefusedAndTheDocumentKept_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << 0 << "empty";
    QTest::newRow("one byte too large") << 16777217 << "16";
}

void FormDocument::badFilesAreRefusedAndTheDocumentKept() {
    QFETCH(int, size);
    QFETCH(QString, reason);
    FormFixture f;
    const QString good = f.load(FormFixture::counting(2000));
    f.scrollBar()->setValue(2);
    f.clickByte(3);
    FormFixture::type(QStringLiteral("ff"));
    const QString bad = f.writeFile("bad.bin", QByteArray(size, 'x'));
    f.dialogs.answerMessages({bl::kAnswerNo}); // the unsaved-changes question
    f.form->loadfile(bad);
    // The refusal names the file and why.
    QCOMPARE(f.dialogs.messages().size(), 2);
    QCOMPARE(f.dialogs.messages()[0], kQuestion);
    QVERIFY(f.dialogs.messages()[1].contains(bad));
    QVERIFY2(f.dialogs.messages()[1].contains(reason, Qt::CaseInsensitive),
             qPrintable(f.dialogs.messages()[1]));
    // The open document is exactly as it was.
    QCOMPARE(f.st().LoadedFile, good);
    QCOMPARE(f.host.caption(), QStringLiteral("Editing ") + good);
    QCOMPARE(f.st().FileBytes.size(), size_t{2000});
    QCOMPARE(static_cast<unsigned char>(f.memory()[1024 + 3]), 0xFF);
    QVERIFY(f.st().FileChanged);
    QCOMPARE(f.scrollBar()->value(), 2);
    QCOMPARE(f.changes(2), QStringLiteral("1027,"));
}

void FormDocument::loadingResetsPageAndSelection() {
    FormFixture f;
    f.load(FormFixture::counting(6 * 512), "first.bin");
    f.scrollBar()->setValue(5);
    f.clickByte(40);
    const QString second = f.load(QByteArray(3000, '\x11'), "second.bin");
    QCOMPARE(f.st().LoadedFile, second);
    QCOMPARE(f.scrollBar()->value(), 0);
    QCOMPARE(f.scrollBar()->maximum(), 5);
    QCOMPARE(f.st().SelectedOffset, -1);
    QVERIFY(!f.hexEditor()->isVisible());
    QVERIFY(f.looksPlain(40));
    // A click right after the load selects the clicked byte only.
    f.clickByte(41);
    QCOMPARE(f.st().SelectedOffset, 41);
    QVERIFY(f.looksPlain(40));
}

void FormDocument::saveChangesWritesAndClearsMarks() {
    FormFixture f;
    const QByteArray original = FormFixture::counting(4 * 512);
    const QString p = f.load(original);
    // Saving right after loading writes the same bytes and asks nothing.
    f.form->mnuOption_Click(0);
    QCOMPARE(FormFixture::readFile(p), original);
    QVERIFY(f.dialogs.calls().empty());

    f.scrollBar()->setValue(3);
    f.clickByte(9);
    FormFixture::type(QStringLiteral("5a"));
    f.form->mnuOption_Click(0);
    QByteArray expected = original;
    expected[3 * 512 + 9] = 0x5A;
    QCOMPARE(FormFixture::readFile(p), expected);
    QVERIFY(!f.st().FileChanged);
    QCOMPARE(f.scrollBar()->value(), 3);
    QVERIFY(f.looksPlain(9));
    QVERIFY(!f.hexEditor()->isVisible());
    for (const QString& list : f.changeLists()) {
        QVERIFY(list.isEmpty());
    }
    // A byte edited afterwards is highlighted again.
    f.clickByte(12);
    FormFixture::type(QStringLiteral("00"));
    QVERIFY(f.looksHighlighted(12));
    QVERIFY(f.looksPlain(9));
}

// Save Changes writes the file even when nothing was edited: it is written again, byte
// for byte the same, without a box; and the document's bytes go back over what someone
// else put in the file meanwhile once the user agrees to replace it.
void FormDocument::saveChangesWithoutEditsWritesTheDocument() {
    FormFixture f;
    const QByteArray original = FormFixture::counting(1500);
    const QString p = f.load(original);
    struct stat before {};
    QVERIFY(::stat(QFile::encodeName(p).constData(), &before) == 0);
    f.menu.answers = {0};
    f.clickByte(20, false, Qt::RightButton); // the real menu path
    struct stat after {};
    QVERIFY(::stat(QFile::encodeName(p).constData(), &after) == 0);
    QVERIFY(after.st_ino != before.st_ino); // a new copy took the file's place
    QCOMPARE(FormFixture::readFile(p), original);
    QVERIFY(f.dialogs.calls().empty());

    f.writeFile("data.bin", QByteArray(3000, 'x')); // changed behind the editor's back
    f.dialogs.answerMessages({bl::kAnswerYes});
    f.menu.answers = {0};
    f.clickByte(20, false, Qt::RightButton);
    QCOMPARE(f.dialogs.messages(),
             QStringList{QStringLiteral("\"") + p +
                         QStringLiteral("\" has been changed on disk by another program since it "
                                        "was loaded or saved here.\r\nReplace it with the bytes "
                                        "shown here?")});
    QCOMPARE(FormFixture::readFile(p), original);
    QVERIFY(!f.st().FileChanged);
    QCOMPARE(f.st().LoadedFile, p);
}

void FormDocument::saveAsCancelKeepsEverything() {
    FormFixture f;
    const QString p = f.load(FormFixture::counting(600));
    edit(f, 2, QStringLiteral("99"));
    f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{}}); // cancel
    f.form->mnuOption_Click(1);
    QVERIFY(f.st().FileChanged);
    QCOMPARE(f.st().LoadedFile, p);
    QCOMPARE(f.changes(0), QStringLiteral("2,"));
    QVERIFY(f.looksHighlighted(2));
    QCOMPARE(FormFixture::readFile(p), FormFixture::counting(600));
    // The save dialog was asked for with the editor's settings.
    const bl::FileDialogRequest r = f.dialogs.saveRequests().at(0);
    QCOMPARE(r.title, QStringLiteral("Save File As"));
    QCOMPARE(r.defaultExt, QStringLiteral("bin"));
    QCOMPARE(r.filters.size(), size_t{1});
    QCOMPARE(r.filters[0].description, QStringLiteral("All Files (*.*)"));
    QCOMPARE(r.initialDir, saveAsFolder(f, p));
    // Closing still asks.
    f.dialogs.answerMessages({bl::kAnswerNo});
    f.form->Form_Unload();
    QCOMPARE(f.dialogs.messages().last(), kQuestion);
}

void FormDocument::saveAsOntoLongerFileTruncates() {
    FormFixture f;
    const QByteArray doc = FormFixture::counting(700);
    f.load(doc);
    const QString existing = f.writeFile("big.bin", QByteArray(10000, '\x55'));
    f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{true, existing, 1}});
    f.dialogs.answerMessages({bl::kAnswerYes}); // overwrite
    f.form->mnuOption_Click(1);
    QCOMPARE(FormFixture::readFile(existing), doc);
    QCOMPARE(f.st().LoadedFile, existing);
    QVERIFY(f.dialogs.messages().at(0).startsWith(QStringLiteral("File Already Exists")));
}

void FormDocument::saveAsNewNameBecomesTheDocument() {
    FormFixture f;
    const QString first = f.load(FormFixture::counting(600));
    edit(f, 0, QStringLiteral("ab"));
    const QString second = f.path("copy.bin");
    f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{true, second, 1}});
    f.form->mnuOption_Click(1);
    QCOMPARE(f.host.caption(), QStringLiteral("Editing ") + second);
    QVERIFY(f.dialogs.messages().isEmpty()); // a new name: no overwrite question
    QCOMPARE(FormFixture::readFile(first), FormFixture::counting(600));
    edit(f, 1, QStringLiteral("cd"));
    f.form->mnuOption_Click(0);
    QByteArray expected = FormFixture::counting(600);
    expected[0] = '\xAB';
    expected[1] = '\xCD';
    QCOMPARE(FormFixture::readFile(second), expected);
    QCOMPARE(FormFixture::readFile(first), FormFixture::counting(600));
}

void FormDocument::overwriteQuestionNo() {
    FormFixture f;
    const QString p = f.load(FormFixture::counting(600));
    edit(f, 0, QStringLiteral("ab"));
    const QString other = f.writeFile("other.bin", "keep me");
    f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{true, other, 1}});
    f.dialogs.answerMessages({bl::kAnswerNo});
    f.form->mnuOption_Click(1);
    QCOMPARE(FormFixture::readFile(other), QByteArray("keep me"));
    QCOMPARE(f.st().LoadedFile, p);
    QVERIFY(f.st().FileChanged);
    QVERIFY(f.looksHighlighted(0));
}

void FormDocument::failedSaveKeepsTheEditsUnsaved() {
    FormFixture f;
    const QByteArray original = FormFixture::counting(600);
    const QString p = f.load(original);
    edit(f, 4, QStringLiteral("12"));
    bl::SaveFaults faults;
    faults.failCommit = true;
    f.files.setWriteFaults(faults);
    f.form->mnuOption_Click(0);
    QCOMPARE(f.dialogs.messages().size(), 1);
    QVERIFY(f.dialogs.messages()[0].contains(p));
    QCOMPARE(FormFixture::readFile(p), original);
    QVERIFY(f.st().FileChanged);
    QCOMPARE(f.changes(0), QStringLiteral("4,"));
    QVERIFY(f.looksHighlighted(4));

    // Save As to a folder that does not exist: the name does not change either.
    f.files.setWriteFaults({});
    f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{true, f.path("no/such/dir/x.bin"), 1}});
    f.form->mnuOption_Click(1);
    QCOMPARE(f.st().LoadedFile, p);
    QCOMPARE(f.host.caption(), QStringLiteral("Editing ") + p);
    QVERIFY(f.st().FileChanged);
}

void FormDocument::unsavedQuestionOnClose_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("no edits: no question") << false << 0 << false;
    QTest::newRow("yes saves") << true << bl::kAnswerYes << true;
    QTest::newRow("no discards") << true << bl::kAnswerNo << false;
}

void FormDocument::unsavedQuestionOnClose() {
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(bool, written);
    FormFixture f;
    const QByteArray original = FormFixture::counting(600);
    const QString p = f.load(original);
    if (edited) {
        edit(f, 7, QStringLiteral("77"));
        f.dialogs.answerMessages({answer});
    }
    f.host.close(); // the real close: the window raises unload
    QCOMPARE(f.dialogs.messages(), edited ? QStringList{kQuestion} : QStringList{});
    if (edited) {
        QCOMPARE(f.dialogs.buttonsOf(0), bl::kYesNo + bl::kIconInformation);
        QCOMPARE(f.dialogs.titleOf(0), QStringLiteral("Byteloom"));
    }
    QByteArray expected = original;
    if (written) {
        expected[7] = 0x77;
    }
    QCOMPARE(FormFixture::readFile(p), expected);
}

void FormDocument::unsavedQuestionOnLoad() {
    FormFixture f;
    const QString p = f.load(FormFixture::counting(600));
    edit(f, 3, QStringLiteral("33"));
    // Yes, and the same file again: it comes back with the edit.
    f.dialogs.answerMessages({bl::kAnswerYes});
    f.form->loadfile(p);
    QCOMPARE(f.dialogs.messages(), QStringList{kQuestion});
    QCOMPARE(static_cast<unsigned char>(f.memory()[3]), 0x33);
    QVERIFY(!f.st().FileChanged);
    QVERIFY(f.looksPlain(3));

    // No, then another file: the edit is gone and closing asks nothing.
    edit(f, 4, QStringLiteral("44"));
    const QString other = f.writeFile("other.bin", "xyz");
    f.dialogs.answerMessages({bl::kAnswerNo});
    f.form->loadfile(other);
    QCOMPARE(FormFixture::readFile(p)[4], FormFixture::counting(600)[4]);
    QCOMPARE(f.st().LoadedFile, other);
    f.form->Form_Unload();
    QCOMPARE(f.dialogs.messages().size(), 2);
}

// The save behind Yes cannot write the file (its folder is gone): the message says
// why, then Save As is offered. A file saved there ends the question; Cancel (or
// Escape, or No to replacing a file) asks the question again.
void FormDocument::failedSaveAtQuestionOffersSaveAs_data() {
    QTest::addColumn<bool>("atClose");   // else at the drop of another file
    QTest::addColumn<QString>("saveAs"); // "new", "cancel", "escape" or "taken"
    QTest::addColumn<bool>("savedAs");
    QTest::newRow("close, saved under a new name") << true << "new" << true;
    QTest::newRow("drop, saved under a new name") << false << "new" << true;
    QTest::newRow("close, Save As cancelled, then No") << true << "cancel" << false;
    QTest::newRow("drop, Save As left with Escape, then No") << false << "escape" << false;
    QTest::newRow("close, No to replacing a file, then No") << true << "taken" << false;
}

void FormDocument::failedSaveAtQuestionOffersSaveAs() {
    QFETCH(bool, atClose);
    QFETCH(QString, saveAs);
    QFETCH(bool, savedAs);
    FormFixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("gone")));
    const QString p = f.load(FormFixture::counting(600), QStringLiteral("gone/data.bin"));
    edit(f, 3, QStringLiteral("33"));
    QVERIFY(QDir(f.path(QStringLiteral("gone"))).removeRecursively());
    QByteArray edited = FormFixture::counting(600);
    edited[3] = 0x33;
    const QString other = f.writeFile("other.bin", "other");
    const QString taken = f.writeFile("taken.bin", "taken");
    const QString fresh = f.path(QStringLiteral("fresh.bin"));

    f.dialogs.playAtQuestions({UserStep::yes()});
    // Escape is OK at the notice that the file is gone and at the failure message.
    f.dialogs.playAtNotices({UserStep::escape(), UserStep::escape()});
    const QString gone =
        QStringLiteral("\"") + p +
        QStringLiteral("\" is no longer on disk: another program has moved or deleted it.\r\n"
                       "It will be written anew.");
    QStringList expected{kQuestion, gone, QString()}; // the failure message is checked below
    if (saveAs == QStringLiteral("new")) {
        f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{true, fresh, 1}});
    } else if (saveAs == QStringLiteral("taken")) {
        f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{true, taken, 1}});
        f.dialogs.answerMessages({bl::kAnswerNo}); // do not replace it
        expected << QStringLiteral("File Already Exists\r\n\r\nAre you sure you wish to overwrite "
                                   "existing file?");
    } else {
        f.dialogs.playAtSaveDialogs(
            {saveAs == QStringLiteral("escape") ? UserStep::escape() : UserStep::cancel()});
    }
    if (!savedAs) {
        // The question again; Escape does not answer it, No does.
        f.dialogs.playAtQuestions({UserStep::escape(), UserStep::no()});
        expected << kQuestion;
    }
    if (atClose) {
        f.host.close();
    } else {
        f.host.picDisp().dropped({other});
    }

    QStringList shown = f.dialogs.messages();
    QCOMPARE(shown.size(), expected.size());
    QVERIFY2(shown[2].startsWith(QStringLiteral("Could not save \"") + p + QStringLiteral("\": ")),
             qPrintable(shown[2]));
    QVERIFY(shown[2].endsWith(QStringLiteral(".\r\nYour changes have not been saved.")));
    shown[2].clear();
    QCOMPARE(shown, expected);
    QCOMPARE(f.dialogs.unscripted(), 0);
    // Save As was the popup's own: its folder, the filter set, the title.
    QCOMPARE(f.dialogs.saveRequests().size(), size_t{1});
    const bl::FileDialogRequest r = f.dialogs.saveRequests().front();
    QCOMPARE(r.title, QStringLiteral("Save File As"));
    QCOMPARE(r.initialDir, saveAsFolder(f, p));
    QCOMPARE(r.defaultExt, QStringLiteral("bin"));
    QCOMPARE(r.filters.size(), size_t{1});
    QCOMPARE(r.filters[0].description, QStringLiteral("All Files (*.*)"));

    QCOMPARE(FormFixture::readFile(fresh), savedAs ? edited : QByteArray());
    QCOMPARE(FormFixture::readFile(taken), QByteArray("taken"));
    QVERIFY(!QFileInfo::exists(p));
    // The load, or the close, went on.
    QCOMPARE(f.st().LoadedFile, atClose ? (savedAs ? fresh : p) : other);
    if (atClose && savedAs) {
        QCOMPARE(f.host.caption(), QStringLiteral("Editing ") + fresh);
        QVERIFY(!f.st().FileChanged);
    }
    if (!atClose) {
        QCOMPARE(f.memory(), QByteArray("other"));
    }
}

void FormDocument::jumpTo_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("page");
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("1FF") << "1FF" << 0;
    QTest::newRow("200") << "200" << 1;
    QTest::newRow("3e7") << "3e7" << 1;
    QTest::newRow("400: past the last page") << "400" << 1;
    QTest::newRow("FFFFFF") << "FFFFFF" << 1;
    QTest::newRow("empty or cancel") << "" << 0;
    QTest::newRow("xyz") << "xyz" << 0;
    QTest::newRow("FFFFFFFF is -1") << "FFFFFFFF" << 0;
    QTest::newRow("FFFFFE00 is -512") << "FFFFFE00" << 0;
    QTest::newRow("more than 32 bits") << "123456789" << 0;
}

void FormDocument::jumpTo() {
    QFETCH(QString, answer);
    QFETCH(int, page);
    FormFixture f;
    f.load(FormFixture::counting(1000));
    f.scrollBar()->setValue(page == 0 ? 1 : 0); // start on the other page
    f.dialogs.answerInputs({answer});
    f.form->mnuOption_Click(2);
    QCOMPARE(f.scrollBar()->value(), page);
    QCOMPARE(f.dialogs.prompts(), QStringList{bl::kPromptJumpTo});
    QCOMPARE(f.dialogs.calls().back().title, QStringLiteral("Byteloom"));
}

void FormDocument::jumpToShownPageLeavesItAlone() {
    FormFixture f;
    f.load(FormFixture::counting(1000));
    f.scrollBar()->setValue(1);
    edit(f, 4, QStringLiteral("44"));
    f.clickByte(5, false, Qt::LeftButton, Qt::ShiftModifier);
    f.dialogs.answerInputs({QStringLiteral("210")});
    f.menu.answers = {2};
    f.clickByte(20, false, Qt::RightButton); // the real menu path
    QCOMPARE(f.scrollBar()->value(), 1);
    QVERIFY(f.hexEditor()->isVisible());
    QCOMPARE(f.st().SelectedOffset, 512 + 5);
    QVERIFY(f.looksHighlighted(4));
    QVERIFY(f.looksHighlighted(5));
}

QTEST_MAIN(FormDocument)
#include "test_form_document.moc"
