// SPDX-License-Identifier: MIT
// Where the Save As dialog opens: the program's folder only while the user may write there
// (never for root), else the edited file's folder, else the home folder; from the popup
// menu, its key, and the Save As that follows a failed save.
#include "fake_form.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

namespace {

const QString kProgram = QStringLiteral("/program"); // FakeWindow's program folder
const QString kHome = QStringLiteral("/home/user");  // and its home folder
const QString kData = QStringLiteral("/data");       // the folder of kPath

// What a row makes of a folder before the dialog is asked for. ReadOnly leaves the folder in place
// and bars writing; Missing takes it away, for the file's folder by deleting the file.
enum class Folder { Writable, ReadOnly, Missing };
enum class Way { Popup, Key, AfterFailedSave };

} // namespace

// These stand outside the unnamed namespace because the macro specializes a Qt template at global
// scope; addColumn and QFETCH need the types declared to carry them through the table.
Q_DECLARE_METATYPE(Folder)
Q_DECLARE_METATYPE(Way)

class TestSaveAsFolder : public QObject {
    Q_OBJECT
private slots:
    void folder_data();
    void folder();
};

// The folder states are varied through the popup menu; the key and the failed save repeat a few of
// those rows, enough to show that they reach the same choice.
void TestSaveAsFolder::folder_data() {
    QTest::addColumn<Folder>("program");
    QTest::addColumn<Folder>("data");
    QTest::addColumn<bool>("root");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("expected");

    struct Row {
        const char* what;
        Folder program;
        Folder data;
        bool root;
        QString expected;
    };
    const Row rows[] = {
        {"a copy in a folder of the user's own", Folder::Writable, Folder::Writable, false,
         kProgram},
        {"a copy of the user's own, file in a read-only folder", Folder::Writable, Folder::ReadOnly,
         false, kProgram},
        {"installed: the file's folder", Folder::ReadOnly, Folder::Writable, false, kData},
        {"installed, file in a read-only folder: home", Folder::ReadOnly, Folder::ReadOnly, false,
         kHome},
        {"program folder gone: the file's folder", Folder::Missing, Folder::Writable, false, kData},
        {"file's folder gone too: home", Folder::Missing, Folder::Missing, false, kHome},
        {"root: never the program's folder", Folder::Writable, Folder::Writable, true, kData},
        {"root: a read-only folder is root's to write", Folder::ReadOnly, Folder::ReadOnly, true,
         kData},
        {"root, file's folder gone: home", Folder::Writable, Folder::Missing, true, kHome},
    };
    for (const Row& r : rows) {
        QTest::addRow("%s", r.what) << r.program << r.data << r.root << Way::Popup << r.expected;
    }
    QTest::newRow("Ctrl+Shift+S, installed")
        << Folder::ReadOnly << Folder::Writable << false << Way::Key << kData;
    QTest::newRow("after a failed save, installed")
        << Folder::ReadOnly << Folder::Writable << false << Way::AfterFailedSave << kData;
    QTest::newRow("after a failed save, a copy of the user's own")
        << Folder::Writable << Folder::Writable << false << Way::AfterFailedSave << kProgram;
}

void TestSaveAsFolder::folder() {
    QFETCH(Folder, program);
    QFETCH(Folder, data);
    QFETCH(bool, root);
    QFETCH(Way, way);
    QFETCH(QString, expected);

    FakeForm f(counting(700));
    // The program's folder and home are there; the file's folder is while the file is.
    if (program == Folder::Missing) {
        f.files.folders.erase(kProgram);
    }
    if (data == Folder::Missing) {
        f.files.otherDeletes(kPath);
    }
    // Rows for root mark folders read-only too: with both read-only and root set, the program's
    // folder is still refused and the file's folder still taken, so the row expects kData.
    for (const auto& [name, kind] : {std::pair{kProgram, program}, std::pair{kData, data}}) {
        if (kind == Folder::ReadOnly) {
            f.files.readOnlyFolders.insert(name);
        }
    }
    // Checks the set-up itself: if deleting the file left /data in place, the rows with a missing
    // folder would not test the fall back to home.
    QCOMPARE(f.files.kindOf(kData) == FileKind::Folder, data != Folder::Missing);
    f.files.root = root;
    // Queued before the dialog opens. Cancelling ends the command once the request is recorded,
    // and the request is what this test looks at.
    f.dialogs.answerSaveDialogs({FileDialogAnswer{}}); // Cancel
    switch (way) {
    case Way::Popup:
        f.saveAs();
        break;
    case Way::Key:
        f.key('S', kCtrlMask | kShiftMask, 0x13);
        break;
    case Way::AfterFailedSave:
        // Closing asks about saving when an edit is unsaved, so byte 3 becomes 0xAB first. The
        // write failure and the answers must be in place before unload, which runs the whole
        // exchange.
        f.pressHex(3);
        f.type(QStringLiteral("AB"));
        f.files.failWrites = true;
        f.dialogs.answerMessages({kAnswerYes, kAnswerOk, kAnswerNo});
        f.window.unload();
        break;
    }
    const std::vector<FileDialogRequest> asked = f.dialogs.saveRequests();
    // Stands before the uses of front(): QCOMPARE returns from the test on a mismatch, so front()
    // is not called on an empty list.
    QCOMPARE(asked.size(), std::size_t{1});
    QCOMPARE(asked.front().initialDir, expected);
    QCOMPARE(asked.front().title, QStringLiteral("Save File As"));
    // Holds after the failed save as well: the attempt leaves no entry here.
    QCOMPARE(f.files.writes.size(), std::size_t{0});
}

QTEST_APPLESS_MAIN(TestSaveAsFolder)
#include "test_save_as_folder.moc"
