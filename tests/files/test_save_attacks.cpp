// SPDX-License-Identifier: MIT
// Saves that another local user tries to turn against the saver, and saves on file
// systems that are full, run as two users: the saver (save_child as user A) and the other
// user B, whose steps run in a process of B's own at the moment the row names (after the
// file was loaded, or at a call of the save, through the preloaded fault library). Root
// sets these up; without root, or where a file system cannot be had, rows skip and say
// why.
#include "save_pattern.h"
#include "save_runs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bl::test;

namespace {

constexpr uid_t kA = 4321; // the saver
constexpr uid_t kB = 4322; // the other user
const QString kAsA = QStringLiteral("4321:4321");

QByteArray bytesOf(const bl::FileBytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

bool writeRaw(const QByteArray& name, const QByteArray& bytes, uid_t owner, mode_t mode) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    return ::close(fd) == 0 && ok && ::chown(name.constData(), owner, owner) == 0 &&
           ::chmod(name.constData(), mode) == 0;
}

bool makeFolder(const QByteArray& name, uid_t owner, mode_t mode) {
    return ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), owner, owner) == 0 &&
           ::chmod(name.constData(), mode) == 0;
}

// Runs step in a process of that user's own (its uid, gid, no other groups).
bool asUser(uid_t uid, const std::function<bool()>& step) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool became = ::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 &&
                            ::setresuid(uid, uid, uid) == 0;
        ::_exit(became && step() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool replaceWithLink(const QByteArray& name, const QByteArray& target) {
    return ::unlink(name.constData()) == 0 && ::symlink(target.constData(), name.constData()) == 0;
}

// The kernel's rule for links in sticky folders, set for one row and put back after.
class ProtectedSymlinks {
public:
    explicit ProtectedSymlinks(int value) {
        QFile f(QStringLiteral("/proc/sys/fs/protected_symlinks"));
        if (value < 0 || !f.open(QIODevice::ReadOnly)) {
            ok_ = value < 0;
            return;
        }
        old_ = f.readAll().trimmed();
        ok_ = put(QByteArray::number(value));
    }
    ~ProtectedSymlinks() {
        if (!old_.isEmpty()) {
            put(old_);
        }
    }
    bool ok() const { return ok_; }

private:
    static bool put(const QByteArray& v) {
        QFile f(QStringLiteral("/proc/sys/fs/protected_symlinks"));
        return f.open(QIODevice::WriteOnly) && f.write(v + '\n') > 0;
    }
    QByteArray old_;
    bool ok_ = false;
};

// A file system of its own for a row, unmounted at the end.
class Mount {
public:
    Mount(const QByteArray& at, const QString& kind, const QByteArray& options,
          const QByteArray& image = {})
        : at_(at) {
        if (kind == "btrfs") {
            const int rc = std::system(("truncate -s 120M '" + image + "' && mkfs.btrfs -q '" +
                                        image + "' >/dev/null 2>&1")
                                           .constData());
            if (rc != 0) {
                why_ = QStringLiteral("mkfs.btrfs failed (btrfs-progs missing?)");
                return;
            }
            const int mounted =
                std::system(("mount -o loop '" + image + "' '" + at + "' 2>/dev/null").constData());
            ok_ = mounted == 0;
            why_ = ok_ ? QString() : QStringLiteral("no loop device could be mounted here");
            return;
        }
        ok_ = ::mount("tmpfs", at.constData(), "tmpfs", 0, options.constData()) == 0;
        why_ = ok_ ? QString() : QStringLiteral("tmpfs cannot be mounted here: ") + strerror(errno);
    }
    ~Mount() {
        if (ok_) {
            ::umount2(at_.constData(), MNT_DETACH);
        }
    }
    bool ok() const { return ok_; }
    QString why() const { return why_; }

private:
    QByteArray at_;
    bool ok_ = false;
    QString why_;
};

// Fills the file system that holds folder: one file until no byte more fits, then empty
// files until no inode is left, as root (who may use the space kept for root, too).
void fill(const QByteArray& folder, bool inodes) {
    const QByteArray filler = folder + "/filler";
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    static const QByteArray block(65536, 'f');
    while (fd >= 0 && ::write(fd, block.constData(), block.size()) > 0) {
    }
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    for (int i = 0; inodes && i < 100000; ++i) {
        const QByteArray n = folder + "/i" + QByteArray::number(i);
        const int e = ::open(n.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (e < 0) {
            break;
        }
        ::close(e);
    }
}

unsigned flagsOf(const QByteArray& name) {
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0) {
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
        ::close(fd);
    }
    return unsigned(flags);
}

bool setFlags(const QByteArray& name, unsigned add) {
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                    (flags = int(unsigned(flags) | add), ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

// The save's temporary copies in a folder.
QByteArrayList copiesIn(const QByteArray& folder) {
    static const QRegularExpression own(QStringLiteral("^\\.byteloom-[A-Za-z0-9]{6}$"));
    QByteArrayList found;
    for (const QByteArray& n : entriesOf(folder)) {
        if (own.match(QString::fromLatin1(n)).hasMatch()) {
            found << n;
        }
    }
    return found;
}

enum class Attack {
    LinkSwap,      // B puts a link to A's own file where B's shared file was
    DanglingLink,  // B puts a link to a file of A's that does not exist yet
    LinkAtRename,  // B, who owns the folder, puts a link at the copy's name just before
                   // the rename
    RewriteAtName, // B rewrites the file the instant the copy has its name
    SetIdKilled,   // the save of a set-user-ID file is killed while the copy is written
    InodeFlags,    // the file has inode flags (no-dump, no-atime)
    FullTmpfs,     // no byte left for a copy
    NoInodes,      // no inode left for a copy
    FullBtrfs,     // a copy-on-write file system with no byte left
};

struct Row {
    Attack attack;
    int protectedSymlinks; // -1: as it is
    QString fs;            // "", "tmpfs" or "btrfs": the folder's own file system
    QString saver;         // UID:GID, or "" for root
    QString outcome;       // the save's answer (save_runs.h)
    QString detail;        // its reason or where the link leads; "%h" stands for A's home
};

} // namespace

Q_DECLARE_METATYPE(Row)

class TestSaveAttacks : public QObject {
    Q_OBJECT
private slots:
    void attacks_data();
    void attacks();
};

void TestSaveAttacks::attacks_data() {
    QTest::addColumn<Row>("row");
    using A = Attack;
    const QString changedFolder = "another user or program changed the folder during the save";
    const std::vector<std::pair<const char*, Row>> rows = {
        {"link swap, protection off", {A::LinkSwap, 0, {}, kAsA, "link", "%h/.bashrc"}},
        {"link swap, protection on", {A::LinkSwap, 1, {}, kAsA, "link", "%h/.bashrc"}},
        {"dangling link in a sticky folder, protection off",
         {A::DanglingLink, 0, {}, kAsA, "link", "%h/.profile"}},
        {"dangling link in a sticky folder, protection on",
         {A::DanglingLink, 1, {}, kAsA, "link", "%h/.profile"}},
        {"link at the copy's name before the rename",
         {A::LinkAtRename, -1, {}, kAsA, "failed", changedFolder}},
        {"rewrite the instant the copy has the name", {A::RewriteAtName, -1, {}, kAsA, "done", {}}},
        {"set-user-ID file of root, killed mid-save", {A::SetIdKilled, -1, {}, {}, "killed", {}}},
        {"set-user-ID file of its saver, killed mid-save",
         {A::SetIdKilled, -1, {}, kAsA, "killed", {}}},
        {"inode flags on ext4", {A::InodeFlags, -1, {}, kAsA, "done", {}}},
        {"inode flags on tmpfs", {A::InodeFlags, -1, "tmpfs", kAsA, "done", {}}},
        {"full tmpfs", {A::FullTmpfs, -1, "tmpfs", kAsA, "done in place", {}}},
        {"no inodes left", {A::NoInodes, -1, "tmpfs", kAsA, "done in place", {}}},
        {"full btrfs", {A::FullBtrfs, -1, "btrfs", kAsA, "done in place or failed", {}}},
    };
    for (const auto& [name, row] : rows) {
        QTest::newRow(name) << row;
    }
}

void TestSaveAttacks::attacks() {
    QFETCH(Row, row);
    if (::geteuid() != 0) {
        QSKIP("these rows start processes of other users, which only root can");
    }
    const ProtectedSymlinks protection(row.protectedSymlinks);
    if (!protection.ok()) {
        QSKIP("fs.protected_symlinks cannot be set here");
    }
    QTemporaryDir tmp;
    const QByteArray base = QFile::encodeName(tmp.path());
    QVERIFY(::chmod(base.constData(), 0755) == 0);
    const QByteArray home = base + "/home-a";
    const QByteArray bashrc = home + "/.bashrc";
    const QByteArray settings = "A's own settings\n";
    QVERIFY(makeFolder(home, kA, 0755));
    QVERIFY(writeRaw(bashrc, settings, kA, 0644));
    const QByteArray shared = base + "/shared";
    QVERIFY(::mkdir(shared.constData(), 0755) == 0);
    std::unique_ptr<Mount> mount;
    if (!row.fs.isEmpty()) {
        const QByteArray options = row.attack == Attack::NoInodes ? "nr_inodes=16" : "size=1m";
        mount = std::make_unique<Mount>(shared, row.fs, options, base + "/image");
        if (!mount->ok()) {
            QSKIP(qPrintable(mount->why()));
        }
    }

    // Who owns the folder and the file, and how large the file is.
    const bool sticky = row.attack == Attack::LinkSwap || row.attack == Attack::DanglingLink;
    const uid_t folderOwner = sticky                               ? 0
                              : row.attack == Attack::LinkAtRename ? kB
                              : row.saver.isEmpty()                ? 0
                                                                   : kA;
    QVERIFY(::chown(shared.constData(), folderOwner, folderOwner) == 0);
    QVERIFY(::chmod(shared.constData(), sticky                               ? 01777
                                        : row.attack == Attack::LinkAtRename ? 0777
                                                                             : 0755) == 0);
    const QByteArray file = shared + "/data.bin";
    const int size = row.attack == Attack::FullTmpfs     ? 300 * 1024
                     : row.attack == Attack::FullBtrfs   ? 4 << 20
                     : row.attack == Attack::SetIdKilled ? 8 << 20
                                                         : 3000;
    const QByteArray old = bytesOf(savePattern(std::size_t(size), 1));
    const QByteArray fresh = bytesOf(savePattern(std::size_t(size), 2));
    const uid_t fileOwner = sticky ? kB : row.saver.isEmpty() ? 0 : kA;
    const mode_t fileMode = sticky                                ? 0666
                            : row.attack == Attack::RewriteAtName ? 0666
                            : row.attack == Attack::SetIdKilled   ? 04755
                                                                  : 0644;
    QVERIFY(writeRaw(file, old, fileOwner, fileMode));
    if (row.attack == Attack::InodeFlags && !setFlags(file, FS_NODUMP_FL | FS_NOATIME_FL)) {
        QSKIP(qPrintable("this file system keeps no inode flags: " + QString(strerror(errno))));
    }
    if (row.attack == Attack::FullTmpfs || row.attack == Attack::FullBtrfs ||
        row.attack == Attack::NoInodes) {
        fill(shared, row.attack == Attack::NoInodes);
    }

    QStringList args;
    if (!row.saver.isEmpty()) {
        args << "--as" << row.saver;
    }
    if (row.attack == Attack::SetIdKilled) {
        args << "--named-copy"; // a copy that has a name while it is written
    }
    args << "--guarded" << QFile::decodeName(file) << QString::number(size) << "2";
    QString pause;
    if (row.attack == Attack::LinkAtRename) {
        pause = "rename:1";
    } else if (row.attack == Attack::RewriteAtName) {
        pause = "fsync:2"; // right after the rename, before the folder is synced
    } else if (row.attack == Attack::SetIdKilled) {
        pause = "write:1";
    }
    QByteArrayList copiesAtKill;
    bool stepped = false;
    const SaveRun run = runSave(args, faultEnvironment({}, pause), [&](const QByteArray& line) {
        switch (row.attack) {
        case Attack::LinkSwap:
            stepped = asUser(kB, [&] { return replaceWithLink(file, bashrc); });
            return true;
        case Attack::DanglingLink:
            stepped = asUser(kB, [&] { return replaceWithLink(file, home + "/.profile"); });
            return true;
        case Attack::LinkAtRename:
            if (!line.startsWith("pause")) {
                return true;
            }
            stepped = asUser(kB, [&] {
                const QByteArrayList copies = copiesIn(shared);
                return copies.size() == 1 && replaceWithLink(shared + '/' + copies[0], bashrc);
            });
            return true;
        case Attack::RewriteAtName:
            if (!line.startsWith("pause")) {
                return true;
            }
            stepped = asUser(kB, [&] {
                const int fd = ::open(file.constData(), O_WRONLY | O_CLOEXEC);
                const QByteArray theirs(size, 'B');
                const bool ok = fd >= 0 && ::write(fd, theirs.constData(), size) == size;
                return fd >= 0 && ::close(fd) == 0 && ok;
            });
            return true;
        case Attack::SetIdKilled:
            if (!line.startsWith("pause")) {
                return true;
            }
            copiesAtKill = copiesIn(shared);
            stepped = true;
            return false;
        default:
            stepped = true;
            return true;
        }
    });
    QVERIFY2(stepped, "the other user's step did not happen");
    if (row.attack == Attack::FullBtrfs) {
        // Written in place, or refused before a byte changed: either is whole.
        QVERIFY2(run.outcome == "done in place" || run.outcome == "failed",
                 qPrintable(run.outcome));
    } else {
        QCOMPARE(run.outcome, row.outcome);
        QCOMPARE(run.detail, QString(row.detail).replace("%h", QFile::decodeName(home)));
    }
    // Never A's own files: the link's target keeps its bytes, nothing is made where a
    // link led nowhere.
    QCOMPARE(readAll(bashrc), settings);
    QVERIFY(::access((home + "/.profile").constData(), F_OK) != 0);

    struct stat st {};
    switch (row.attack) {
    case Attack::LinkAtRename:
        // The save said it failed; the name holds what B put there, not a copy of A's.
        QVERIFY(::lstat(file.constData(), &st) == 0 && S_ISLNK(st.st_mode));
        break;
    case Attack::RewriteAtName:
        // The state the save gave is its own copy's: B's bytes count as a change.
        QCOMPARE(run.after, QStringLiteral("changed"));
        QCOMPARE(readAll(file), QByteArray(size, 'B'));
        break;
    case Attack::SetIdKilled:
        QCOMPARE(readAll(file), old);
        QCOMPARE(copiesAtKill.size(), 1);
        for (const QByteArray& copy : copiesIn(shared)) {
            QVERIFY(::stat((shared + '/' + copy).constData(), &st) == 0);
            QVERIFY2((st.st_mode & 06000) == 0, "a partial copy carries a set-ID bit");
        }
        break;
    case Attack::InodeFlags:
        QCOMPARE(readAll(file), fresh);
        QCOMPARE(flagsOf(file) & (FS_NODUMP_FL | FS_NOATIME_FL), FS_NODUMP_FL | FS_NOATIME_FL);
        break;
    case Attack::FullTmpfs:
    case Attack::NoInodes:
        QCOMPARE(readAll(file), fresh);
        break;
    case Attack::FullBtrfs:
        // Written over its own blocks, a copy-on-write file system needs new ones: a save
        // that failed there must have changed no byte.
        qInfo("full btrfs: %s %s", qPrintable(run.outcome), qPrintable(run.detail));
        QVERIFY(readAll(file) == (run.outcome == "failed" ? old : fresh));
        break;
    default:
        break;
    }
    if (row.attack != Attack::SetIdKilled) {
        QCOMPARE(copiesIn(shared), QByteArrayList());
    }
}

QTEST_GUILESS_MAIN(TestSaveAttacks)
#include "test_save_attacks.moc"
