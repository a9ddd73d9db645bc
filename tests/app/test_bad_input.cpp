// SPDX-License-Identifier: MIT
// Every way a file reaches the editor, good and bad: each is loaded exactly or
// refused with a clear message, and the open document is never lost.
#include "form_fixture.h"

#include <QDir>
#include <sys/stat.h>

using bl::test::FormFixture;

namespace {

// The real files, except that the file is deleted right after it was found.
class VanishingFiles : public bl::Files {
public:
    // The answer is taken before the file is removed, so the caller is told the file exists and
    // then fails to read it. Each call deletes its path, so a file that must survive may not pass
    // through here.
    bool exists(const QString& path) override {
        const bool found = real.exists(path);
        QFile::remove(path);
        return found;
    }
    bl::ReadResult readWhole(const QString& path) override { return real.readWhole(path); }
    bl::SaveResult save(const QString& path, const bl::FileBytes& bytes,
                        const bl::SaveOver& over) override {
        return real.save(path, bytes, over);
    }
    bl::DiskCheck check(const QString& path, const bl::FileState& kept) override {
        return real.check(path, kept);
    }
    bl::FileKind kindOf(const QString& path) override { return real.kindOf(path); }
    bl::FolderWrite mayWriteIn(const QString& folder) override { return real.mayWriteIn(folder); }
    bl::QtFiles real;
};

} // namespace

// The table's rows each run everyWayIn on a fresh form, and the separate test swaps in
// VanishingFiles for a race that no row can produce.
class BadInput : public QObject {
    Q_OBJECT
private slots:
    void everyWayIn_data();
    void everyWayIn();
    void fileDeletedBetweenCheckAndRead();
};

enum class Way { Drop, DropThree, DropText, CommandLine, TwoPaths, Load, CtrlO };
Q_DECLARE_METATYPE(Way)

void BadInput::everyWayIn_data() {
    // A number is the size of a regular file to write; "dir", "fifo", "proc" and "null" choose the
    // special cases. The last two use fixed system paths and ignore the name.
    QTest::addColumn<QString>("kind"); // what to make at the path
    QTest::addColumn<QString>("name"); // file name in the temporary folder
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("message"); // a refusal with a message

    QTest::newRow("0 bytes") << "0"
                             << "empty.bin" << Way::Drop << false << true;
    QTest::newRow("1 byte") << "1"
                            << "one.bin" << Way::Drop << true << false;
    // The limit is inclusive: 16,777,216 bytes (2 to the power of 24) load, and the next row's one
    // byte more is refused with a message.
    QTest::newRow("16,777,216 bytes") << "16777216"
                                      << "max.bin" << Way::Drop << true << false;
    QTest::newRow("16,777,217 bytes") << "16777217"
                                      << "over.bin" << Way::Drop << false << true;
    // The same folder is ignored silently when dropped but gets a message when passed straight to
    // loadfile in the next row.
    QTest::newRow("folder dropped") << "dir"
                                    << "folder" << Way::Drop << false << false;
    QTest::newRow("folder loaded") << "dir"
                                   << "folder" << Way::Load << false << true;
    QTest::newRow("FIFO dropped") << "fifo"
                                  << "pipe" << Way::Drop << false << true;
    QTest::newRow("FIFO chosen with Ctrl+O") << "fifo"
                                             << "pipe" << Way::CtrlO << false << true;
    QTest::newRow("/dev/null dropped") << "null"
                                       << "" << Way::Drop << false << true;
    QTest::newRow("file chosen with Ctrl+O") << "5"
                                             << "chosen.bin" << Way::CtrlO << true << false;
    QTest::newRow("FIFO on the command line") << "fifo"
                                              << "pipe" << Way::CommandLine << false << true;
    QTest::newRow("FIFO loaded") << "fifo"
                                 << "pipe" << Way::Load << false << true;
    // Such a file reports size 0 yet has content when read, so it must load although the truly
    // empty file above is refused.
    QTest::newRow("/proc file of size 0") << "proc"
                                          << "" << Way::Drop << true << false;
    QTest::newRow("blanks and quotes, dropped")
        << "5"
        << "a \"quoted\" name.bin" << Way::Drop << true << false;
    QTest::newRow("blanks, command line") << "5"
                                          << "a b.bin" << Way::CommandLine << true << false;
    // Refused without a message, unlike the name with a blank in the row above, which loads.
    QTest::newRow("quotes in the name, command line")
        << "5"
        << "a\"b.bin" << Way::CommandLine << false << false;
    QTest::newRow("two paths on the command line") << "5"
                                                   << "two.bin" << Way::TwoPaths << false << false;
    QTest::newRow("drop of three files: the first")
        << "7"
        << "first.bin" << Way::DropThree << true << false;
    QTest::newRow("drop of text, no files") << "7"
                                            << "text.bin" << Way::DropText << false << false;
}

void BadInput::everyWayIn() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(Way, way);
    QFETCH(bool, loads);
    QFETCH(bool, message);

    FormFixture f;
    // A command line comes before any document; the other ways meet an edited one.
    const bool startUp = way == Way::CommandLine || way == Way::TwoPaths;
    QString open;
    if (!startUp) {
        open = f.load(FormFixture::counting(1500), QStringLiteral("open.bin"));
        f.clickByte(9);
        // Two digits complete the entry, so byte 9 becomes 0x99. The refusal checks below look for
        // that value to prove the edit survived.
        FormFixture::type(QStringLiteral("99")); // an unsaved edit
        f.dialogs.answerMessages({bl::kAnswerNo});
    }

    QString target = f.path(name);
    QByteArray expected;
    if (kind == QStringLiteral("dir")) {
        QVERIFY(QDir().mkdir(target));
    } else if (kind == QStringLiteral("fifo")) {
        // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the
        // test instead of failing it.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (kind == QStringLiteral("proc")) {
        // Its content is this process's own command line, so there is no fixed text to compare
        // with; expected stays empty.
        target = QStringLiteral("/proc/self/cmdline");
    } else if (kind == QStringLiteral("null")) {
        target = QStringLiteral("/dev/null");
    } else {
        expected = FormFixture::counting(kind.toInt());
        f.writeFile(name, expected);
    }

    switch (way) {
    case Way::Drop:
        // The open document comes second, so a successful load shows that the first path was
        // taken. After a refusal, falling back to the second would reload it from disk and lose
        // the 0x99.
        f.host.picDisp().dropped({target, open});
        break;
    case Way::DropThree:
        f.host.picDisp().dropped({target, f.writeFile("second.bin", "2"), open});
        break;
    case Way::DropText:
        // The target was written but is not passed on: the form gets an empty list and must leave
        // the document alone.
        f.host.picDisp().dropped({});
        break;
    case Way::CommandLine:
        f.form->Form_Load(target);
        break;
    case Way::TwoPaths:
        // Both paths arrive as one string joined by a blank.
        f.form->Form_Load(target + QLatin1Char(' ') + target);
        break;
    case Way::Load:
        f.form->loadfile(target);
        break;
    case Way::CtrlO:
        // The answer is queued before the key press, because the dialog is answered while the key
        // is being handled.
        f.dialogs.answerOpenDialogs({bl::FileDialogAnswer{true, target, 1}});
        f.pressKey(Qt::Key_O, Qt::ControlModifier);
        break;
    }

    QStringList shown = f.dialogs.messages();
    // The question about unsaved edits may come first. It is set aside so that the counts below
    // cover only messages about the target.
    if (!shown.isEmpty() && shown.front() == bl::kMsgUnsavedChanges) {
        shown.removeFirst();
    }
    if (loads) {
        QCOMPARE(f.st().LoadedFile, target);
        QCOMPARE(f.host.caption(), QStringLiteral("Editing ") + target);
        if (kind != QStringLiteral("proc")) {
            QCOMPARE(f.memory(), expected);
        } else {
            QVERIFY(!f.st().FileBytes.empty());
        }
        QVERIFY(shown.isEmpty());
        return;
    }
    // On start-up no document was opened, so this then checks that none is loaded.
    QCOMPARE(f.st().LoadedFile, open);
    if (startUp) {
        QCOMPARE(f.host.caption(), QStringLiteral("Byteloom"));
        // The one start-up row with a message is the FIFO, which is why its exact text can be
        // required here.
        QCOMPARE(shown.size(), message ? 1 : 0);
        if (message) {
            QCOMPARE(shown[0],
                     QStringLiteral("Cannot open \"") + target + "\": it is not a regular file.");
        }
        return;
    }
    // Refused: the edited document is still there, unsaved.
    QCOMPARE(static_cast<unsigned char>(f.memory()[9]), 0x99);
    QVERIFY(f.st().FileChanged);
    // The mark must survive along with the byte, so a refusal may not redraw the document as if it
    // were saved.
    QVERIFY(f.looksHighlighted(9));
    QCOMPARE(shown.size(), message ? 1 : 0);
    if (message) {
        QVERIFY2(shown[0].contains(target), qPrintable(shown[0]));
    }
    if (kind == QStringLiteral("fifo") || kind == QStringLiteral("null")) {
        QCOMPARE(shown[0],
                 QStringLiteral("Cannot open \"") + target + "\": it is not a regular file.");
    }
}

void BadInput::fileDeletedBetweenCheckAndRead() {
    // Declared before the form, so it is destroyed after the form that holds its address.
    VanishingFiles files;
    FormFixture f(&files);
    const QString first = f.path(QStringLiteral("first.bin"));
    {
        QFile out(first);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(FormFixture::counting(700));
    }
    // Loading bypasses the check, so this one reads; the next one vanishes first.
    f.form->loadfile(first);
    QCOMPARE(f.st().LoadedFile, first);
    const QString gone = f.writeFile(QStringLiteral("gone.bin"), "soon gone");
    // The existence check succeeds and deletes the file, so the read that follows finds nothing.
    f.host.picDisp().dropped({gone});
    QCOMPARE(f.st().LoadedFile, first);
    QCOMPARE(f.memory(), FormFixture::counting(700));
    // Exactly one message: nothing was edited, so no question about unsaved changes may join it.
    QCOMPARE(f.dialogs.messages().size(), 1);
    QVERIFY(f.dialogs.messages()[0].contains(gone));
}

QTEST_MAIN(BadInput)
#include "test_bad_input.moc"
