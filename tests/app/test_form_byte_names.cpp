// SPDX-License-Identifier: MIT
// A file whose name is not UTF-8 (byte 0xE9, Latin-1 "é") opens, saves and is a Save As
// target through the real form and the real files; the dialog double returns such names
// as the file dialog would carry them.
#include "form_fixture.h"
#include "qt_paths.h"

#include <fcntl.h>
#include <unistd.h>

using bl::test::FormFixture;

namespace {

// Loads, edits and saves files whose names hold the byte 0xE9, which is not valid UTF-8 where it
// stands. The tests make and read such files with system calls on the raw name, while the form
// gets the decoded path. Comparing content through the raw name therefore shows that decoding and
// encoding led back to the same file.
QByteArray readBytes(const QByteArray& name) {
    QByteArray all;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return all;
    }
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        all.append(buf, n);
    }
    ::close(fd);
    return all;
}

bool writeBytes(const QByteArray& name, const QByteArray& bytes) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // A short write counts as failure. The close below comes first in its condition, so the
    // descriptor is released even then.
    const bool ok = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    return ::close(fd) == 0 && ok;
}

} // namespace

class FormByteNames : public QObject {
    Q_OBJECT
private slots:
    void opensAndSaves();
    void saveAsTarget_data();
    void saveAsTarget();
};

void FormByteNames::opensAndSaves() {
    FormFixture f;
    // The dot ends the hex escape; a hex digit straight after E9 would be read as part of it.
    const QByteArray name = bl::encodePath(f.dir.path()) + "/caf\xE9.bin";
    QVERIFY(writeBytes(name, FormFixture::counting(700)));
    const QString path = bl::decodePath(name);

    f.form->loadfile(path);
    QCOMPARE(f.dialogs.messages(), QStringList());
    QCOMPARE(f.st().LoadedFile, path);
    QCOMPARE(f.memory(), FormFixture::counting(700));

    f.clickByte(5);
    FormFixture::type(QStringLiteral("ab"));
    f.form->mnuOption_Click(0); // Save Changes
    QCOMPARE(f.dialogs.messages(), QStringList());
    QByteArray expected = FormFixture::counting(700);
    expected[5] = char(0xAB);
    // Read by the raw name: had the save encoded the path differently, the old byte 5 would still
    // be here.
    QCOMPARE(readBytes(name), expected);
    QVERIFY(!f.st().FileChanged);
}

void FormByteNames::saveAsTarget_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("new file") << false;
    QTest::newRow("existing file, overwrite confirmed") << true;
}

void FormByteNames::saveAsTarget() {
    QFETCH(bool, existing);
    FormFixture f;
    const QString first = f.load(FormFixture::counting(600));
    const QByteArray target = bl::encodePath(f.dir.path()) + "/\xE9t\xE9.bin";
    if (existing) {
        // Far longer than the 600 bytes saved over it, so any old tail left behind would fail the
        // comparison.
        QVERIFY(writeBytes(target, QByteArray(10000, 'x')));
        f.dialogs.answerMessages({bl::kAnswerYes});
    }
    f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{true, bl::decodePath(target), 1}});

    f.form->mnuOption_Click(1); // Save As
    QCOMPARE(f.dialogs.messages().size(), existing ? 1 : 0);
    QCOMPARE(readBytes(target), FormFixture::counting(600));
    QCOMPARE(f.st().LoadedFile, bl::decodePath(target));
    // Save As must leave the file it came from untouched.
    QCOMPARE(FormFixture::readFile(first), FormFixture::counting(600));

    // Later saves go to the new name.
    f.clickByte(0);
    FormFixture::type(QStringLiteral("ff"));
    f.form->mnuOption_Click(0);
    QByteArray expected = FormFixture::counting(600);
    expected[0] = char(0xFF);
    // The edit must land in the new target, proving that the form kept the odd name for later
    // saves.
    QCOMPARE(readBytes(target), expected);
}

QTEST_MAIN(FormByteNames)
#include "test_form_byte_names.moc"
