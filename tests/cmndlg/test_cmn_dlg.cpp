// SPDX-License-Identifier: MIT
// The file dialog control: what it asks the dialogs for and what it hands back.
#include "cmn_dlg.h"
#include "qt_files.h"
#include "scripted_dialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace bl;
using bl::test::ScriptedDialogs;

namespace {

// An accepted answer. The filter index counts from 1, so 2 means the second filter of the set.
FileDialogAnswer chosen(const QString& path, int filterIndex = 1) {
    return FileDialogAnswer{true, path, filterIndex};
}

// The last filter of sets 0 to 3 and the only one of set 4; set 5 has none.
const FileFilter kAll{"All Files (*.*)", "*.*"};
const QString kQuestion =
    QStringLiteral("File Already Exists\r\n\r\nAre you sure you wish to overwrite existing file?");

} // namespace

// Each test builds its own ScriptedDialogs and CmnDlg, because the control carries its filter
// index and default extension from one call to the next and would pass them on to another test.
// Only the folder, the existing file and the file access are shared. The dialogs are declared
// before the control that is built on them, so they outlive it.
class TestCmnDlg : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString existing_; // a file that is there
    QtFiles files_;

private slots:
    void initTestCase();
    void filterSets_data();
    void filterSets();
    void showSaveDefaults();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void noQuestion_data();
    void noQuestion();
    void cancelGivesEmptyText();
    void answerTrimmedOfSpaces();
    void filterIndexCarriesOver();
    void defaultExtCarriesFromSaveToOpen();
    void keepsItsSize();
};

// Runs once before the other tests. The file has to be really on disk, since the control looks
// names up through QtFiles; if it cannot be opened, QtTest skips the tests that follow.
void TestCmnDlg::initTestCase() {
    existing_ = dir_.filePath("there.bin");
    QFile f(existing_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Each set both as stored and as handed to the dialog, and the extension that goes with it.
void TestCmnDlg::filterSets_data() {
    // `filt` is the number passed to the control and `slot` the place where its set is stored.
    // They differ only for numbers out of range: -1 and 6 both end up at 5, the set without
    // filters.
    QTest::addColumn<int>("filt");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<FileFilter>>("filters");
    QTest::addColumn<QString>("ext");

    // The stored text is a run of description and pattern, each ended by a NUL. QStringLiteral
    // takes its length from the literal and not from the first NUL, so the whole text is kept and
    // compared, its last NUL included.
    QTest::newRow("0 text") << 0 << 0
                            << QStringLiteral("Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0")
                            << std::vector<FileFilter>{{"Text Files (*.txt)", "*.txt"}, kAll}
                            << "txt";
    QTest::newRow("1 html") << 1 << 1
                            << QStringLiteral("Html Files (*.htm*)\0*.htm*\0All Files (*.*)\0*.*\0")
                            << std::vector<FileFilter>{{"Html Files (*.htm*)", "*.htm*"}, kAll}
                            << "html";
    QTest::newRow("2 exe") << 2 << 2
                           << QStringLiteral("Exe Files (*.exe)\0*.exe\0All Files (*.*)\0*.*\0")
                           << std::vector<FileFilter>{{"Exe Files (*.exe)", "*.exe"}, kAll}
                           << "exe";
    QTest::newRow("3 zip") << 3 << 3
                           << QStringLiteral("Zip Files (*.zip)\0*.zip\0All Files (*.*)\0*.*\0")
                           << std::vector<FileFilter>{{"Zip Files (*.zip)", "*.zip"}, kAll}
                           << "zip";
    QTest::newRow("4 all") << 4 << 4 << QStringLiteral("All Files (*.*)\0*.*\0")
                           << std::vector<FileFilter>{kAll} << "bin";
    QTest::newRow("5 none") << 5 << 5 << QString() << std::vector<FileFilter>{} << QString();
    QTest::newRow("-1 as 5") << -1 << 5 << QString() << std::vector<FileFilter>{} << QString();
    QTest::newRow("6 as 5") << 6 << 5 << QString() << std::vector<FileFilter>{} << QString();
}

void TestCmnDlg::filterSets() {
    QFETCH(int, filt);
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(std::vector<FileFilter>, filters);
    QFETCH(QString, ext);

    ScriptedDialogs dialogs;
    CmnDlg dlg(dialogs, files_);
    QCOMPARE(dlg.FilterSets()[std::size_t(slot)].text, text);
    QVERIFY(dlg.FilterSets()[std::size_t(slot)].filters == filters);
    QCOMPARE(dlg.DefaultExts()[std::size_t(slot)], ext);

    // No answers are queued in this test, so both dialogs count as cancelled and give empty text.
    // The requests they received are logged all the same, and those are checked next.
    QCOMPARE(dlg.ShowSave(dir_.path(), filt, "t"), QString());
    QCOMPARE(dlg.ShowOpen(dir_.path(), filt, "t"), QString());
    const auto saves = dialogs.saveRequests();
    const auto opens = dialogs.openRequests();
    QCOMPARE(saves.size(), 1u);
    QCOMPARE(opens.size(), 1u);
    QVERIFY(saves[0].filters == filters);
    QVERIFY(opens[0].filters == filters);
    // Checked for the save only: ShowOpen sets no extension of its own but passes on the one left
    // by the last save, which defaultExtCarriesFromSaveToOpen() covers.
    QCOMPARE(saves[0].defaultExt, ext);
    // The record is reused by each call, so this is the filter text left by ShowOpen, the later of
    // the two.
    QCOMPARE(dlg.record().lpstrFilter, text);
}

void TestCmnDlg::showSaveDefaults() {
    ScriptedDialogs dialogs;
    CmnDlg dlg(dialogs, files_);
    const QString chosenPath = dir_.filePath("new.bin");
    dialogs.answerSaveDialogs({chosen(chosenPath)});

    // new.bin is never created, so the path comes back at once, with no overwrite question
    // between.
    QCOMPARE(dlg.ShowSave("/opt/byteloom", 4, "Save File As"), chosenPath);
    QCOMPARE(dialogs.saveRequests().size(), 1u);
    const FileDialogRequest r = dialogs.saveRequests()[0];
    QCOMPARE(r.title, "Save File As");
    QCOMPARE(r.initialDir, "/opt/byteloom");
    QCOMPARE(r.initialName, QString());
    QVERIFY(r.filters == std::vector<FileFilter>{kAll});
    QCOMPARE(r.filterIndex, 1);
    QCOMPARE(r.defaultExt, "bin");
    QVERIFY(dialogs.openRequests().empty());

    // Left out, filt is 4 and the title empty.
    dlg.ShowSave("/opt/byteloom");
    // No answer is left for this second call, but its request is logged. at() throws if it is not
    // there, where [] would read past the end.
    const FileDialogRequest again = dialogs.saveRequests().at(1);
    QVERIFY(again.filters == std::vector<FileFilter>{kAll});
    QCOMPARE(again.defaultExt, "bin");
    QCOMPARE(again.title, QString());
}

void TestCmnDlg::overwriteQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("returnsPath");
    QTest::newRow("yes") << kAnswerYes << true;
    QTest::newRow("no") << kAnswerNo << false;
}

void TestCmnDlg::overwriteQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, returnsPath);

    ScriptedDialogs dialogs;
    CmnDlg dlg(dialogs, files_);
    dialogs.answerSaveDialogs({chosen(existing_)});
    dialogs.answerMessages({answer});

    // After No the caller gets the same empty text as after a cancelled dialog, so it cannot tell
    // the two apart and needs one check for both.
    QCOMPARE(dlg.ShowSave(dir_.path(), 4, "Save File As"), returnsPath ? existing_ : QString());
    QCOMPARE(dialogs.messages(), QStringList{kQuestion});
    QCOMPARE(dialogs.titleOf(0), "Confirm Overwrite");
    QCOMPARE(dialogs.buttonsOf(0), 52);
    // Asked once the dialog had closed; the dialog is not shown again.
    QCOMPARE(dialogs.calls().size(), 2u);
    QVERIFY(dialogs.calls()[0].kind == ScriptedDialogs::Kind::Save);
}

// A path comes back as chosen, without a question.
void TestCmnDlg::noQuestion_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("open");
    // noQuestion() replaces <existing> and <dir> with the real paths. `confirm` is passed to
    // ShowSave() only, so it has no effect in the ShowOpen row.
    QTest::newRow("existing, ConfirmOvewrite false") << "<existing>" << false << false;
    QTest::newRow("new name") << "<dir>/new name.bin" << true << false;
    // The folder exists, yet it is no file that could be overwritten, so it must not bring the
    // question.
    QTest::newRow("folder") << "<dir>" << true << false;
    QTest::newRow("ShowOpen on an existing file") << "<existing>" << true << true;
}

void TestCmnDlg::noQuestion() {
    QFETCH(QString, path);
    QFETCH(bool, confirm);
    QFETCH(bool, open);
    path.replace("<existing>", existing_).replace("<dir>", dir_.path());

    ScriptedDialogs dialogs;
    CmnDlg dlg(dialogs, files_);
    if (open) {
        dialogs.answerOpenDialogs({chosen(path)});
    } else {
        dialogs.answerSaveDialogs({chosen(path)});
    }
    // No is queued on purpose: if a question did come up, ShowSave() would return empty text and
    // the path check would fail too.
    dialogs.answerMessages({kAnswerNo});
    const QString r =
        open ? dlg.ShowOpen(dir_.path(), 4, "t") : dlg.ShowSave(dir_.path(), 4, "t", confirm);
    QCOMPARE(r, path);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestCmnDlg::cancelGivesEmptyText() {
    ScriptedDialogs dialogs;
    CmnDlg dlg(dialogs, files_);
    // A cancelled dialog may still carry a path; it is not used, nor asked about.
    dialogs.answerSaveDialogs({FileDialogAnswer{false, existing_, 1}});
    dialogs.answerOpenDialogs({FileDialogAnswer{false, existing_, 1}});
    // With Yes waiting, a control that wrongly used the path of a cancelled save would hand it
    // back, and the check for empty text would catch it.
    dialogs.answerMessages({kAnswerYes});

    QCOMPARE(dlg.ShowSave(dir_.path()), QString());
    QCOMPARE(dlg.ShowOpen(dir_.path()), QString());
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(dialogs.saveRequests().size(), 1u);
    QCOMPARE(dialogs.openRequests().size(), 1u);
}

void TestCmnDlg::answerTrimmedOfSpaces() {
    ScriptedDialogs dialogs;
    CmnDlg dlg(dialogs, files_);
    dialogs.answerSaveDialogs({chosen("   " + existing_ + "    ")});
    dialogs.answerMessages({kAnswerYes});
    // The trimmed name is the one looked up: it exists, so the question comes.
    QCOMPARE(dlg.ShowSave(dir_.path()), existing_);
    QCOMPARE(dialogs.messages().size(), 1);

    // Only the spaces at both ends go. The blank and the tab inside the name belong to it and must
    // survive.
    dialogs.answerOpenDialogs({chosen(" /tmp/a b \t.bin ")});
    QCOMPARE(dlg.ShowOpen(dir_.path()), "/tmp/a b \t.bin");
}

// The control keeps the index of the filter last picked and starts the next dialog there, across
// Save and Open and across sets. Here 2 is picked in set 0, set 1 opens on 2 and is cancelled, and
// the next save still starts on 2 until its answer makes it 1. Later 2 is picked in set 3, but set
// 4 has one filter, so it starts on 1.
void TestCmnDlg::filterIndexCarriesOver() {
    ScriptedDialogs dialogs;
    CmnDlg dlg(dialogs, files_);
    const QString path = dir_.filePath("a.txt");

    dialogs.answerSaveDialogs({chosen(path, 2)}); // "All Files" picked in set 0
    QCOMPARE(dlg.ShowSave(dir_.path(), 0, "t"), path);
    QCOMPARE(dlg.record().nFilterIndex, 2);

    dlg.ShowOpen(dir_.path(), 1, "t"); // cancelled
    QCOMPARE(dialogs.openRequests().back().filterIndex, 2);

    // A cancelled dialog reports nothing back, so the next still starts there.
    dialogs.answerSaveDialogs({chosen(path, 1)});
    dlg.ShowSave(dir_.path(), 0, "t");
    // The request holds the index the dialog started with; the record, checked next, holds the one
    // the answer brought back.
    QCOMPARE(dialogs.saveRequests().back().filterIndex, 2);
    QCOMPARE(dlg.record().nFilterIndex, 1);

    // A set with fewer filters starts on its first.
    dialogs.answerSaveDialogs({chosen(path, 2)});
    dlg.ShowSave(dir_.path(), 3, "t");
    dlg.ShowSave(dir_.path(), 4, "t"); // cancelled
    QCOMPARE(dialogs.saveRequests().back().filterIndex, 1);
}

// On a new control ShowOpen passes no extension, whatever its set. After a save with set 1 the
// same call passes "html", although its own filter is *.txt: the filters follow the current call,
// the extension the last save.
void TestCmnDlg::defaultExtCarriesFromSaveToOpen() {
    ScriptedDialogs dialogs;
    CmnDlg dlg(dialogs, files_);
    dlg.ShowOpen(dir_.path(), 0, "t");
    QCOMPARE(dialogs.openRequests().back().defaultExt, QString());

    dlg.ShowSave(dir_.path(), 1, "t");
    dlg.ShowOpen(dir_.path(), 0, "t");
    QCOMPARE(dialogs.openRequests().back().defaultExt, "html");
    QCOMPARE(dialogs.openRequests().back().filters.front().pattern, "*.txt");
}

void TestCmnDlg::keepsItsSize() {
    ScriptedDialogs dialogs;
    CmnDlg dlg(dialogs, files_);
    QCOMPARE(dlg.width(), 325);
    QCOMPARE(dlg.height(), 285);
    // One side is far too large and the other far too small, so growing and shrinking are both
    // tried, and neither may change the size.
    dlg.resize(3000, 40);
    QCOMPARE(dlg.width(), 325);
    QCOMPARE(dlg.height(), 285);
}

// A core application without a GUI is enough, as the dialogs are scripted and no window is opened.
QTEST_GUILESS_MAIN(TestCmnDlg)
#include "test_cmn_dlg.moc"
