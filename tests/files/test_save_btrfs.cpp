// SPDX-License-Identifier: MIT
// A save in place on a full btrfs, which copies every block it overwrites and so needs free
// space for the bytes it writes although the file's own blocks are there: the save fails
// before any byte changes, and goes through once there is room. Needs root, a loop device
// and mkfs.btrfs; skipped with the reason otherwise.
#include "qt_files.h"
#include "qt_paths.h"
#include "save_pattern.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bl;

namespace {

constexpr std::size_t kFileSize = 8 * 1024 * 1024;

QByteArray bytesOf(const FileBytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a command; its output when it fails.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        return program + QStringLiteral(" did not finish");
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
               ? QString()
               : program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed();
}

// Writes megabytes into a new file until the file system is full; false if it never is.
bool fillUp(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const QByteArray chunk(1024 * 1024, '\1');
    bool full = false;
    for (int i = 0; i < 4096 && !full; ++i) {
        full = ::write(fd, chunk.constData(), std::size_t(chunk.size())) != chunk.size();
    }
    ::fsync(fd);
    ::close(fd);
    ::sync();
    return full;
}

} // namespace

class TestSaveBtrfs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fullBtrfsFailsBeforeAnyByteChanges();

private:
    QTemporaryDir cache_;
};

// The journals go to a folder of this test's own, never the user's cache.
void TestSaveBtrfs::initTestCase() {
    QVERIFY(cache_.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
}

void TestSaveBtrfs::fullBtrfsFailsBeforeAnyByteChanges() {
    if (::geteuid() != 0) {
        QSKIP("only root can mount a btrfs image");
    }
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.btrfs"));
    if (mkfs.isEmpty()) {
        QSKIP("mkfs.btrfs is missing (btrfs-progs; scripts/setup-deps.sh installs it)");
    }
    if (const QString why = run(QStringLiteral("losetup"), {QStringLiteral("-f")});
        !why.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("no loop device: ") + why));
    }
    QTemporaryDir work;
    const QString image = work.filePath(QStringLiteral("btrfs.img"));
    const QString mountPoint = work.filePath(QStringLiteral("mnt"));
    QVERIFY(QDir().mkpath(mountPoint));
    {
        QFile img(image);
        QVERIFY(img.open(QIODevice::WriteOnly) && img.resize(160 * 1024 * 1024));
    }
    QString why = run(mkfs, {QStringLiteral("-q"), QStringLiteral("-f"), image});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    why = run(QStringLiteral("mount"),
              {QStringLiteral("-o"), QStringLiteral("loop"), image, mountPoint});
    if (!why.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("cannot mount the btrfs image: ") + why));
    }
    struct Unmount {
        QString at;
        ~Unmount() { run(QStringLiteral("umount"), {at}); }
    } unmount{mountPoint};

    // A file with two names, so that it is written in place.
    const QString path = mountPoint + QStringLiteral("/f.bin");
    const FileBytes old = savePattern(kFileSize, 1);
    const FileBytes fresh = savePattern(kFileSize, 2);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytesOf(old)), qint64(kFileSize));
    }
    QVERIFY(::link(QFile::encodeName(path).constData(),
                   QFile::encodeName(mountPoint + QStringLiteral("/g.bin")).constData()) == 0);
    const QString filler = mountPoint + QStringLiteral("/filler");
    QVERIFY2(fillUp(filler), "the file system never filled up");
    // A little room again, less than the file's size.
    QVERIFY(QFile(filler).resize(QFile(filler).size() - 2 * 1024 * 1024));
    ::sync();

    const WriteResult full = QtFiles().writeWhole(path, fresh);
    QVERIFY(!full.ok);
    QVERIFY2(full.error.startsWith(QStringLiteral("No space left on device (writing the file in "
                                                  "place needs 8,388,608 bytes, ")),
             qPrintable(full.error));
    const QByteArray after = readAll(path);
    QCOMPARE(after.size(), qsizetype(kFileSize));
    qsizetype changed = 0;
    for (qsizetype i = 0; i < after.size(); ++i) {
        changed += after[i] != char(old[std::size_t(i)]) ? 1 : 0;
    }
    qInfo("full btrfs: %s; %lld of %zu bytes changed", qPrintable(full.error),
          static_cast<long long>(changed), kFileSize);
    QCOMPARE(changed, qsizetype(0));

    // With room for it the same save goes through, in place.
    QVERIFY(QFile::remove(filler));
    ::sync();
    struct stat before {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0);
    const WriteResult roomy = QtFiles().writeWhole(path, fresh);
    QVERIFY2(roomy.ok, qPrintable(roomy.error));
    QVERIFY(readAll(path) == bytesOf(fresh));
    struct stat now {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &now) == 0);
    QCOMPARE(now.st_ino, before.st_ino);
}

QTEST_GUILESS_MAIN(TestSaveBtrfs)
#include "test_save_btrfs.moc"
