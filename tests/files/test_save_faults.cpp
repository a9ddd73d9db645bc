// SPDX-License-Identifier: MIT
// One table of failures over every call that saving makes, on both of its paths: the call
// that fails, at which count, with which errno, and what must follow (the save's answer
// and reason, the file old or new, whether it was written in place, whether the journal of
// a save in place stays (and then that loading the file finishes the save), nothing else
// left in the folder). The failures come from a library preloaded into save_child
// (tests/files/syscall_faults), so the program runs as it is.
#include "save_pattern.h"
#include "save_runs.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace bl::test;

namespace {

constexpr int kOldSize = 3000;
constexpr int kNewSize = 2500;

QByteArray bytesOf(const bl::FileBytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

bool writeRaw(const QByteArray& name, const QByteArray& bytes) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    return ::close(fd) == 0 && ok;
}

struct Row {
    QString setup;  // "replace": the saver's own file; "linked": a second name (in place);
                    // "owned": another user's file (the copy gets its owner); "attribute":
                    // a file with a user.* attribute; "new": no file yet
    QString fault;  // FAMILY:N:ERRNO for the fault library; empty: none
    QString result; // "done", "done in place", "failed"
    QString reason; // when failed
    QString file;   // afterwards: "old", "new", "none", "torn" (neither)
    // The journal of the save in place stays, for the next load to finish the save; else
    // no journal is left.
    bool journalLeft = false;
};

} // namespace

Q_DECLARE_METATYPE(Row)

class TestSaveFaults : public QObject {
    Q_OBJECT
private slots:
    void faults_data();
    void faults();
};

void TestSaveFaults::faults_data() {
    QTest::addColumn<Row>("row");
    const auto f = [](const char* family, int n, int err) {
        return QStringLiteral("%1:%2:%3").arg(QLatin1String(family)).arg(n).arg(err);
    };
    const QString io = "Input/output error";
    const QString full = "No space left on device";
    const QString later = "; the file is partly written, and the save will be finished when "
                          "the file is opened again";
    const QString journal = "cannot keep the journal that makes writing in place safe: ";
    // The calls of a replacing save, in order: open the file (open 1), its folder (open
    // 2), the copy (open 3); fchmod 1 the copy's mode without set-ID bits; write 1 the
    // bytes; fchmod 2 the whole mode; fsync 1 the copy; linkat 1 its name; close 1 the
    // copy; rename 1; fsync 2 the folder. Written in place (the file has a second name):
    // open 1 the file, open 2 the same file again to read what it holds now (close 1);
    // fallocate 1 the room for the ranges; open 3 the cache folder, open 4 the journals'
    // folder in it (close 2 the cache folder); open 5 the journal under its ".part" name,
    // pwrite 1 the journal, fdatasync 1, close 3, rename 1 to its own name, fsync 1 the
    // journals' folder; then pwrite 2 the changed bytes into the file, ftruncate 1 it to
    // the new length, fdatasync 2 it; the journal goes; close 4 the journals' folder,
    // close 5 the file. "%cache%" in a reason: the row's cache folder.
    const std::vector<std::pair<const char*, Row>> rows = {
        {"replace: no fault", {"replace", {}, "done", {}, "new"}},
        {"in place: no fault", {"linked", {}, "done in place", {}, "new"}},
        {"new file: no fault", {"new", {}, "done", {}, "new"}},
        // Opening the file: the reason, nothing else.
        {"open of the file, permission",
         {"replace", f("open", 1, EACCES), "failed", "Permission denied", "old"}},
        {"open of the file, too many files",
         {"replace", f("open", 1, EMFILE), "failed", "Too many open files", "old"}},
        // The folder: a refusal leaves the file to be written in place, another error not.
        {"open of the folder, permission",
         {"replace", f("open", 2, EACCES), "done in place", {}, "new"}},
        {"open of the folder, I/O error", {"replace", f("open", 2, EIO), "failed", io, "old"}},
        // The copy.
        {"open of the copy, refused",
         {"replace", f("open", 3, EACCES), "done in place", {}, "new"}},
        {"open of the copy, read-only",
         {"replace", f("open", 3, EROFS), "done in place", {}, "new"}},
        {"open of the copy, no inodes left",
         {"replace", f("open", 3, ENOSPC), "done in place", {}, "new"}},
        {"open of the copy, too many files",
         {"replace", f("open", 3, EMFILE), "failed", "Too many open files", "old"}},
        {"open of the copy, I/O error", {"replace", f("open", 3, EIO), "failed", io, "old"}},
        {"write of the copy, disk full",
         {"replace", f("write", 1, ENOSPC), "done in place", {}, "new"}},
        {"write of the copy, quota",
         {"replace", f("write", 1, EDQUOT), "done in place", {}, "new"}},
        {"write of the copy, I/O error", {"replace", f("write", 1, EIO), "failed", io, "old"}},
        {"fsync of the copy, disk full",
         {"replace", f("fsync", 1, ENOSPC), "done in place", {}, "new"}},
        {"fsync of the copy, I/O error", {"replace", f("fsync", 1, EIO), "failed", io, "old"}},
        // The folder that cannot be synced after the rename: of no consequence.
        {"fsync of the folder, I/O error", {"replace", f("fsync", 2, EIO), "done", {}, "new"}},
        {"linkat of the copy, refused",
         {"replace", f("linkat", 1, EPERM), "done in place", {}, "new"}},
        {"linkat of the copy, I/O error", {"replace", f("linkat", 1, EIO), "failed", io, "old"}},
        {"close of the copy, I/O error", {"replace", f("close", 1, EIO), "failed", io, "old"}},
        {"rename, refused", {"replace", f("rename", 1, EPERM), "done in place", {}, "new"}},
        {"rename, I/O error", {"replace", f("rename", 1, EIO), "failed", io, "old"}},
        {"rename, busy",
         {"replace", f("rename", 1, EBUSY), "failed", "Device or resource busy", "old"}},
        // Attributes of the copy: a refusal means the copy cannot have them.
        {"fchmod without set-ID bits, refused",
         {"replace", f("fchmod", 1, EPERM), "done in place", {}, "new"}},
        {"fchmod without set-ID bits, I/O error",
         {"replace", f("fchmod", 1, EIO), "failed", io, "old"}},
        {"fchmod after the bytes, I/O error",
         {"replace", f("fchmod", 2, EIO), "failed", io, "old"}},
        {"fchown, refused", {"owned", f("fchown", 1, EPERM), "done in place", {}, "new"}},
        {"fchown, I/O error", {"owned", f("fchown", 1, EIO), "failed", io, "old"}},
        {"fsetxattr, not supported",
         {"attribute", f("fsetxattr", 1, ENOTSUP), "done in place", {}, "new"}},
        {"fsetxattr, no space",
         {"attribute", f("fsetxattr", 1, ENOSPC), "done in place", {}, "new"}},
        {"fsetxattr, I/O error", {"attribute", f("fsetxattr", 1, EIO), "failed", io, "old"}},
        // Written in place. Until the journal is on disk a failure leaves the file as it was
        // and no journal; after it, the journal stays and the next load finishes the save.
        {"in place: the file cannot be read again, so all of it is written",
         {"linked", f("open", 2, EIO), "done in place", {}, "new"}},
        {"in place: fallocate, disk full",
         {"linked", f("fallocate", 1, ENOSPC), "failed", full, "old"}},
        {"in place: open of the journals' folder, I/O error",
         {"linked", f("open", 4, EIO), "failed",
          journal + "the journal folder \"%cache%/byteloom\": " + io, "old"}},
        {"in place: open of the journal, refused",
         {"linked", f("open", 5, EACCES), "failed", journal + "Permission denied", "old"}},
        {"in place: write of the journal, disk full",
         {"linked", f("pwrite", 1, ENOSPC), "failed", journal + full, "old"}},
        {"in place: fdatasync of the journal, I/O error",
         {"linked", f("fdatasync", 1, EIO), "failed", journal + io, "old"}},
        {"in place: close of the journal, I/O error",
         {"linked", f("close", 3, EIO), "failed", journal + io, "old"}},
        {"in place: rename of the journal, I/O error",
         {"linked", f("rename", 1, EIO), "failed", journal + io, "old"}},
        {"in place: fsync of the journals' folder, I/O error",
         {"linked", f("fsync", 1, EIO), "done in place", {}, "new"}},
        {"in place: write of the file, I/O error",
         {"linked", f("pwrite", 2, EIO), "failed", io + later, "old", true}},
        {"in place: ftruncate, I/O error",
         {"linked", f("ftruncate", 1, EIO), "failed", io + later, "torn", true}},
        {"in place: fdatasync of the file, I/O error",
         {"linked", f("fdatasync", 2, EIO), "failed", io + later, "new", true}},
        {"in place: close of the file, I/O error",
         {"linked", f("close", 5, EIO), "failed", io, "new"}},
        // A new file: nothing to write in place.
        {"new file: open of the copy, disk full",
         {"new", f("open", 3, ENOSPC), "failed", full, "none"}},
        {"new file: write, disk full", {"new", f("write", 1, ENOSPC), "failed", full, "none"}},
        {"new file: rename, I/O error", {"new", f("rename", 1, EIO), "failed", io, "none"}},
    };
    for (const auto& [name, row] : rows) {
        QTest::newRow(name) << row;
    }
}

void TestSaveFaults::faults() {
    QFETCH(Row, row);
    if (::geteuid() != 0 && row.setup == "owned") {
        QSKIP("only root can give a copy another user's owner");
    }
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray file = folder + "/f.bin";
    const QByteArray old = bytesOf(savePattern(kOldSize, 1));
    const QByteArray fresh = bytesOf(savePattern(kNewSize, 2));
    QByteArrayList expectedNames{"f.bin"};
    if (row.setup != "new") {
        QVERIFY(writeRaw(file, old));
    }
    if (row.setup == "linked") {
        QVERIFY(::link(file.constData(), (folder + "/second").constData()) == 0);
        expectedNames << "second";
    } else if (row.setup == "owned") {
        QVERIFY(::chown(file.constData(), 4321, 4321) == 0);
    } else if (row.setup == "attribute") {
        QVERIFY2(::setxattr(file.constData(), "user.note", "kept", 4, 0) == 0, strerror(errno));
    }
    struct stat before {};
    const bool existed = ::stat(file.constData(), &before) == 0;

    // Journals of the row's own, to see which are left.
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    QProcessEnvironment env = faultEnvironment(row.fault, {});
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    const SaveRun run = runSave({QFile::decodeName(file), QString::number(kNewSize), "2"}, env);
    QCOMPARE(run.outcome, row.result);
    QCOMPARE(run.detail, QString(row.reason).replace(QStringLiteral("%cache%"), cache.path()));
    // The fault did happen, at the call the row names.
    if (!row.fault.isEmpty()) {
        const QStringList parts = row.fault.split(QLatin1Char(':'));
        QCOMPARE(run.faults, QStringList{QStringLiteral("fault %1 %2").arg(parts[0], parts[1])});
    }

    const QByteArray now = readAll(file);
    if (row.file == "old") {
        QCOMPARE(now, old);
    } else if (row.file == "new") {
        QCOMPARE(now, fresh);
    } else if (row.file == "none") {
        QVERIFY(::access(file.constData(), F_OK) != 0);
    } else {
        QVERIFY(now != old && now != fresh);
    }
    struct stat after {};
    if (existed && ::stat(file.constData(), &after) == 0) {
        // In place keeps the inode; a replacement gives a new one; a failure keeps it.
        QCOMPARE(after.st_ino == before.st_ino, row.result != "done");
        if (row.setup == "owned") {
            QCOMPARE(int(after.st_uid), 4321);
        }
        if (row.setup == "attribute" && row.file != "none") {
            char value[8] = {};
            QCOMPARE(::getxattr(file.constData(), "user.note", value, sizeof value), ssize_t(4));
        }
    }
    if (row.setup == "new" && row.file == "none") {
        expectedNames.clear();
    }
    QCOMPARE(entriesOf(folder), expectedNames);

    // The journal, named by the file's device and inode, stays only where the row says;
    // then loading the file finishes the save (where it is not whole yet) and the journal
    // goes.
    const QByteArray journals = QFile::encodeName(cache.path()) + "/byteloom";
    if (!row.journalLeft) {
        QCOMPARE(entriesOf(journals), QByteArrayList());
        return;
    }
    const QByteArray name = QByteArray::number(quint64(before.st_dev), 16) + '-' +
                            QByteArray::number(quint64(before.st_ino), 16) + ".journal";
    QCOMPARE(entriesOf(journals), QByteArrayList{name});
    QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    plain.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    const SaveRun load = runSave({QStringLiteral("--read"), QFile::decodeName(file)}, plain);
    // A file that holds every new byte already only loses its journal, without a word.
    QCOMPARE(load.outcome,
             row.file == "new" ? QStringLiteral("read") : QStringLiteral("read finished"));
    QCOMPARE(readAll(file), fresh);
    QCOMPARE(entriesOf(journals), QByteArrayList());
}

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "test_save_faults.moc"
