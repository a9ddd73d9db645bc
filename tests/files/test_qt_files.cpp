// SPDX-License-Identifier: MIT
// Reading and replacing whole files on disk.
#include "content_hash.h"
#include "file_attributes.h"
#include "folder_entries.h"
#include "qt_files.h"
#include "qt_paths.h"
#include "save_pattern.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using bl::test::entriesOf;

using namespace bl;

namespace {

// A failed QVERIFY2 or QCOMPARE here marks the test as failed but returns from this helper alone,
// so the caller runs on. Truncate makes an existing file end up holding exactly the given bytes,
// while its inode and mode stay.
void writeRaw(const QString& path, const FileBytes& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(f.errorString()));
    QCOMPARE(f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
             qint64(bytes.size()));
}

// An empty result stands both for an empty file and for one that could not be opened. Callers
// compare it with non-empty bytes, so a failed open shows up as a mismatch.
FileBytes readRaw(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray a = f.readAll();
    return FileBytes(a.begin(), a.end());
}

// For names that may not be UTF-8, which QFile and QDir cannot name.
FileBytes readBytes(const QByteArray& name) {
    FileBytes out;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return out;
    }
    std::uint8_t buf[65536];
    ssize_t n;
    // A read may return fewer bytes than asked for, so the loop goes on until it gets 0 at the end
    // of the file. An error gives -1 and also ends the loop, leaving the bytes read so far, which
    // then fail the caller's comparison.
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return out;
}

// Hidden brings in names that start with a dot, where a leftover temporary copy could go unseen.
// System brings in links that lead nowhere and FIFOs, which entryList otherwise leaves out;
// linkLoopIsRefused needs it to see its two links. The names come back sorted, so two listings can
// be compared directly.
QStringList listing(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

// Links are followed, so given a link this describes the file it leads to. On failure st_ino is 0,
// which the callers compare against a real inode number.
struct stat statOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        st.st_ino = 0;
    }
    return st;
}

// These texts are compared word for word with what QtFiles reports, so a change of wording there
// has to be made here too. The limit is 16 * 1024 * 1024 = 16,777,216 bytes.
const QString kTooLarge = QStringLiteral("the file is larger than 16 MiB (16,777,216 bytes)");
const QString kEmpty = QStringLiteral("the file is empty");
const QString kNotRegular = QStringLiteral("it is not a regular file");
const QString kFolder = QStringLiteral("it is a folder, not a file");
// A marker for the data rows, not a message: it means that some non-empty error must come back,
// because the system words it and the text may differ between machines.
const QString kAnyOsError = QStringLiteral("<os error>");

// Permission bits do not stop root, so tests that expect a refusal are skipped for it, and tests
// that need its powers are skipped for others. The effective ID is the one file access goes by.
bool isRoot() {
    return ::geteuid() == 0;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot with the same name before it. One object serves the whole run, so
// whatever is put in tmp_ is still there for later rows and tests. Tests that list a folder
// therefore make a QTemporaryDir of their own.
class TestQtFiles : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    // Builds a path in the shared folder without creating anything there.
    QString at(const QString& name) const { return tmp_.filePath(name); }

private slots:
    void readWhole_data();
    void readWhole();
    void readWholeRefusesFifoWithoutWaiting();
    void readWholeOfProcFileReportingSizeZero();
    void exists_data();
    void exists();
    void writeWhole_data();
    void writeWhole();
    void writeWholeKeepsMode_data();
    void writeWholeKeepsMode();
    void writeWholeKeepsOwnerAsRoot();
    void writeWholeRefusesReadOnlyFileForOthers();
    void writeWholeThroughSymlink_data();
    void writeWholeThroughSymlink();
    void writeWholeHardLinkInPlace();
    void identityIsTheFileSavingWrites();
    void identityAfterASaveInPlace();
    void writeWholeRefuses_data();
    void writeWholeRefuses();
    void faultLeavesOriginal_data();
    void faultLeavesOriginal();
    void refusedRenameWritesInPlace();
    void linksWithByteNamesResolveFromTheirFolder();
    void linkLoopIsRefused();
    void newFile_data();
    void newFile();
    void runningProgramIsReplaced();
};

// A name to read, made by the row: "file:N" a regular file of N bytes, "link:N" a symbolic
// link to one, or a path used as it is.
void TestQtFiles::readWhole_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("error");

    // The value streamed in must have exactly the type of its column, which is why the sizes are
    // wrapped in qint64; a plain int would stop the test program.
    QTest::newRow("1 byte") << "file:1" << true << qint64(1) << QString();
    QTest::newRow("one page and one byte") << "file:513" << true << qint64(513) << QString();
    // The limit itself is allowed: 16777216 bytes are read in full, and one byte more is refused
    // with no bytes returned.
    QTest::newRow("largest") << "file:16777216" << true << qint64(16777216) << QString();
    QTest::newRow("one byte too large") << "file:16777217" << false << qint64(0) << kTooLarge;
    QTest::newRow("empty") << "file:0" << false << qint64(0) << kEmpty;
    QTest::newRow("link to a file") << "link:700" << true << qint64(700) << QString();
    QTest::newRow("folder") << "folder" << false << qint64(0) << kFolder;
    QTest::newRow("device") << "/dev/null" << false << qint64(0) << kNotRegular;
    QTest::newRow("missing") << "missing" << false << qint64(0) << kAnyOsError;
    QTest::newRow("no name") << "" << false << qint64(0) << "no file name was given";
    QTest::newRow("no permission") << "noperm" << false << qint64(0) << kAnyOsError;
}

void TestQtFiles::readWhole() {
    QFETCH(QString, what);
    QFETCH(bool, ok);
    QFETCH(qint64, size);
    QFETCH(QString, error);

    QString path = what;
    FileBytes expected;
    // Both prefixes are five characters long, so mid(5) leaves the number: "link:700" gives 700. A
    // name that matches no branch, such as "/dev/null" or the empty one, is passed on unchanged.
    if (what.startsWith("file:") || what.startsWith("link:")) {
        expected = savePattern(std::size_t(what.mid(5).toLongLong()), 3);
        path = at("data.bin");
        // The rows share data.bin in tmp_. Truncating it on each write keeps the largest row's
        // bytes from remaining behind a shorter row's.
        writeRaw(path, expected);
        if (what.startsWith("link:")) {
            // QFile::link fails if the name is taken, so this works for a single "link:" row; a
            // second one would need another link name or the old link removed first.
            QVERIFY(QFile::link(path, at("data.lnk")));
            path = at("data.lnk");
        }
    } else if (what == "folder") {
        path = tmp_.path();
    } else if (what == "missing") {
        path = at("no such file");
    } else if (what == "noperm") {
        if (isRoot()) {
            QSKIP("root may read any file");
        }
        path = at("locked.bin");
        writeRaw(path, savePattern(10, 1));
        // Mode 0 takes the owner's own read permission away. The temporary folder can still be
        // cleaned up, since removing a name needs write permission on the folder and not on the
        // file.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
    }

    QtFiles files;
    const ReadResult r = files.readWhole(path);
    QCOMPARE(r.ok, ok);
    if (ok) {
        QCOMPARE(qint64(r.bytes.size()), size);
        QVERIFY(r.bytes == expected);
        QVERIFY(r.error.isEmpty());
    } else {
        // A refusal must hand over no bytes at all, so that a caller who overlooks ok cannot take
        // part of a file for the whole.
        QVERIFY(r.bytes.empty());
        if (error == kAnyOsError) {
            QVERIFY2(!r.error.isEmpty(), "a refusal needs a reason");
        } else {
            QCOMPARE(r.error, error);
        }
    }
}

// With nobody writing to it, opening a FIFO normally waits forever.
void TestQtFiles::readWholeRefusesFifoWithoutWaiting() {
    const QString fifo = at("pipe");
    const QByteArray name = QFile::encodeName(fifo);
    QVERIFY(::mkfifo(name.constData(), 0600) == 0);

    // The read runs on its own thread so that this one can give up after 10 seconds. An open that
    // blocks could not be interrupted from the same thread, and the whole test program would hang.
    auto pending = std::async(std::launch::async, [&] { return QtFiles().readWhole(fifo); });
    if (pending.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the stuck reader go so that the test can end, then fail.
        const int w = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK, opening for writing succeeds when a reader is waiting, and that lets
        // the reader's open return. The close then gives it the end of the file. A negative result
        // means that no reader was there to release.
        if (w >= 0) {
            ::close(w);
        }
        // The reader still uses fifo by reference, so it has to finish before QFAIL leaves this
        // function.
        pending.wait();
        QFAIL("readWhole waited on a FIFO");
    }
    const ReadResult r = pending.get();
    QVERIFY(!r.ok);
    QCOMPARE(r.error, kNotRegular);
}

// Such files report size 0 but have content: they must be read to their end.
void TestQtFiles::readWholeOfProcFileReportingSizeZero() {
    const QString path = QStringLiteral("/proc/self/status");
    if (!QFileInfo::exists(path)) {
        QSKIP("no /proc here");
    }
    // Checks the premise of the test: if the file reported a real size, reading it would prove
    // nothing about files that report 0.
    QCOMPARE(QFileInfo(path).size(), 0);
    const ReadResult r = QtFiles().readWhole(path);
    QVERIFY2(r.ok, qPrintable(r.error));
    const QByteArray text(reinterpret_cast<const char*>(r.bytes.data()), qsizetype(r.bytes.size()));
    // The start, a line from the middle and the final newline are checked, since the exact content
    // changes from one read to the next and cannot be compared as a whole.
    QVERIFY(text.startsWith("Name:"));
    QVERIFY(text.contains("\nPid:"));
    QVERIFY(text.endsWith('\n'));
}

// A name exists here if it leads, through links if need be, to a regular file. A link takes the
// answer of what it points at: true for a file, false for a folder or for nothing.
void TestQtFiles::exists_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("expected");

    QTest::newRow("regular file") << "plain" << true;
    QTest::newRow("read-only file") << "readonly" << true;
    QTest::newRow("hidden file") << "hidden" << true;
    QTest::newRow("empty file") << "empty" << true;
    QTest::newRow("link to a file") << "link" << true;
    QTest::newRow("dangling link") << "dangling" << false;
    QTest::newRow("link to a folder") << "dirlink" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("FIFO") << "fifo" << false;
    QTest::newRow("device") << "device" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("empty path") << "" << false;
}

void TestQtFiles::exists() {
    QFETCH(QString, what);
    QFETCH(bool, expected);

    // A fresh folder for each row keeps the read-only file and the links of one row from getting
    // in the way of the next.
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.bin");
    writeRaw(plain, savePattern(5, 0));
    QString path;
    if (what == "plain") {
        path = plain;
    } else if (what == "readonly") {
        path = plain;
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    } else if (what == "hidden") {
        path = dir.filePath(".hidden");
        writeRaw(path, savePattern(5, 0));
    } else if (what == "empty") {
        path = dir.filePath("empty");
        writeRaw(path, {});
    } else if (what == "link") {
        path = dir.filePath("link");
        QVERIFY(QFile::link(plain, path));
    } else if (what == "dangling") {
        path = dir.filePath("dangling");
        // Nothing by the name "gone" is ever made in this folder, so the link is there but leads
        // nowhere.
        QVERIFY(QFile::link(dir.filePath("gone"), path));
    } else if (what == "dirlink") {
        path = dir.filePath("dirlink");
        QVERIFY(QFile::link(dir.path(), path));
    } else if (what == "folder") {
        path = dir.path();
    } else if (what == "fifo") {
        path = dir.filePath("fifo");
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (what == "device") {
        path = "/dev/null";
    } else if (what == "missing") {
        path = dir.filePath("missing.bin");
    }
    // For the row with the empty name no branch matches and path is still empty, which must give
    // false. It is not the row "empty", which tests a file of 0 bytes.
    QCOMPARE(QtFiles().exists(path), expected);
}

void TestQtFiles::writeWhole_data() {
    QTest::addColumn<qint64>("oldSize"); // -1: no file yet
    QTest::addColumn<qint64>("newSize");
    QTest::addColumn<bool>("named"); // the copy is named from the start

    // Each case runs twice, once per way of making the temporary copy, giving 10 rows. The suffix
    // keeps row names apart: "new file" and "new file, named copy".
    for (const bool named : {false, true}) {
        const char* copy = named ? ", named copy" : "";
        QTest::addRow("new file%s", copy) << qint64(-1) << qint64(700) << named;
        QTest::addRow("longer file shrinks%s", copy) << qint64(10000) << qint64(700) << named;
        QTest::addRow("shorter file grows%s", copy) << qint64(700) << qint64(10000) << named;
        QTest::addRow("same size%s", copy) << qint64(4096) << qint64(4096) << named;
        QTest::addRow("largest%s", copy) << qint64(100) << qint64(16777216) << named;
    }
}

void TestQtFiles::writeWhole() {
    QFETCH(qint64, oldSize);
    QFETCH(qint64, newSize);
    QFETCH(bool, named);

    QTemporaryDir dir;
    const QString path = dir.filePath("out.bin");
    // With -1 no file is made, so the save has to create one. Any other size leaves a file to be
    // replaced.
    if (oldSize >= 0) {
        writeRaw(path, savePattern(std::size_t(oldSize), 1));
    }
    const FileBytes bytes = savePattern(std::size_t(newSize), 2);

    QtFiles files;
    SaveFaults faults;
    faults.noUnnamedFiles = named;
    files.setWriteFaults(faults);
    const WriteResult w = files.writeWhole(path, bytes);
    QVERIFY2(w.ok, qPrintable(w.error));
    QVERIFY(w.error.isEmpty());
    // Going from 10000 bytes to 700, a save that wrote over the old file without cutting it would
    // leave 9300 old bytes at the end; the size shows this before the content is compared.
    QCOMPARE(QFileInfo(path).size(), newSize);
    QVERIFY(readRaw(path) == bytes);
    // The temporary copy is gone.
    QCOMPARE(listing(dir.path()), QStringList{"out.bin"});
}

void TestQtFiles::writeWholeKeepsMode_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("0600") << 0600;
    QTest::newRow("0640") << 0640;
    QTest::newRow("0755") << 0755;
    QTest::newRow("set-group-ID 02755") << 02755;
    QTest::newRow("read-only 0444") << 0444;
}

void TestQtFiles::writeWholeKeepsMode() {
    QFETCH(int, mode);
    if (mode == 0444 && !isRoot()) {
        QSKIP("only root may replace a read-only file");
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    writeRaw(path, savePattern(300, 1));
    // Set with chmod because the mode given when a file is created is cut down by the umask, while
    // chmod sets the bits as asked.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);

    const FileBytes bytes = savePattern(200, 2);
    const WriteResult w = QtFiles().writeWhole(path, bytes);
    QVERIFY2(w.ok, qPrintable(w.error));
    QVERIFY(readRaw(path) == bytes);
    // The mask 07777 keeps the set-ID and sticky bits along with the nine permission bits. With
    // 0777, the row 02755 would be reduced to 0755 and a lost set-group-ID bit could not be told
    // from a kept one.
    QCOMPARE(int(statOf(path).st_mode & 07777), mode);
}

void TestQtFiles::writeWholeKeepsOwnerAsRoot() {
    if (!isRoot()) {
        QSKIP("only root can give a file to someone else");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    writeRaw(path, savePattern(300, 1));
    // The IDs need not belong to a known user or group. They differ from each other so that an
    // owner and group put in the wrong way round would be noticed.
    QVERIFY(::chown(QFile::encodeName(path).constData(), 4321, 4322) == 0);

    const WriteResult w = QtFiles().writeWhole(path, savePattern(300, 2));
    QVERIFY2(w.ok, qPrintable(w.error));
    const struct stat st = statOf(path);
    QCOMPARE(int(st.st_uid), 4321);
    QCOMPARE(int(st.st_gid), 4322);
}

void TestQtFiles::writeWholeRefusesReadOnlyFileForOthers() {
    if (isRoot()) {
        QSKIP("root may replace a read-only file");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    const FileBytes old = savePattern(300, 1);
    writeRaw(path, old);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    const WriteResult w = QtFiles().writeWhole(path, savePattern(300, 2));
    // The folder belongs to the user, so renaming a new copy over the file would be allowed by the
    // system. The refusal therefore has to come from looking at the file's own permissions.
    QVERIFY(!w.ok);
    QVERIFY(!w.error.isEmpty());
    QVERIFY(readRaw(path) == old);
}

// The name saved to stays a link; the file it leads to gets the bytes. A link that leads
// nowhere is not written through: nothing is made where it points.
void TestQtFiles::writeWholeThroughSymlink_data() {
    QTest::addColumn<QString>("link");      // the name saved to
    QTest::addColumn<QString>("linkTo");    // what it points at, relative to the folder
    QTest::addColumn<QString>("target");    // the file that must get the bytes
    QTest::addColumn<bool>("targetExists"); // before the save

    QTest::newRow("relative link") << "l"
                                   << "real.bin"
                                   << "real.bin" << true;
    QTest::newRow("link into another folder") << "l"
                                              << "sub/real.bin"
                                              << "sub/real.bin" << true;
    QTest::newRow("chain of links") << "l"
                                    << "l2"
                                    << "real.bin" << true;
    QTest::newRow("dangling link: refused") << "l"
                                            << "new.bin"
                                            << "new.bin" << false;
}

void TestQtFiles::writeWholeThroughSymlink() {
    QFETCH(QString, link);
    QFETCH(QString, linkTo);
    QFETCH(QString, target);
    QFETCH(bool, targetExists);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    const QString targetPath = dir.filePath(target);
    if (targetExists) {
        writeRaw(targetPath, savePattern(5000, 1));
    }
    // The chain row needs its middle link too, giving l -> l2 -> real.bin. In the other rows l
    // points straight at the target.
    if (linkTo == "l2") {
        QVERIFY(::symlink("real.bin", QFile::encodeName(dir.filePath("l2")).constData()) == 0);
    }
    const QString linkPath = dir.filePath(link);
    // ::symlink stores the text just as given, so the target stays relative. It also does not mind
    // that the target is missing, which the dangling row needs.
    QVERIFY(::symlink(QFile::encodeName(linkTo).constData(),
                      QFile::encodeName(linkPath).constData()) == 0);

    const FileBytes bytes = savePattern(1234, 2);
    const WriteResult w = QtFiles().writeWhole(linkPath, bytes);
    if (!targetExists) {
        // The message quotes the text the link holds, "new.bin", and not the full path it would
        // resolve to.
        QCOMPARE(w.error, "it is a symbolic link to \"" + linkTo + "\", which does not exist");
        QVERIFY(!w.ok);
        QVERIFY(!QFileInfo::exists(targetPath));
        QVERIFY(QFileInfo(linkPath).isSymbolicLink());
        return;
    }
    QVERIFY2(w.ok, qPrintable(w.error));
    QVERIFY(QFileInfo(linkPath).isSymbolicLink());
    // The link must still point where it did, one step on. For the chain that is l2, not real.bin,
    // so a save that shortened the chain would fail here.
    QCOMPARE(QFile::symLinkTarget(linkPath), QFileInfo(dir.filePath(linkTo)).absoluteFilePath());
    QVERIFY(readRaw(targetPath) == bytes);
    QVERIFY(readRaw(linkPath) == bytes);
}

// The state kept of a file is the stat of the file the name leads to (links followed, to
// where a chain of them ends, which it names), with the hash of its bytes. A save through
// the link keeps it a link; pointed elsewhere, or put where a file was, or leading
// nowhere, it is a link that changed, named by where it leads.
void TestQtFiles::identityIsTheFileSavingWrites() {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.bin");
    const QString other = dir.filePath("other.bin");
    const QString link = dir.filePath("l");
    const QString chain = dir.filePath("l2");
    // Both files get the same size and bytes, so that later, when the link is moved from one to
    // the other, neither size nor hash could reveal it.
    writeRaw(real, savePattern(5000, 1));
    writeRaw(other, savePattern(5000, 1));
    QVERIFY(::symlink("real.bin", QFile::encodeName(link).constData()) == 0);
    QVERIFY(::symlink("l", QFile::encodeName(chain).constData()) == 0);
    QtFiles files;
    // The canonical path is used because the temporary folder may itself be reached through links,
    // and the state names the file where all links end.
    const QString realPath = QFileInfo(real).canonicalFilePath();

    const struct stat st = statOf(real);
    const ReadResult direct = files.readWhole(real);
    QVERIFY(direct.ok);
    // A reference into direct, which is not changed afterwards, so id goes on describing the file
    // as it was before the save below.
    const FileIdentity& id = direct.state.identity;
    QCOMPARE(id.device, std::uint64_t(st.st_dev));
    QCOMPARE(id.inode, std::uint64_t(st.st_ino));
    QCOMPARE(id.size, std::int64_t{5000});
    QCOMPARE(id.modifiedSeconds, std::int64_t(st.st_mtim.tv_sec));
    QCOMPARE(id.modifiedNanoseconds, std::int64_t(st.st_mtim.tv_nsec));
    QCOMPARE(direct.state.hash, std::optional<std::uint64_t>(contentHash(savePattern(5000, 1))));
    // An empty linkTarget records that the name was a plain file and not a link; check compares
    // this as well as the identity.
    QCOMPARE(direct.state.linkTarget, QString());
    const ReadResult viaChain = files.readWhole(chain);
    QVERIFY(viaChain.ok);
    QCOMPARE(viaChain.state.identity, id);
    QCOMPARE(viaChain.state.linkTarget, realPath);
    QCOMPARE(files.check(chain, viaChain.state).kind, DiskCheck::Kind::Same);
    QCOMPARE(files.check(real, direct.state).kind, DiskCheck::Kind::Same);
    // The file kept as a plain file is reached through a link now: never the same.
    const DiskCheck asLink = files.check(chain, direct.state);
    QCOMPARE(asLink.kind, DiskCheck::Kind::LinkChanged);
    QCOMPARE(asLink.detail, realPath);

    // Saved through the chain: the target is replaced, and every name shows it so.
    const SaveResult w =
        files.save(chain, savePattern(700, 2), SaveOver{SaveOver::Kind::File, viaChain.state});
    QVERIFY2(w.kind == SaveResult::Kind::Written, qPrintable(w.detail));
    QVERIFY(w.state.identity != id);
    QCOMPARE(w.state.identity.size, std::int64_t{700});
    // The state returned by the save must describe the file now found under the name, so that it
    // can serve as the expected state of the next check or save without another read.
    QCOMPARE(w.state.identity.inode, std::uint64_t(statOf(real).st_ino));
    QCOMPARE(w.state.linkTarget, realPath);
    QCOMPARE(files.check(chain, w.state).kind, DiskCheck::Kind::Same);
    QVERIFY(QFileInfo(link).isSymLink());

    // The link pointed at another file: a link that changed, though the other file has
    // the size and bytes the first had.
    QVERIFY(::unlink(QFile::encodeName(link).constData()) == 0);
    // ::symlink does not replace an existing name, so the old link had to be removed first. The
    // chain is now l2 -> l -> other.bin, and l2 itself was not touched.
    QVERIFY(::symlink("other.bin", QFile::encodeName(link).constData()) == 0);
    const DiskCheck elsewhere = files.check(chain, w.state);
    QCOMPARE(elsewhere.kind, DiskCheck::Kind::LinkChanged);
    QCOMPARE(elsewhere.detail, QFileInfo(other).canonicalFilePath());
    const SaveResult refused =
        files.save(chain, savePattern(700, 3), SaveOver{SaveOver::Kind::File, w.state});
    // The save makes the same comparison as check and stops before writing. Without it, the bytes
    // would land in other.bin, a file the caller has not read.
    QCOMPARE(refused.kind, SaveResult::Kind::LinkChanged);
    QVERIFY(readRaw(other) == savePattern(5000, 1));

    // Leading nowhere: named by what the link holds.
    QVERIFY(QFile::remove(other));
    const DiskCheck nowhere = files.check(link, w.state);
    QCOMPARE(nowhere.kind, DiskCheck::Kind::LinkChanged);
    QCOMPARE(nowhere.detail, QStringLiteral("other.bin"));
    // A name with nothing under it is Gone, whereas a link that leads nowhere is LinkChanged,
    // since the link itself is still there.
    QCOMPARE(files.check(dir.filePath("nothing here"), w.state).kind, DiskCheck::Kind::Gone);
}

// A file with two names is saved in place: the inode stays, and the state taken after
// the save is the file's as written (its new size and time), the same from either name.
void TestQtFiles::identityAfterASaveInPlace() {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.bin");
    const QString b = dir.filePath("b.bin");
    writeRaw(a, savePattern(10000, 1));
    QVERIFY(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()) == 0);
    QtFiles files;
    const ReadResult before = files.readWhole(a);
    QVERIFY(before.ok);
    const SaveResult w =
        files.save(a, savePattern(700, 2), SaveOver{SaveOver::Kind::File, before.state});
    QCOMPARE(w.kind, SaveResult::Kind::Written);
    QVERIFY(w.inPlace);
    // The same inode shows that the file was written and not replaced. A rename would have given
    // a.bin a new file and left b.bin with the old one.
    QCOMPARE(w.state.identity.inode, before.state.identity.inode);
    QCOMPARE(w.state.identity.size, std::int64_t{700});
    QVERIFY(w.state.identity != before.state.identity);
    QCOMPARE(files.check(b, w.state).kind, DiskCheck::Kind::Same);
    const struct stat st = statOf(b);
    // The time must be read after the last write to the file. A state taken earlier would hold an
    // older time, and the next check would report a change that the save itself had made.
    QCOMPARE(w.state.identity.modifiedNanoseconds, std::int64_t(st.st_mtim.tv_nsec));
}

void TestQtFiles::writeWholeHardLinkInPlace() {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.bin");
    const QString b = dir.filePath("b.bin");
    writeRaw(a, savePattern(10000, 1));
    QVERIFY(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()) == 0);
    QVERIFY(::chmod(QFile::encodeName(a).constData(), 0640) == 0);
    const ino_t inode = statOf(a).st_ino;

    const FileBytes bytes = savePattern(700, 2);
    const WriteResult w = QtFiles().writeWhole(a, bytes);
    QVERIFY2(w.ok, qPrintable(w.error));
    QVERIFY(readRaw(a) == bytes);
    // The second name is the point of this test: had a.bin been replaced by a rename, b.bin would
    // still hold the 10000 old bytes.
    QVERIFY(readRaw(b) == bytes);
    QCOMPARE(statOf(a).st_ino, inode);
    QCOMPARE(statOf(b).st_ino, inode);
    QCOMPARE(int(statOf(a).st_nlink), 2);
    QCOMPARE(int(statOf(a).st_mode & 07777), 0640);
}

void TestQtFiles::writeWholeRefuses_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    // "<dir>" is filled in by writeWholeRefuses with the path of the shared temporary folder.
    // Paths without it, such as "/dev/null", are used as they stand.
    QTest::newRow("folder") << "<dir>" << kFolder;
    QTest::newRow("device") << "/dev/null" << kNotRegular;
    QTest::newRow("missing folder") << "<dir>/no/such/folder/f.bin" << kAnyOsError;
    QTest::newRow("no name") << ""
                             << "no file name was given";
}

void TestQtFiles::writeWholeRefuses() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    path.replace("<dir>", tmp_.path());
    const WriteResult w = QtFiles().writeWhole(path, savePattern(10, 1));
    QVERIFY(!w.ok);
    if (error == kAnyOsError) {
        QVERIFY(!w.error.isEmpty());
    } else {
        QCOMPARE(w.error, error);
    }
}

// Whatever step fails, the file keeps every old byte and no stray copy is left behind.
void TestQtFiles::faultLeavesOriginal_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<bool>("named"); // the copy is named from the start

    const char* steps[] = {"open", "write", "flush", "commit"};
    // The index is the step number that faultLeavesOriginal turns into one fault: 2 is "flush" and
    // sets failFlush alone. Names and faults must stay in the same order.
    for (int s = 0; s < 4; ++s) {
        QTest::addRow("%s", steps[s]) << s << false << false;
        QTest::addRow("%s, named copy", steps[s]) << s << false << true;
    }
    // Written in place, the file is only safe up to the first byte written.
    QTest::newRow("hard-linked, open") << 0 << true << false;
    // There is no hard-linked row for a later step, because by then the new bytes have gone over
    // the old ones in the file itself and the old content can no longer be expected.
    QTest::newRow("hard-linked, write") << 1 << true << false;
}

void TestQtFiles::faultLeavesOriginal() {
    QFETCH(int, step);
    QFETCH(bool, hardLinked);
    QFETCH(bool, named);

    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    // The old content is longer than the new, 100000 bytes against 70000, so a file that was cut
    // short or partly overwritten cannot pass for the old one.
    const FileBytes old = savePattern(100000, 1);
    writeRaw(path, old);
    if (hardLinked) {
        QVERIFY(::link(QFile::encodeName(path).constData(),
                       QFile::encodeName(dir.filePath("g.bin")).constData()) == 0);
    }
    // Taken after the second name is made, so that g.bin counts as expected and anything beyond it
    // is a stray copy.
    const QStringList before = listing(dir.path());

    QtFiles files;
    SaveFaults faults;
    faults.failOpen = step == 0;
    faults.failWrite = step == 1;
    faults.failFlush = step == 2;
    faults.failCommit = step == 3;
    faults.noUnnamedFiles = named;
    files.setWriteFaults(faults);

    const WriteResult w = files.writeWhole(path, savePattern(70000, 2));
    QVERIFY(!w.ok);
    QVERIFY(!w.error.isEmpty());
    QVERIFY(readRaw(path) == old);
    QCOMPARE(listing(dir.path()), before);

    // The same object saves again once the fault is gone.
    files.setWriteFaults({});
    const FileBytes fresh = savePattern(70000, 3);
    const WriteResult again = files.writeWhole(path, fresh);
    QVERIFY2(again.ok, qPrintable(again.error));
    QVERIFY(readRaw(path) == fresh);
}

// A folder that lets the file be written but refuses the rename (as a sticky folder does
// for someone else's file): the bytes go into the file itself.
void TestQtFiles::refusedRenameWritesInPlace() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    writeRaw(path, savePattern(5000, 1));
    // A mode that a new file would hardly get by itself, so finding it again after the save means
    // that it was kept.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0604) == 0);
    const ino_t inode = statOf(path).st_ino;

    QtFiles files;
    SaveFaults faults;
    faults.refuseRename = true;
    files.setWriteFaults(faults);
    const FileBytes bytes = savePattern(3000, 2);
    const WriteResult w = files.writeWhole(path, bytes);
    QVERIFY2(w.ok, qPrintable(w.error));
    QVERIFY(readRaw(path) == bytes);
    // The unchanged inode proves that the bytes went into the existing file. The listing below
    // shows that the copy which could not be renamed was removed.
    QCOMPARE(statOf(path).st_ino, inode);
    QCOMPARE(int(statOf(path).st_mode & 07777), 0604);
    QCOMPARE(listing(dir.path()), QStringList{"f.bin"});
}

// A relative link target counts from the folder of the link that holds it, whatever the
// current folder is; names are bytes all the way.
void TestQtFiles::linksWithByteNamesResolveFromTheirFolder() {
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    // The byte E9 on its own is not valid UTF-8, so these names are built as QByteArray and handed
    // to system calls directly. In such a literal the character after \xE9 must not be a hex
    // digit, or it would be read as part of the escape; here it is a dot, a slash or the end.
    QVERIFY(::mkdir(root + "/a\xE9", 0755) == 0);
    QVERIFY(::mkdir(root + "/b", 0755) == 0);
    const QByteArray target = root + "/b/t\xE9.bin";
    const QByteArray first = root + "/a\xE9/l1";
    // Traced: l1 lies in the folder a\xE9, so "../b/l2" leads to b/l2. That link lies in b, so
    // "t\xE9.bin" leads to b/t\xE9.bin. Resolved from the first link's folder, the second step
    // would end in a\xE9 instead.
    QVERIFY(::symlink("../b/l2", first.constData()) == 0);
    QVERIFY(::symlink("t\xE9.bin", (root + "/b/l2").constData()) == 0);
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT, 0640);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "old", 3), ssize_t(3));
    ::close(fd);

    const FileBytes bytes = savePattern(777, 2);
    // The path goes in as a QString, so the test passes only if decodePath keeps the odd byte in a
    // form that QtFiles can turn back into the same name.
    const WriteResult w = QtFiles().writeWhole(decodePath(first), bytes);
    QVERIFY2(w.ok, qPrintable(w.error));
    QVERIFY(readBytes(target) == bytes);
    struct stat st {};
    // lstat looks at the name itself, where stat would follow the link and report a regular file
    // in all three checks.
    QVERIFY(::lstat(first.constData(), &st) == 0 && S_ISLNK(st.st_mode));
    QVERIFY(::lstat((root + "/b/l2").constData(), &st) == 0 && S_ISLNK(st.st_mode));
    QVERIFY(::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode));
    QCOMPARE(int(st.st_mode & 07777), 0640);
    // Nothing was made beside the first link, where a target read from the wrong folder
    // would land.
    QCOMPARE(entriesOf(root + "/a\xE9"), QByteArrayList{"l1"});
}

void TestQtFiles::linkLoopIsRefused() {
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    // l1 points to l2 and l2 back to l1, so following them never reaches a file and the save has
    // to give up by itself.
    QVERIFY(::symlink("l2", (root + "/l1").constData()) == 0);
    QVERIFY(::symlink("l1", (root + "/l2").constData()) == 0);
    const WriteResult w = QtFiles().writeWhole(decodePath(root + "/l1"), savePattern(10, 1));
    QVERIFY(!w.ok);
    // This is the system's own text for ELOOP, in its untranslated form.
    QCOMPARE(w.error, QStringLiteral("Too many levels of symbolic links"));
    QCOMPARE(listing(dir.path()), (QStringList{"l1", "l2"}));
}

// A new file gets what any file made here gets: the umask, and the folder's default ACL.
void TestQtFiles::newFile_data() {
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("defaultAcl");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("named"); // the copy is named from the start
    for (const bool named : {false, true}) {
        const char* copy = named ? ", named copy" : "";
        // A new file starts from 0666 and loses the umask bits: 0666 & ~022 = 0644, 0666 & ~077 =
        // 0600 and 0666 & ~002 = 0664.
        QTest::addRow("umask 022%s", copy) << 022 << false << 0644 << named;
        QTest::addRow("umask 077%s", copy) << 077 << false << 0600 << named;
        QTest::addRow("umask 002%s", copy) << 002 << false << 0664 << named;
        // A default ACL on the folder takes the place of the umask, so 077 removes nothing here.
        // The owner's 7 is limited by 0666 to 6, the group bits show the mask entry, 6, and others
        // get 0, which gives 0660. If the umask were applied, the result would be 0600.
        QTest::addRow("folder with a default ACL%s", copy) << 077 << true << 0660 << named;
    }
}

void TestQtFiles::newFile() {
    QFETCH(int, umask);
    QFETCH(bool, defaultAcl);
    QFETCH(int, mode);
    QFETCH(bool, named);

    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    // Each entry is a tag, its permission bits and an ID, which matters just for the named group
    // 12345. An ACL with a named entry must also have a mask, and that mask is what appears as the
    // group bits of the mode.
    const QByteArray acl = bl::test::aclValue({{bl::test::kAclUserObj, 7, bl::test::kAclNoId},
                                               {bl::test::kAclGroupObj, 0, bl::test::kAclNoId},
                                               {bl::test::kAclGroup, 6, 12345},
                                               {bl::test::kAclMask, 6, bl::test::kAclNoId},
                                               {bl::test::kAclOther, 0, bl::test::kAclNoId}});
    if (defaultAcl) {
        // The kernel reads a folder's default ACL from this attribute. The row needs a temporary
        // folder on a file system that supports ACLs.
        QVERIFY(bl::test::setAttribute(root, "system.posix_acl_default", acl));
    }
    const QByteArray name = root + "/new\xE9.bin";
    QtFiles files;
    SaveFaults faults;
    faults.noUnnamedFiles = named;
    files.setWriteFaults(faults);
    // The umask belongs to the whole process, so it is changed just around the save and put back
    // before any check can return early. The local variable umask hides the function of that name,
    // hence the :: in front.
    const mode_t before = ::umask(mode_t(umask));
    const WriteResult w = files.writeWhole(decodePath(name), savePattern(100, 2));
    ::umask(before);
    QVERIFY2(w.ok, qPrintable(w.error));
    struct stat st {};
    QVERIFY(::stat(name.constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), mode);
    const auto attrs = bl::test::attributesOf(name);
    // The kernel stores an access ACL when it says more than the mode can, as the named group does
    // here. Without a default ACL the file must have none.
    QCOMPARE(attrs.count("system.posix_acl_access"), std::size_t(defaultAcl ? 1 : 0));
    QCOMPARE(entriesOf(root), QByteArrayList{"new\xE9.bin"});
}

// A program that is running cannot be written, only replaced; the running copy goes on.
void TestQtFiles::runningProgramIsReplaced() {
    QTemporaryDir dir;
    const QString program = dir.filePath("sleeper");
    // A copy is run so that the program being replaced belongs to the test and not to the system.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QVERIFY(::chmod(QFile::encodeName(program).constData(), 0755) == 0);
    QProcess running;
    running.start(program, {QStringLiteral("30")});
    // The file counts as busy once the program has really been started. Saving before that could
    // succeed by writing in place and would test nothing.
    QVERIFY(running.waitForStarted());
    const ino_t inode = statOf(program).st_ino;

    const FileBytes bytes = savePattern(4000, 2);
    const WriteResult w = QtFiles().writeWhole(program, bytes);
    // The program is stopped before the results are checked, because a failing QVERIFY2 returns at
    // once and would leave it to the QProcess destructor. Its 30 seconds only have to outlast the
    // save.
    running.kill();
    running.waitForFinished();
    QVERIFY2(w.ok, qPrintable(w.error));
    QVERIFY(readRaw(program) == bytes);
    // The old file was still in use while the new one was made, so its inode number could not be
    // given out again: a different number means a different file.
    QVERIFY(statOf(program).st_ino != inode);
    QCOMPARE(int(statOf(program).st_mode & 07777), 0755);
}

// Starts a QCoreApplication without any GUI, so the tests need no display. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestQtFiles)
#include "test_qt_files.moc"
