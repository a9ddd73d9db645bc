// SPDX-License-Identifier: MIT
// Loading a file whose last save in place was cut short: every way a file is loaded (the
// command line, a drop, Ctrl+O, loading again at the window's activation) shows the
// finished save's bytes and says so; the file then counts as the one saved here, so the
// next save asks nothing.
#include "fake_form.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

namespace {

const QString kFinished = QStringLiteral(
    "The last save of \"/data/file.bin\" was interrupted before it was complete.\r\nIt has "
    "now been finished: the file holds all the bytes of that save.");
const QString kReload =
    QStringLiteral("\"/data/file.bin\" has been changed on disk by another program.\r\nThere "
                   "are no unsaved changes here. Load it again?");
const QString kCannotFinish =
    QStringLiteral("Cannot open \"/data/file.bin\": its last save was interrupted and cannot "
                   "be finished now: Permission denied.");

const QString kOther = QStringLiteral("/data/other.bin");

// The file as the cut-short save left it, and the bytes its journal holds.
FileBytes torn() {
    FileBytes b = counting(1500);
    b[10] = 0x99;
    return b;
}
FileBytes saved() {
    FileBytes b = torn();
    b[1200] = 0x77;
    return b;
}

enum class Route { CommandLine, Drop, CtrlO, Reload };

} // namespace

Q_DECLARE_METATYPE(Route)

class TestFinishedSave : public QObject {
    Q_OBJECT
private slots:
    void loadFinishesTheSave_data();
    void loadFinishesTheSave();
};

void TestFinishedSave::loadFinishesTheSave_data() {
    QTest::addColumn<Route>("route");
    QTest::addColumn<bool>("interrupted"); // a save of the file was cut short
    QTest::addColumn<bool>("writable");    // the file may be written now
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("document"); // "saved", "torn" or "other" (the file before)

    const QStringList finished{kFinished};
    QTest::newRow("command line") << Route::CommandLine << true << true << finished << "saved";
    QTest::newRow("drop") << Route::Drop << true << true << finished << "saved";
    QTest::newRow("Ctrl+O") << Route::CtrlO << true << true << finished << "saved";
    QTest::newRow("loaded again at activation")
        << Route::Reload << true << true << QStringList{kReload, kFinished} << "saved";
    QTest::newRow("drop, nothing cut short")
        << Route::Drop << false << true << QStringList() << "torn";
    QTest::newRow("drop, the file read-only now")
        << Route::Drop << true << false << QStringList{kCannotFinish} << "other";
}

void TestFinishedSave::loadFinishesTheSave() {
    QFETCH(Route, route);
    QFETCH(bool, interrupted);
    QFETCH(bool, writable);
    QFETCH(QStringList, messages);
    QFETCH(QString, document);

    FakeForm f;
    f.files.content[kOther] = FileBytes(100, 0x11);
    f.files.content[kPath] = counting(1500);
    if (route == Route::Reload) {
        f.pic.drop({kPath}); // loaded before the cut-short save, by another window
        f.files.otherWritesInPlace(kPath, torn());
    } else {
        f.pic.drop({kOther});
        f.files.content[kPath] = torn();
    }
    if (interrupted) {
        f.files.interruptedSaves[kPath] = saved();
    }
    if (!writable) {
        f.files.unwritable.insert(kPath);
    }
    f.dialogs.playAtNotices({UserStep::ok()});
    switch (route) {
    case Route::CommandLine:
        f.form.Form_Load(kPath);
        break;
    case Route::Drop:
        f.pic.drop({kPath});
        break;
    case Route::CtrlO:
        f.dialogs.playAtOpenDialogs({UserStep::choose(kPath)});
        QVERIFY(f.window.takeKey('O', kCtrlMask));
        break;
    case Route::Reload:
        f.dialogs.playAtQuestions({UserStep::yes()});
        f.window.activate();
        break;
    }
    QCOMPARE(f.messages(), messages);
    if (!messages.isEmpty() && messages.back() == kFinished) {
        QCOMPARE(f.dialogs.buttonsOf(int(messages.size()) - 1), kOkOnly + kIconInformation);
        QCOMPARE(f.dialogs.titleOf(int(messages.size()) - 1), kAppTitle);
    }
    const FileBytes expected = document == "saved"  ? saved()
                               : document == "torn" ? torn()
                                                    : FileBytes(100, 0x11);
    QVERIFY(f.bytes() == expected);
    QVERIFY(!f.changed());
    if (document == "other") {
        QVERIFY(f.files.interruptedSaves.count(kPath) != 0); // kept for a later load
        return;
    }
    QVERIFY(f.files.content.at(kPath) == expected);
    QVERIFY(f.files.interruptedSaves.empty());

    // The finished save is this program's own: coming back to the window and saving an
    // edit ask nothing.
    f.window.activate();
    f.pressHex(3);
    f.type(QStringLiteral("ab"));
    f.saveChanges();
    QCOMPARE(f.messages(), messages);
    QCOMPARE(f.files.writes.size(), std::size_t(1));
    QCOMPARE(f.files.content.at(kPath)[3], std::uint8_t(0xAB));
    QCOMPARE(f.dialogs.unscripted(), 0);
}

QTEST_GUILESS_MAIN(TestFinishedSave)
#include "test_finished_save.moc"
