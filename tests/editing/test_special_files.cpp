// SPDX-License-Identifier: MIT
// A name that leads to no regular file, dropped, chosen with Ctrl+O or named on the command
// line: a FIFO or a device gets loading's message for a file that cannot be opened and the
// document stays; a folder and a name that leads nowhere are passed over, as drops of them
// always were.
#include "fake_form.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

namespace {

const QString kTarget = QStringLiteral("/data/target");

enum class Way { Drop, CtrlO };

} // namespace

Q_DECLARE_METATYPE(Way)

class TestSpecialFiles : public QObject {
    Q_OBJECT
private slots:
    void chosen_data();
    void chosen();
    void commandLine_data();
    void commandLine();
};

void TestSpecialFiles::chosen_data() {
    QTest::addColumn<QString>("kind"); // what kTarget is
    QTest::addColumn<Way>("way");
    QTest::addColumn<QStringList>("messages"); // after the question about the unsaved edit

    const QStringList cannotOpen{
        QStringLiteral("Cannot open \"/data/target\": it is not a regular file.")};
    for (const auto& [way, name] :
         {std::pair{Way::Drop, "dropped"}, std::pair{Way::CtrlO, "Ctrl+O"}}) {
        QTest::addRow("FIFO, %s", name) << "special" << way << cannotOpen;
        QTest::addRow("folder, %s", name) << "folder" << way << QStringList{};
        QTest::addRow("nothing there, %s", name) << "missing" << way << QStringList{};
    }
}

void TestSpecialFiles::chosen() {
    QFETCH(QString, kind);
    QFETCH(Way, way);
    QFETCH(QStringList, messages);

    FakeForm f(counting(700));
    f.pressHex(3);
    f.type(QStringLiteral("AB"));
    if (kind == QLatin1String("special")) {
        f.files.specials.insert(kTarget);
    } else if (kind == QLatin1String("folder")) {
        f.files.folders.insert(kTarget);
    }
    // Loading asks about the unsaved edit before it reads; No keeps it until a read works.
    f.dialogs.answerMessages({kAnswerNo, kAnswerOk});
    if (way == Way::Drop) {
        f.pic.dropped({kTarget, kPath});
    } else {
        f.dialogs.answerOpenDialogs({FileDialogAnswer{true, kTarget, 1}});
        f.key('O', kCtrlMask, 0x0F);
        QCOMPARE(f.dialogs.openRequests().size(), std::size_t{1});
    }
    QStringList shown = f.messages();
    if (!messages.isEmpty()) {
        messages.prepend(
            QStringLiteral("File been changed since last save, would you like to save it now?"));
    }
    QCOMPARE(shown, messages);
    // The document stays, with its edit unsaved.
    QCOMPARE(f.form.state().LoadedFile, kPath);
    QCOMPARE(f.form.state().FileBytes[3], std::uint8_t{0xAB});
    QVERIFY(f.form.state().FileChanged);
    QCOMPARE(f.window.caption(), QStringLiteral("Editing /data/file.bin"));
}

void TestSpecialFiles::commandLine_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("FIFO") << "special"
                          << QStringList{QStringLiteral(
                                 "Cannot open \"/data/target\": it is not a regular file.")};
    QTest::newRow("folder") << "folder" << QStringList{};
    QTest::newRow("nothing there") << "missing" << QStringList{};
}

void TestSpecialFiles::commandLine() {
    QFETCH(QString, kind);
    QFETCH(QStringList, messages);

    FakeWorld w;
    if (kind == QLatin1String("special")) {
        w.files.specials.insert(kTarget);
    } else if (kind == QLatin1String("folder")) {
        w.files.folders.insert(kTarget);
    }
    w.dialogs.answerMessages({kAnswerOk});
    w.form.Form_Load(QStringLiteral("\"/data/target\""));
    QCOMPARE(w.dialogs.messages(), messages);
    // The window stays as it starts: no file, the start-up text.
    QVERIFY(w.form.state().LoadedFile.isEmpty());
    QVERIFY(w.pic.readerText().contains(QStringLiteral("Drop File here to edit")));
}

QTEST_APPLESS_MAIN(TestSpecialFiles)
#include "test_special_files.moc"
