// SPDX-License-Identifier: MIT
// The Files interface as one table of situations, each run against QtFiles on disk and
// against FakeFiles in memory, so that the fake cannot drift from the real thing. Rows the
// fake cannot express (owners, groups, permission bits, ACLs, extended attributes) run on
// QtFiles only, by users who are not root, in the second table.
#include "content_hash.h"
#include "fake_files.h"
#include "file_attributes.h"
#include "folder_entries.h"
#include "qt_files.h"
#include "qt_paths.h"
#include "qt_save_journal.h"
#include "save_pattern.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using bl::test::entriesOf;

using namespace bl;
using namespace bl::test;

namespace {

// The user that the permission rows of the contract run as; it owns the rows' folder.
constexpr uid_t kUser = 4321;
constexpr std::size_t kOldSize = 3000;

const QByteArray kLongName = QByteArray(251, 'n') + ".bin"; // 255 bytes, the longest name
const QByteArray kLatin1Name = "caf\xE9.bin";               // not UTF-8

QByteArray bytesOf(const FileBytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

std::optional<QByteArray> readRaw(const QByteArray& name) {
    return bl::test::contentOf(name);
}

bool writeRaw(const QByteArray& name, const FileBytes& bytes, mode_t mode = 0644) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return ::close(fd) == 0 && ok;
}

struct ChildResult {
    bool ok = false;
    QString error;
    QByteArray out; // what it printed
};

// Runs save_child as the given user ("UID:GID[:GROUP,...]"), to save (size and seed of the
// pattern) or, without them, to read; cache: the cache folder it is to use, if not its own.
ChildResult runChild(const QString& as, const QByteArray& path, std::optional<int> size,
                     int seed = 2, const QByteArray& cache = {}) {
    QStringList args{QStringLiteral("--as"), as};
    if (!cache.isEmpty()) {
        args << QStringLiteral("--cache") << decodePath(cache);
    }
    if (size) {
        args << decodePath(path) << QString::number(*size) << QString::number(seed);
    } else {
        args << QStringLiteral("--read") << decodePath(path);
    }
    QProcess child;
    child.start(QStringLiteral(SAVE_CHILD), args);
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit) {
        return {false, QStringLiteral("the child did not finish"), {}};
    }
    const QString err = QString::fromUtf8(child.readAllStandardError()).trimmed();
    if (child.exitCode() == 0) {
        return {true, {}, child.readAllStandardOutput()};
    }
    return {false, err.startsWith(QLatin1String("failed: ")) ? err.mid(8) : err, {}};
}

// Runs save_child --look as the given user: what the guard's look says of the path.
DiskCheck lookAsUser(const QString& as, const QByteArray& path) {
    QProcess child;
    child.start(QStringLiteral(SAVE_CHILD),
                {QStringLiteral("--as"), as, QStringLiteral("--look"), decodePath(path)});
    DiskCheck c;
    if (!child.waitForFinished(60000)) {
        return c;
    }
    const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    const QString kind = line.section(QLatin1Char(' '), 1, 1);
    c.detail = line.section(QLatin1Char(' '), 2);
    c.kind = kind == "same"      ? DiskCheck::Kind::Same
             : kind == "changed" ? DiskCheck::Kind::Changed
             : kind == "link"    ? DiskCheck::Kind::LinkChanged
             : kind == "cannot"  ? DiskCheck::Kind::CannotLook
                                 : DiskCheck::Kind::Gone;
    return c;
}

// One side of the contract: sets up a situation under a name, then asks it.
class Subject {
public:
    virtual ~Subject() = default;
    // kind: "file" (kOldSize bytes), "empty", "large" (16 MiB and one byte), "largest"
    // (16 MiB), "folder", "readonly", "unreadable" (both owned by the row's user), "missing",
    // "fifo", "own folder" and "read-only folder" (both owned by the row's user),
    // "unsearchable" (a file in a folder FOLDER/NAME that the row's user may not search)
    virtual bool make(const QString& kind, const QByteArray& name) = 0;
    virtual QString pathOf(const QByteArray& name) = 0; // "" for the empty name
    virtual bool exists(const QString& path) = 0;
    virtual ReadResult read(const QString& path, bool asUser) = 0;
    virtual WriteResult write(const QString& path, std::size_t size, bool asUser) = 0;
    virtual std::optional<QByteArray> contentOf(const QByteArray& name) = 0;
    // Whatever else the operation left beside the name (a temporary copy, say).
    virtual QByteArrayList strays(const QByteArray& name) = 0;
    virtual DiskCheck check(const QString& path, const FileState& kept) = 0;
    // The guard's look with nothing kept, by the row's user when asUser.
    virtual DiskCheck look(const QString& path, bool asUser) = 0;
    virtual SaveResult save(const QString& path, const FileBytes& bytes, const SaveOver& over) = 0;
    virtual FileKind kindOf(const QString& path) = 0;
    // asRoot false: asked by the user who owns the folder, not root.
    virtual FolderWrite mayWriteIn(const QString& folder, bool asRoot) = 0;
    // Another program at work on the file: "in place" (it writes these bytes into the file
    // itself), "rename over" (it writes them to a new file and renames that over this one),
    // "touch" (it sets only the time), "delete", "keeping time" (it writes bytes of the same
    // size into it and puts the old time back), "link" (a symbolic link to a new file
    // "elsewhere.bin" with these bytes in its place) or "dangling link" (a link to
    // "nowhere.bin", which is not there).
    virtual bool other(const QString& what, const QByteArray& name, const FileBytes& bytes) = 0;
    // A save in place of savePattern(size, 2) over the file, cut short after writtenBefore
    // bytes: its journal kept, the file torn. forUser: the user reads the file next.
    virtual bool interruptSave(const QByteArray& name, std::size_t size, std::size_t writtenBefore,
                               bool forUser) = 0;
    // The journals of saves in place that are left.
    virtual int journalsLeft() = 0;
};

bool isRoot() {
    return ::geteuid() == 0;
}

bool ownedByUser(const QByteArray& name) {
    return ::chown(name.constData(), kUser, kUser) == 0;
}

class RealSubject : public Subject {
public:
    RealSubject() {
        root_ = encodePath(dir_.path());
        // The permission rows run as kUser, who owns the folder (only root can start them).
        ok_ = ::chmod(root_.constData(), 0755) == 0 && (!isRoot() || ownedByUser(root_));
        // Journals of its own, so that the ones a row leaves can be counted.
        previousCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", encodePath(cache_.path()));
    }
    ~RealSubject() override { qputenv("XDG_CACHE_HOME", previousCache_); }
    bool ready() const { return ok_ && dir_.isValid() && cache_.isValid(); }

    bool make(const QString& kind, const QByteArray& name) override {
        const QByteArray at = root_ + '/' + name;
        if (kind == "missing") {
            return true;
        }
        if (kind == "folder") {
            return ::mkdir(at.constData(), 0755) == 0;
        }
        if (kind == "unsearchable") {
            // Root's own folder, closed to everyone else.
            const QByteArray folder = root_ + '/' + name.left(name.indexOf('/'));
            return ::mkdir(folder.constData(), 0700) == 0 && writeRaw(at, savePattern(kOldSize, 1));
        }
        if (kind == "own folder" || kind == "read-only folder") {
            return ::mkdir(at.constData(), 0755) == 0 && (!isRoot() || ownedByUser(at)) &&
                   ::chmod(at.constData(), kind == "own folder" ? 0755 : 0555) == 0;
        }
        if (kind == "fifo") {
            return ::mkfifo(at.constData(), 0644) == 0;
        }
        if (kind == "large" || kind == "largest") {
            // Sparse: no data blocks for the size that matters.
            const int fd = ::open(at.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const off_t size = kind == "large" ? kMaxFileSize + 1 : kMaxFileSize;
            const bool ok = fd >= 0 && ::ftruncate(fd, size) == 0;
            return fd >= 0 && ::close(fd) == 0 && ok;
        }
        const mode_t mode = kind == "readonly" ? 0444 : kind == "unreadable" ? 0200 : 0644;
        const FileBytes bytes = kind == "empty" ? FileBytes() : savePattern(kOldSize, 1);
        return writeRaw(at, bytes) && (!isRoot() || ownedByUser(at)) &&
               ::chmod(at.constData(), mode) == 0;
    }
    QString pathOf(const QByteArray& name) override {
        return name.isEmpty() ? QString() : decodePath(root_ + '/' + name);
    }
    bool exists(const QString& path) override { return files_.exists(path); }
    ReadResult read(const QString& path, bool asUser) override {
        if (!asUser) {
            return files_.readWhole(path);
        }
        const ChildResult r = runChild(user(), encodePath(path), std::nullopt, 2,
                                       cacheIsUsers_ ? encodePath(cache_.path()) : QByteArray());
        ReadResult result{r.ok, {}, r.error, {}, r.out.trimmed().endsWith(" finished")};
        if (r.ok) { // what the child read is what is there
            const QByteArray all = readRaw(encodePath(path)).value_or(QByteArray());
            result.bytes.assign(all.begin(), all.end());
        }
        return result;
    }
    WriteResult write(const QString& path, std::size_t size, bool asUser) override {
        if (!asUser) {
            return files_.writeWhole(path, savePattern(size, 2));
        }
        const ChildResult r = runChild(user(), encodePath(path), int(size));
        return WriteResult{r.ok, r.error};
    }
    std::optional<QByteArray> contentOf(const QByteArray& name) override {
        return readRaw(root_ + '/' + name);
    }
    QByteArrayList strays(const QByteArray& name) override {
        QByteArrayList all = entriesOf(root_);
        const qsizetype slash = name.indexOf('/');
        all.removeAll(slash < 0 ? name : name.left(slash)); // the whole name, or its folder
        return all;
    }
    DiskCheck look(const QString& path, bool asUser) override {
        return asUser ? lookAsUser(user(), encodePath(path)) : files_.check(path, FileState{});
    }
    DiskCheck check(const QString& path, const FileState& kept) override {
        return files_.check(path, kept);
    }
    SaveResult save(const QString& path, const FileBytes& bytes, const SaveOver& over) override {
        return files_.save(path, bytes, over);
    }
    FileKind kindOf(const QString& path) override { return files_.kindOf(path); }
    FolderWrite mayWriteIn(const QString& folder, bool asRoot) override {
        if (asRoot || !isRoot()) {
            return files_.mayWriteIn(folder);
        }
        // As the folder's owner: the effective ids are what the answer rests on.
        if (::setegid(kUser) != 0 || ::seteuid(kUser) != 0) {
            qFatal("cannot take on user %d", int(kUser));
        }
        const FolderWrite answer = files_.mayWriteIn(folder);
        if (::seteuid(0) != 0 || ::setegid(0) != 0) {
            qFatal("cannot become root again");
        }
        return answer;
    }
    bool other(const QString& what, const QByteArray& name, const FileBytes& bytes) override {
        const QByteArray at = root_ + '/' + name;
        struct stat before {};
        if (::stat(at.constData(), &before) != 0) {
            return false;
        }
        if (what == "delete") {
            return ::unlink(at.constData()) == 0;
        }
        if (what == "link" || what == "dangling link") {
            const bool dangling = what == "dangling link";
            return (dangling || writeRaw(root_ + "/elsewhere.bin", bytes)) &&
                   ::unlink(at.constData()) == 0 &&
                   ::symlink(dangling ? "nowhere.bin" : "elsewhere.bin", at.constData()) == 0;
        }
        if (what == "keeping time") {
            struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
            const int fd = ::open(at.constData(), O_WRONLY | O_CLOEXEC);
            const bool ok =
                fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
            return fd >= 0 && ::close(fd) == 0 && ok &&
                   ::utimensat(AT_FDCWD, at.constData(), times, 0) == 0;
        }
        if (what == "touch") {
            // A time of its own, a second on: the bytes and the size stay.
            struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
            times[1].tv_sec += 1;
            return ::utimensat(AT_FDCWD, at.constData(), times, 0) == 0;
        }
        if (what == "rename over") {
            const QByteArray fresh = root_ + "/.other-program";
            return writeRaw(fresh, bytes) && ::rename(fresh.constData(), at.constData()) == 0;
        }
        // In place, as a program that opens the file and writes it again. A write within
        // the same tick of the file system's clock as the one before keeps the time: this
        // program writes again until its write shows a time of its own, as a later write
        // would.
        for (int attempt = 0; attempt < 500; ++attempt) {
            const int fd = ::open(at.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) {
                return false;
            }
            const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
            if (::close(fd) != 0 || !ok) {
                return false;
            }
            struct stat after {};
            if (::stat(at.constData(), &after) != 0) {
                return false;
            }
            if (after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                after.st_mtim.tv_nsec != before.st_mtim.tv_nsec) {
                return true;
            }
            ::usleep(2000);
        }
        return false;
    }

    bool interruptSave(const QByteArray& name, std::size_t size, std::size_t writtenBefore,
                       bool forUser) override {
        const QByteArray at = root_ + '/' + name;
        const int fd = ::open(at.constData(), O_WRONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            return false;
        }
        InPlaceFaults faults;
        faults.failFileWriteAfter = std::int64_t(writtenBefore);
        const WriteResult w = writeJournaled(fd, st, savePattern(size, 2), faults);
        ::close(fd);
        if (w.ok) {
            return false; // it was to be cut short
        }
        if (forUser && isRoot()) {
            // The user's own cache, as if the user had saved.
            const QByteArray cache = encodePath(cache_.path());
            const QByteArray folder = cache + "/byteloom";
            cacheIsUsers_ = ::chown(cache.constData(), kUser, kUser) == 0 &&
                            ::chown(folder.constData(), kUser, kUser) == 0;
            for (const QByteArray& j : entriesOf(folder)) {
                cacheIsUsers_ =
                    cacheIsUsers_ && ::chown((folder + '/' + j).constData(), kUser, kUser) == 0;
            }
            return cacheIsUsers_;
        }
        return true;
    }
    int journalsLeft() override {
        return int(entriesOf(encodePath(cache_.path()) + "/byteloom").size());
    }

private:
    static QString user() { return QStringLiteral("%1:%1").arg(kUser); }

    QTemporaryDir dir_;
    QByteArray root_;
    bool ok_ = false;
    QtFiles files_;
    QTemporaryDir cache_;
    QByteArray previousCache_;
    bool cacheIsUsers_ = false;
};

class FakeSubject : public Subject {
public:
    bool make(const QString& kind, const QByteArray& name) override {
        const QString p = pathOf(name);
        if (kind == "folder" || kind == "own folder") {
            files_.folders.insert(p);
        } else if (kind == "read-only folder") {
            files_.folders.insert(p);
            files_.readOnlyFolders.insert(p);
        } else if (kind == "fifo") {
            files_.specials.insert(p);
        } else if (kind == "large") {
            files_.sizeOnly[p] = kMaxFileSize + 1;
        } else if (kind == "largest") {
            files_.content[p] = FileBytes(std::size_t(kMaxFileSize));
        } else if (kind == "empty") {
            files_.content[p] = FileBytes();
        } else if (kind != "missing") {
            files_.content[p] = savePattern(kOldSize, 1);
            if (kind == "readonly") {
                files_.unwritable.insert(p);
            } else if (kind == "unreadable") {
                files_.unreadable.insert(p);
            } else if (kind == "unsearchable") {
                files_.unsearchable.insert(p);
            }
        }
        return true;
    }
    QString pathOf(const QByteArray& name) override {
        return name.isEmpty() ? QString() : QStringLiteral("/fake/") + decodePath(name);
    }
    bool exists(const QString& path) override { return files_.exists(path); }
    ReadResult read(const QString& path, bool) override { return files_.readWhole(path); }
    WriteResult write(const QString& path, std::size_t size, bool) override {
        return files_.writeWhole(path, savePattern(size, 2));
    }
    std::optional<QByteArray> contentOf(const QByteArray& name) override {
        const auto it = files_.content.find(pathOf(name));
        if (it == files_.content.end()) {
            return std::nullopt;
        }
        return bytesOf(it->second);
    }
    QByteArrayList strays(const QByteArray&) override { return {}; }
    DiskCheck check(const QString& path, const FileState& kept) override {
        return files_.check(path, kept);
    }
    DiskCheck look(const QString& path, bool) override { return files_.check(path, FileState{}); }
    SaveResult save(const QString& path, const FileBytes& bytes, const SaveOver& over) override {
        return files_.save(path, bytes, over);
    }
    bool interruptSave(const QByteArray& name, std::size_t size, std::size_t writtenBefore,
                       bool) override {
        // As the real save leaves it: longer at once, then the first bytes written.
        const QString p = pathOf(name);
        const FileBytes fresh = savePattern(size, 2);
        FileBytes torn = files_.content.at(p);
        torn.resize(std::max(torn.size(), fresh.size()));
        std::copy(fresh.begin(), fresh.begin() + std::ptrdiff_t(writtenBefore), torn.begin());
        files_.otherWritesInPlace(p, torn);
        files_.interruptedSaves[p] = fresh;
        return true;
    }
    int journalsLeft() override { return int(files_.interruptedSaves.size()); }
    FileKind kindOf(const QString& path) override { return files_.kindOf(path); }
    FolderWrite mayWriteIn(const QString& folder, bool asRoot) override {
        files_.root = asRoot;
        return files_.mayWriteIn(folder);
    }
    bool other(const QString& what, const QByteArray& name, const FileBytes& bytes) override {
        const QString p = pathOf(name);
        if (!files_.identity(p)) {
            return false;
        }
        if (what == "link") {
            files_.content[pathOf("elsewhere.bin")] = bytes;
            files_.otherLinks(p, QStringLiteral("elsewhere.bin"));
        } else if (what == "dangling link") {
            files_.otherLinks(p, QStringLiteral("nowhere.bin"));
        } else if (what == "keeping time") {
            files_.otherRewritesKeepingTime(p, bytes);
        } else if (what == "delete") {
            files_.otherDeletes(p);
        } else if (what == "touch") {
            files_.otherTouches(p);
        } else if (what == "rename over") {
            files_.otherReplaces(p, bytes);
        } else {
            files_.otherWritesInPlace(p, bytes);
        }
        return true;
    }

private:
    fakes::FakeFiles files_;
};

std::unique_ptr<Subject> subjectFor(const QString& which) {
    if (which == "real") {
        return std::make_unique<RealSubject>();
    }
    return std::make_unique<FakeSubject>();
}

bool isRealReady(Subject& s) {
    auto* real = dynamic_cast<RealSubject*>(&s);
    return !real || real->ready();
}

// --- the rows that only the real files can express ---

struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

enum class Placement { InPlace, Replaced, Either };

struct OwnershipRow {
    Owner folder;
    Owner file;
    bool attributes;    // the file has a user.* attribute and an ACL entry
    bool folderDefault; // the folder has a default ACL, which new files inherit
    QString saver;      // "UID:GID[:GROUP,...]"; empty: root, in this process
    bool ok;
    QString error;       // when not ok
    Owner after;         // the file's owner, group and mode afterwards
    Placement placement; // when ok
};

} // namespace

Q_DECLARE_METATYPE(OwnershipRow)
Q_DECLARE_METATYPE(bl::FileKind)
Q_DECLARE_METATYPE(bl::FolderWrite)

class TestFilesContract : public QObject {
    Q_OBJECT
private slots:
    void contract_data();
    void contract();
    void ownership_data();
    void ownership();
    void identity_data();
    void identity();
    void aLookHashesAnotherFileToo_data();
    void aLookHashesAnotherFileToo();
    void guardedSave_data();
    void guardedSave();
    void kinds_data();
    void kinds();
    void interruptedSave_data();
    void interruptedSave();
};

void TestFilesContract::contract_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("kind");       // what is there before (Subject::make)
    QTest::addColumn<QByteArray>("name");    // its name, as bytes; empty: the empty path
    QTest::addColumn<QString>("op");         // "exists", "read" or "write"
    QTest::addColumn<bool>("asUser");        // done by the user who owns the folder, not root
    QTest::addColumn<bool>("ok");            // for exists: the answer
    QTest::addColumn<QString>("error");      // the reason, when not ok
    QTest::addColumn<QString>("afterwards"); // the content then: "old", "new", "none", "-"

    const QString tooLarge = "the file is larger than 16 MiB (16,777,216 bytes)";
    const QString folder = "it is a folder, not a file";
    const QString noName = "no file name was given";
    const QByteArray f = "f.bin";
    struct R {
        const char* what;
        QString kind;
        QByteArray name;
        QString op;
        bool asUser;
        bool ok;
        QString error;
        QString afterwards;
    };
    const std::vector<R> rows = {
        {"exists: regular file", "file", f, "exists", false, true, {}, "old"},
        {"exists: empty file", "empty", f, "exists", false, true, {}, "-"},
        {"exists: read-only file", "readonly", f, "exists", false, true, {}, "old"},
        {"exists: unreadable file", "unreadable", f, "exists", false, true, {}, "-"},
        {"exists: folder", "folder", f, "exists", false, false, {}, "-"},
        {"read: in a folder that may not be searched", "unsearchable", "closed/f.bin", "read", true,
         false, "Permission denied", "old"},
        {"exists: FIFO", "fifo", f, "exists", false, false, {}, "-"},
        {"exists: missing", "missing", f, "exists", false, false, {}, "none"},
        {"exists: empty path", "missing", "", "exists", false, false, {}, "-"},
        {"exists: name not UTF-8", "file", kLatin1Name, "exists", false, true, {}, "old"},
        {"read: file", "file", f, "read", false, true, {}, "old"},
        {"read: largest file", "largest", f, "read", false, true, {}, "-"},
        {"read: one byte too large", "large", f, "read", false, false, tooLarge, "-"},
        {"read: empty file", "empty", f, "read", false, false, "the file is empty", "-"},
        {"read: folder", "folder", f, "read", false, false, folder, "-"},
        // Refused before it is opened: a FIFO with no writer would hold the open.
        {"read: FIFO", "fifo", f, "read", false, false, "it is not a regular file", "-"},
        {"read: missing", "missing", f, "read", false, false, "No such file or directory", "none"},
        {"read: empty path", "missing", "", "read", false, false, noName, "-"},
        {"read: unreadable", "unreadable", f, "read", true, false, "Permission denied", "old"},
        {"read: name not UTF-8", "file", kLatin1Name, "read", false, true, {}, "old"},
        {"read: name of 255 bytes", "file", kLongName, "read", false, true, {}, "old"},
        {"write: new file", "missing", f, "write:700", false, true, {}, "new"},
        {"write: shorter than before", "file", f, "write:700", false, true, {}, "new"},
        {"write: longer than before", "file", f, "write:10000", false, true, {}, "new"},
        {"write: same length", "file", f, "write:3000", false, true, {}, "new"},
        {"write: over an empty file", "empty", f, "write:5", false, true, {}, "new"},
        {"write: over a file too large", "large", f, "write:700", false, true, {}, "new"},
        {"write: by its owner", "file", f, "write:700", true, true, {}, "new"},
        {"write: read-only file", "readonly", f, "write:700", true, false, "Permission denied",
         "old"},
        {"write: write-only file", "unreadable", f, "write:700", true, true, {}, "new"},
        {"write: folder", "folder", f, "write:700", false, false, folder, "-"},
        {"write: in a folder that may not be searched", "unsearchable", "closed/f.bin", "write:700",
         true, false, "Permission denied", "old"},
        // The guard's look tells a file it may not look at from one that is not there.
        {"look: in a folder that may not be searched", "unsearchable", "closed/f.bin", "look", true,
         false, "Permission denied", "old"},
        {"look: missing", "missing", f, "look", false, false, {}, "none"},
        {"look: regular file", "file", f, "look", false, true, {}, "old"},
        {"write: empty path", "missing", "", "write:700", false, false, noName, "-"},
        {"write: name not UTF-8", "file", kLatin1Name, "write:700", false, true, {}, "new"},
        {"write: new name not UTF-8", "missing", kLatin1Name, "write:700", false, true, {}, "new"},
        {"write: name of 255 bytes", "file", kLongName, "write:700", true, true, {}, "new"},
        {"write: new name of 255 bytes", "missing", kLongName, "write:700", false, true, {}, "new"},
    };
    for (const char* subject : {"real", "fake"}) {
        for (const R& r : rows) {
            QTest::addRow("%s, %s", subject, r.what)
                << QString::fromLatin1(subject) << r.kind << r.name << r.op << r.asUser << r.ok
                << r.error << r.afterwards;
        }
    }
}

void TestFilesContract::contract() {
    QFETCH(QString, subject);
    QFETCH(QString, kind);
    QFETCH(QByteArray, name);
    QFETCH(QString, op);
    QFETCH(bool, asUser);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(QString, afterwards);

    if (asUser && subject == "real" && !isRoot()) {
        QSKIP("this row runs as another user, which only root can start");
    }
    std::unique_ptr<Subject> s = subjectFor(subject);
    QVERIFY(isRealReady(*s));
    QVERIFY(s->make(kind, name));
    const QString path = s->pathOf(name);
    const QByteArray old = bytesOf(savePattern(kOldSize, 1));
    std::size_t written = 0;

    if (op == "exists") {
        QCOMPARE(s->exists(path), ok);
    } else if (op == "look") {
        // ok: something is there to compare; else error is why it cannot be looked at
        // ("" when nothing is there).
        const DiskCheck c = s->look(path, asUser);
        QCOMPARE(c.kind, ok                ? DiskCheck::Kind::Changed
                         : error.isEmpty() ? DiskCheck::Kind::Gone
                                           : DiskCheck::Kind::CannotLook);
        QCOMPARE(c.detail, error);
    } else if (op == "read") {
        const ReadResult r = s->read(path, asUser);
        QCOMPARE(r.error, error);
        QCOMPARE(r.ok, ok);
        if (ok) {
            QCOMPARE(bytesOf(r.bytes), kind == "largest" ? QByteArray(kMaxFileSize, '\0') : old);
        } else {
            QVERIFY(r.bytes.empty());
        }
    } else {
        written = op.mid(6).toUInt();
        const WriteResult w = s->write(path, written, asUser);
        QCOMPARE(w.error, error);
        QCOMPARE(w.ok, ok);
    }
    if (afterwards == "old") {
        QCOMPARE(s->contentOf(name), std::optional<QByteArray>(old));
    } else if (afterwards == "new") {
        QCOMPARE(s->contentOf(name), std::optional<QByteArray>(bytesOf(savePattern(written, 2))));
    } else if (afterwards == "none") {
        QVERIFY(!s->contentOf(name).has_value());
    }
    QCOMPARE(s->strays(name), QByteArrayList());
}

void TestFilesContract::ownership_data() {
    QTest::addColumn<OwnershipRow>("row");
    constexpr uid_t a = 4321;     // owns the files
    constexpr uid_t b = 4322;     // another user
    constexpr gid_t team = 12345; // a group both may be in
    const QString denied = "Permission denied";
    using P = Placement;
    // folder, file, attributes, folder default ACL, saver, ok, error, afterwards, placement
    QTest::newRow("file writable, folder not: in place") << OwnershipRow{
        {0, 0, 0755}, {a, a, 0644}, false, false, "4321:4321", true, {}, {a, a, 0644}, P::InPlace};
    QTest::newRow("someone else's world-writable file in a sticky folder") << OwnershipRow{
        {0, 0, 01777}, {a, a, 0666}, false, false, "4322:4322", true, {}, {a, a, 0666}, P::InPlace};
    QTest::newRow("group-shared file, set-group-ID folder, saved by a member") << OwnershipRow{
        {0, team, 02775}, {a, team, 0660}, false, false, "4322:4322:12345", true, {},
        {a, team, 0660},  P::InPlace};
    QTest::newRow("group-shared file, plain group folder, saved by a member")
        << OwnershipRow{{0, team, 0775}, {a, team, 0660}, false, false, "4322:4322:12345", true, {},
                        {a, team, 0660}, P::InPlace};
    QTest::newRow("owner no longer in the file's group")
        << OwnershipRow{{a, a, 0755}, {a, team, 0640}, false,     false, "4321:4321", true,
                        {},           {a, team, 0640}, P::InPlace};
    QTest::newRow("own file in own folder: replaced") << OwnershipRow{
        {a, a, 0755}, {a, a, 0640}, false, false, "4321:4321", true, {}, {a, a, 0640}, P::Replaced};
    QTest::newRow("own file in own folder, saved by root: replaced") << OwnershipRow{
        {a, a, 0755}, {a, a, 0640}, false, false, "", true, {}, {a, a, 0640}, P::Replaced};
    QTest::newRow("attribute and ACL, saved by the owner") << OwnershipRow{
        {a, a, 0755}, {a, a, 0640}, true, false, "4321:4321", true, {}, {a, a, 0640}, P::Either};
    QTest::newRow("attribute and ACL, saved by root") << OwnershipRow{
        {a, a, 0755}, {a, a, 0640}, true, false, "", true, {}, {a, a, 0640}, P::Either};
    QTest::newRow("attribute and ACL, folder not writable") << OwnershipRow{
        {0, 0, 0755}, {a, a, 0640}, true, false, "4321:4321", true, {}, {a, a, 0640}, P::InPlace};
    QTest::newRow("attributes the owner may not read: in place") << OwnershipRow{
        {a, a, 0755}, {a, a, 0200}, true, false, "4321:4321", true, {}, {a, a, 0200}, P::InPlace};
    QTest::newRow("folder's default ACL does not reach a saved file") << OwnershipRow{
        {a, a, 0755}, {a, a, 0644}, false, true, "4321:4321", true, {}, {a, a, 0644}, P::Either};
    // Writing drops set-ID bits unless root writes; the owner's save puts them back.
    QTest::newRow("set-user-ID program saved by its owner")
        << OwnershipRow{{a, a, 0755}, {a, a, 04755}, false,      false, "4321:4321", true,
                        {},           {a, a, 04755}, P::Replaced};
    QTest::newRow("set-user-ID program saved by root") << OwnershipRow{
        {a, a, 0755}, {a, a, 04755}, false, false, "", true, {}, {a, a, 04755}, P::Replaced};
    QTest::newRow("set-user-ID program saved by its owner, folder not writable")
        << OwnershipRow{{0, 0, 0755}, {a, a, 04755}, false,     false, "4321:4321", true,
                        {},           {a, a, 04755}, P::InPlace};
    QTest::newRow("set-group-ID program saved by its owner, a member, folder not writable")
        << OwnershipRow{{0, 0, 0755}, {a, team, 02755}, false,     false, "4321:4321:12345", true,
                        {},           {a, team, 02755}, P::InPlace};
    // Written in place by a user outside its group, the system itself drops the file's
    // set-group-ID bit, and only a member may set it again.
    QTest::newRow("set-group-ID file of a group the saver is not in")
        << OwnershipRow{{a, a, 0755}, {a, team, 02755}, false,     false, "4321:4321", true,
                        {},           {a, team, 0755},  P::InPlace};
    QTest::newRow("root keeps someone else's owner and group") << OwnershipRow{
        {a, a, 0755}, {b, team, 0604}, false, false, "", true, {}, {b, team, 0604}, P::Replaced};
    QTest::newRow("own read-only file is refused")
        << OwnershipRow{{a, a, 0755}, {a, a, 0444}, false,        false,    "4321:4321",
                        false,        denied,       {a, a, 0444}, P::Either};
    QTest::newRow("someone else's file in the saver's own folder is refused")
        << OwnershipRow{{b, b, 0755}, {a, a, 0644}, false,        false,    "4322:4322",
                        false,        denied,       {a, a, 0644}, P::Either};
    QTest::newRow("group member without write permission is refused") << OwnershipRow{
        {0, team, 02775}, {a, team, 0640}, false,    false, "4322:4322:12345", false,
        denied,           {a, team, 0640}, P::Either};
}

void TestFilesContract::ownership() {
    QFETCH(OwnershipRow, row);
    if (!isRoot()) {
        QSKIP("these rows run as other users, which only root can start");
    }
    QTemporaryDir tmp;
    const QByteArray base = encodePath(tmp.path());
    const QByteArray folder = base + "/shared";
    const QByteArray file = folder + "/f.bin";
    QVERIFY(::chmod(base.constData(), 0755) == 0);
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    QVERIFY(::chown(folder.constData(), row.folder.uid, row.folder.gid) == 0);
    QVERIFY(::chmod(folder.constData(), row.folder.mode) == 0);
    const QByteArray old = bytesOf(savePattern(kOldSize, 1));
    QVERIFY(writeRaw(file, savePattern(kOldSize, 1)));
    QVERIFY(::chown(file.constData(), row.file.uid, row.file.gid) == 0);
    if (row.attributes) {
        // A note of the user's own, and read access for one more user.
        QVERIFY(setAttribute(file, "user.origin", "scanned 1998"));
        QVERIFY2(setAttribute(file, "system.posix_acl_access",
                              aclValue({{kAclUserObj, 6, kAclNoId},
                                        {kAclUser, 4, 4322},
                                        {kAclGroupObj, 4, kAclNoId},
                                        {kAclMask, 4, kAclNoId},
                                        {kAclOther, 0, kAclNoId}})),
                 strerror(errno));
    }
    QVERIFY(::chmod(file.constData(), row.file.mode) == 0);
    if (row.folderDefault) {
        QVERIFY(setAttribute(folder, "system.posix_acl_default",
                             aclValue({{kAclUserObj, 7, kAclNoId},
                                       {kAclGroupObj, 5, kAclNoId},
                                       {kAclGroup, 7, 12345},
                                       {kAclMask, 7, kAclNoId},
                                       {kAclOther, 5, kAclNoId}})));
    }
    struct stat before {};
    QVERIFY(::stat(file.constData(), &before) == 0);
    const auto attrsBefore = attributesOf(file);
    QCOMPARE(attrsBefore.size(), row.attributes ? std::size_t(2) : std::size_t(0));

    constexpr int kNewSize = 2500;
    WriteResult w;
    if (row.saver.isEmpty()) {
        w = QtFiles().writeWhole(decodePath(file), savePattern(kNewSize, 2));
    } else {
        const ChildResult r = runChild(row.saver, file, kNewSize);
        w = {r.ok, r.error};
    }
    QCOMPARE(w.error, row.ok ? QString() : row.error);
    QCOMPARE(w.ok, row.ok);

    struct stat after {};
    QVERIFY(::stat(file.constData(), &after) == 0);
    QCOMPARE(readRaw(file),
             std::optional<QByteArray>(row.ok ? bytesOf(savePattern(kNewSize, 2)) : old));
    QCOMPARE(after.st_uid, row.after.uid);
    QCOMPARE(after.st_gid, row.after.gid);
    QCOMPARE(after.st_mode & 07777, row.after.mode);
    QCOMPARE(describeAttributes(attributesOf(file)), describeAttributes(attrsBefore));
    if (row.placement == Placement::InPlace) {
        QCOMPARE(after.st_ino, before.st_ino);
    } else if (row.placement == Placement::Replaced) {
        QVERIFY(after.st_ino != before.st_ino);
    }
    QCOMPARE(entriesOf(folder), QByteArrayList{"f.bin"}); // no temporary copy stays behind
}

void TestFilesContract::identity_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("kind");    // what is there before (Subject::make)
    QTest::addColumn<QByteArray>("name"); // its name; empty: the empty path
    QTest::addColumn<QString>("then");    // what happens next: "nothing", "save:N" (ours),
                                          // or another program's "in place:N", "rename over:N",
                                          // "touch", "delete", "keeping time:N", "link:N",
                                          // "dangling link"
    QTest::addColumn<QString>("before");  // "some" or "none"
    QTest::addColumn<QString>("after");   // "same", "changed", "none" or "link"
    QTest::addColumn<QString>("inode");   // after a change: "kept" or "new"; else "-"
    QTest::addColumn<int>("size");        // the size the identity gives afterwards; -1: none
    QTest::addColumn<QString>("detail");  // for "link": where it leads, by name in the folder

    const QByteArray f = "f.bin";
    const int old = int(kOldSize);
    struct R {
        const char* what;
        QString kind;
        QByteArray name;
        QString then;
        QString before;
        QString after;
        QString inode;
        int size;
        QString detail;
    };
    const std::vector<R> rows = {
        {"nothing happened", "file", f, "nothing", "some", "same", "-", old, {}},
        {"written in place, same size",
         "file",
         f,
         "in place:3000",
         "some",
         "changed",
         "kept",
         old,
         {}},
        {"written in place, shorter",
         "file",
         f,
         "in place:700",
         "some",
         "changed",
         "kept",
         700,
         {}},
        {"renamed over", "file", f, "rename over:3000", "some", "changed", "new", old, {}},
        {"touched", "file", f, "touch", "some", "changed", "kept", old, {}},
        {"deleted", "file", f, "delete", "some", "none", "-", -1, {}},
        {"saved by us", "file", f, "save:3000", "some", "changed", "-", old, {}},
        {"saved by us, longer", "file", f, "save:5000", "some", "changed", "-", 5000, {}},
        {"missing", "missing", f, "nothing", "none", "none", "-", -1, {}},
        {"missing, then saved by us", "missing", f, "save:700", "none", "changed", "-", 700, {}},
        {"empty path", "missing", "", "nothing", "none", "none", "-", -1, {}},
        {"a folder", "folder", f, "nothing", "some", "same", "-", -1, {}},
        {"an empty file, touched", "empty", f, "touch", "some", "changed", "kept", 0, {}},
        {"a file too large to read",
         "large",
         f,
         "nothing",
         "some",
         "same",
         "-",
         int(kMaxFileSize + 1),
         {}},
        {"name not UTF-8, written in place",
         "file",
         kLatin1Name,
         "in place:3000",
         "some",
         "changed",
         "kept",
         old,
         {}},
        // Same size and the old time put back: only the bytes tell.
        {"rewritten keeping size and time",
         "file",
         f,
         "keeping time:3000",
         "some",
         "changed",
         "kept",
         old,
         {}},
        {"a link to another file in its place", "file", f, "link:3000", "some", "link", "-", -1,
         "elsewhere.bin"},
        {"a link that leads nowhere in its place", "file", f, "dangling link", "some", "link", "-",
         -1, "nowhere.bin"},
    };
    for (const char* subject : {"real", "fake"}) {
        for (const R& r : rows) {
            QTest::addRow("%s, %s", subject, r.what)
                << QString::fromLatin1(subject) << r.kind << r.name << r.then << r.before << r.after
                << r.inode << r.size << r.detail;
        }
    }
}

// The look at a file tells each state of it from the one kept: another program's write
// in place, a replacement by rename, a touch, a deletion, a rewrite that kept the size and
// the time, a link put in its place, and a save of our own (whose state is the one kept).
void TestFilesContract::identity() {
    QFETCH(QString, subject);
    QFETCH(QString, kind);
    QFETCH(QByteArray, name);
    QFETCH(QString, then);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, inode);
    QFETCH(int, size);
    QFETCH(QString, detail);

    std::unique_ptr<Subject> s = subjectFor(subject);
    QVERIFY(isRealReady(*s));
    QVERIFY(s->make(kind, name));
    const QString path = s->pathOf(name);
    // Nothing kept yet: whatever is there is a change, and says what it is.
    const DiskCheck first = s->check(path, FileState{});
    QCOMPARE(first.kind != DiskCheck::Kind::Gone, before == "some");
    FileState kept = first.now;
    if (kind == "file") {
        kept.hash = contentHash(savePattern(kOldSize, 1));
    }
    if (before == "some") {
        QCOMPARE(s->check(path, kept).kind, DiskCheck::Kind::Same);
    }

    const QString what = then.section(QLatin1Char(':'), 0, 0);
    const FileBytes bytes = savePattern(then.section(QLatin1Char(':'), 1).toUInt(), 3);
    if (what == "save") {
        const SaveResult saved = s->save(path, bytes, SaveOver{});
        QCOMPARE(saved.kind, SaveResult::Kind::Written);
        // What the save says it left is what is there.
        QCOMPARE(s->check(path, saved.state).kind, DiskCheck::Kind::Same);
        QCOMPARE(saved.state.hash, std::optional<std::uint64_t>(contentHash(bytes)));
    } else if (what != "nothing") {
        QVERIFY(s->other(what, name, bytes));
    }
    const DiskCheck second = s->check(path, kept);
    if (after == "none") {
        QCOMPARE(second.kind, DiskCheck::Kind::Gone);
        return;
    }
    if (after == "link") {
        QCOMPARE(second.kind, DiskCheck::Kind::LinkChanged);
        const bool dangling = then == "dangling link";
        QCOMPARE(second.detail, dangling ? detail : s->pathOf(detail.toUtf8()));
        return;
    }
    QCOMPARE(second.kind, after == "same" ? DiskCheck::Kind::Same : DiskCheck::Kind::Changed);
    QCOMPARE(s->check(path, kept).now.identity, second.now.identity); // asking again: the same
    if (size >= 0) {
        QCOMPARE(second.now.identity.size, std::int64_t{size});
    }
    if (inode != "-") {
        QCOMPARE(second.now.identity.inode == first.now.identity.inode, inode == "kept");
        QCOMPARE(second.now.identity.device, first.now.identity.device);
    }
}

void TestFilesContract::aLookHashesAnotherFileToo_data() {
    QTest::addColumn<QString>("subject");
    QTest::newRow("real") << "real";
    QTest::newRow("fake") << "fake";
}

// What a look finds carries the hash of its bytes even when it is another file than the
// one kept (a rename over it): kept in turn, that state tells a later rewrite that keeps
// the size and the time.
void TestFilesContract::aLookHashesAnotherFileToo() {
    QFETCH(QString, subject);
    std::unique_ptr<Subject> s = subjectFor(subject);
    QVERIFY(isRealReady(*s));
    const QByteArray name = "replaced.bin";
    QVERIFY(s->make(QStringLiteral("file"), name));
    const QString path = s->pathOf(name);
    const FileState first = s->check(path, FileState{}).now;

    const FileBytes theirs = savePattern(3000, 5);
    QVERIFY(s->other(QStringLiteral("rename over"), name, theirs));
    const DiskCheck replaced = s->check(path, first);
    QCOMPARE(replaced.kind, DiskCheck::Kind::Changed);
    QCOMPARE(replaced.now.hash, std::optional<std::uint64_t>(contentHash(theirs)));
    QCOMPARE(s->check(path, replaced.now).kind, DiskCheck::Kind::Same);

    QVERIFY(s->other(QStringLiteral("keeping time"), name, savePattern(3000, 6)));
    QCOMPARE(s->check(path, replaced.now).kind, DiskCheck::Kind::Changed);
}

void TestFilesContract::guardedSave_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("kind");   // what is there first (Subject::make)
    QTest::addColumn<QString>("over");   // what the save may write over: "checked" (the state
                                         // first kept), "nothing", "anything"
    QTest::addColumn<QString>("then");   // another program's step between the look and the
                                         // save (Subject::other), or "nothing"
    QTest::addColumn<QString>("result"); // "written", "changed", "link", "failed"
    QTest::addColumn<QString>("detail"); // the save's detail ("-": not compared)
    QTest::addColumn<QString>("file");   // the name's content afterwards: "old", "new",
                                         // "theirs", "none", "link"
    struct R {
        const char* what;
        QString kind;
        QString over;
        QString then;
        QString result;
        QString detail;
        QString file;
    };
    const QString nowhere = "it is a symbolic link to \"nowhere.bin\", which does not exist";
    const std::vector<R> rows = {
        {"the file checked, unchanged", "file", "checked", "nothing", "written", {}, "new"},
        {"the file checked, written in place since",
         "file",
         "checked",
         "in place",
         "changed",
         {},
         "theirs"},
        {"the file checked, renamed over since",
         "file",
         "checked",
         "rename over",
         "changed",
         {},
         "theirs"},
        {"the file checked, touched since", "file", "checked", "touch", "changed", {}, "old"},
        {"the file checked, deleted since", "file", "checked", "delete", "changed", {}, "none"},
        {"the file checked, a link in its place", "file", "checked", "link", "link",
         "elsewhere.bin", "link"},
        {"the file checked, a dangling link in its place", "file", "checked", "dangling link",
         "link", "nowhere.bin", "link"},
        {"no file, and none came", "missing", "nothing", "nothing", "written", {}, "new"},
        {"no file, but one is there", "file", "nothing", "nothing", "changed", {}, "old"},
        {"no file, but a dangling link is there", "file", "nothing", "dangling link", "link",
         "nowhere.bin", "link"},
        {"anything, over a dangling link", "file", "anything", "dangling link", "failed", nowhere,
         "link"},
        {"anything, over a link to another file",
         "file",
         "anything",
         "link",
         "written",
         {},
         "link"},
    };
    for (const char* subject : {"real", "fake"}) {
        for (const R& r : rows) {
            QTest::addRow("%s, %s", subject, r.what)
                << QString::fromLatin1(subject) << r.kind << r.over << r.then << r.result
                << r.detail << r.file;
        }
    }
}

// A save writes only what it was told it may write over: the very file the guard checked
// (not one put there since, not through a link that was not there), or no file at all.
void TestFilesContract::guardedSave() {
    QFETCH(QString, subject);
    QFETCH(QString, kind);
    QFETCH(QString, over);
    QFETCH(QString, then);
    QFETCH(QString, result);
    QFETCH(QString, detail);
    QFETCH(QString, file);

    std::unique_ptr<Subject> s = subjectFor(subject);
    QVERIFY(isRealReady(*s));
    const QByteArray f = "f.bin";
    QVERIFY(s->make(kind, f));
    const QString path = s->pathOf(f);
    const FileBytes theirs = savePattern(kOldSize, 5);
    const DiskCheck first = s->check(path, FileState{});
    if (then != "nothing") {
        QVERIFY(s->other(then, f, theirs));
    }
    SaveOver o;
    if (over == "checked") {
        o = SaveOver{SaveOver::Kind::File, first.now};
    } else if (over == "nothing") {
        o.kind = SaveOver::Kind::Nothing;
    }
    const FileBytes ours = savePattern(900, 2);
    const SaveResult r = s->save(path, ours, o);
    const SaveResult::Kind expected = result == "written"   ? SaveResult::Kind::Written
                                      : result == "changed" ? SaveResult::Kind::ChangedSinceChecked
                                      : result == "link"    ? SaveResult::Kind::LinkChanged
                                                            : SaveResult::Kind::Failed;
    QCOMPARE(r.kind, expected);
    if (result == "link" && then == "link") {
        QCOMPARE(r.detail, s->pathOf(detail.toUtf8()));
    } else if (detail != "-" && result != "written") {
        QCOMPARE(r.detail, detail);
    }
    const std::optional<QByteArray> content = s->contentOf(f);
    const std::optional<QByteArray> elsewhere = s->contentOf("elsewhere.bin");
    if (file == "new") {
        QCOMPARE(content, std::optional<QByteArray>(bytesOf(ours)));
    } else if (file == "old") {
        QCOMPARE(content, std::optional<QByteArray>(bytesOf(savePattern(kOldSize, 1))));
    } else if (file == "theirs") {
        QCOMPARE(content, std::optional<QByteArray>(bytesOf(theirs)));
    } else if (file == "none") {
        QVERIFY(!content.has_value());
    }
    // A link put in the file's place: what it leads to is written only by a save that may
    // write over anything, and nothing is made where a link leads nowhere.
    if (then == "link") {
        QCOMPARE(elsewhere, std::optional<QByteArray>(bytesOf(over == "anything" ? ours : theirs)));
    }
    if (then == "dangling link") {
        QVERIFY(!s->contentOf("nowhere.bin").has_value());
    }
    QByteArrayList left = s->strays(f);
    left.removeAll("elsewhere.bin");
    QCOMPARE(left, QByteArrayList());
}

void TestFilesContract::kinds_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("kind");    // what is there (Subject::make)
    QTest::addColumn<QByteArray>("name"); // its name; empty: the empty path
    QTest::addColumn<bool>("asRoot");     // else as the user who owns the folders
    QTest::addColumn<FileKind>("kindOf");
    QTest::addColumn<FolderWrite>("mayWriteIn");

    const QByteArray f = "f";
    struct R {
        const char* what;
        QString kind;
        QByteArray name;
        bool asRoot;
        FileKind kindOf;
        FolderWrite mayWriteIn;
    };
    const std::vector<R> rows = {
        {"a file", "file", f, false, FileKind::Regular, FolderWrite::No},
        {"an empty file", "empty", f, false, FileKind::Regular, FolderWrite::No},
        {"a FIFO", "fifo", f, false, FileKind::Other, FolderWrite::No},
        {"nothing", "missing", f, false, FileKind::None, FolderWrite::No},
        {"the empty path", "missing", "", false, FileKind::None, FolderWrite::No},
        {"own folder", "own folder", f, false, FileKind::Folder, FolderWrite::Yes},
        {"own read-only folder", "read-only folder", f, false, FileKind::Folder, FolderWrite::No},
        {"own folder, root", "own folder", f, true, FileKind::Folder, FolderWrite::AsRoot},
        {"read-only folder, root", "read-only folder", f, true, FileKind::Folder,
         FolderWrite::AsRoot},
        {"a file, root", "file", f, true, FileKind::Regular, FolderWrite::No},
        {"name not UTF-8", "own folder", kLatin1Name, false, FileKind::Folder, FolderWrite::Yes},
    };
    for (const char* subject : {"real", "fake"}) {
        for (const R& r : rows) {
            QTest::addRow("%s, %s", subject, r.what)
                << QString::fromLatin1(subject) << r.kind << r.name << r.asRoot << r.kindOf
                << r.mayWriteIn;
        }
    }
}

// What a name leads to, and whether the user may make files in a folder (the folder Save
// As opens in rests on it).
void TestFilesContract::kinds() {
    QFETCH(QString, subject);
    QFETCH(QString, kind);
    QFETCH(QByteArray, name);
    QFETCH(bool, asRoot);
    QFETCH(FileKind, kindOf);
    QFETCH(FolderWrite, mayWriteIn);

    if (asRoot && subject == "real" && !isRoot()) {
        QSKIP("this row runs as root");
    }
    std::unique_ptr<Subject> s = subjectFor(subject);
    QVERIFY(isRealReady(*s));
    QVERIFY(s->make(kind, name));
    const QString path = s->pathOf(name);
    QCOMPARE(s->kindOf(path), kindOf);
    QCOMPARE(s->mayWriteIn(path, asRoot), mayWriteIn);
}

void TestFilesContract::interruptedSave_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("kind");       // what is there before (Subject::make)
    QTest::addColumn<int>("size");           // the size of the save that was cut short
    QTest::addColumn<int>("cut");            // the bytes it wrote; -1: no save was cut short
    QTest::addColumn<bool>("asUser");        // read by the user who owns the folder, not root
    QTest::addColumn<bool>("ok");            // the read
    QTest::addColumn<QString>("error");      // its reason, when not ok
    QTest::addColumn<bool>("finished");      // the read says it finished the save
    QTest::addColumn<QString>("afterwards"); // what the file holds: "old", "new" or "-"
    QTest::addColumn<int>("journals");       // journals left afterwards

    const int old = int(kOldSize);
    const QString readOnly =
        "its last save was interrupted and cannot be finished now: Permission denied";
    struct R {
        const char* what;
        QString kind;
        int size;
        int cut;
        bool asUser;
        bool ok;
        QString error;
        bool finished;
        QString afterwards;
        int journals;
    };
    const std::vector<R> rows = {
        {"no save cut short", "file", old, -1, false, true, {}, false, "old", 0},
        {"cut short part way", "file", old, 1000, false, true, {}, true, "new", 0},
        {"cut short before its first byte", "file", old, 0, false, true, {}, true, "new", 0},
        {"a shorter save cut short", "file", 700, 300, false, true, {}, true, "new", 0},
        {"a longer save cut short", "file", 5000, 4000, false, true, {}, true, "new", 0},
        {"cut short, read by its user", "file", old, 1000, true, true, {}, true, "new", 0},
        {"cut short, the file read-only now", "readonly", old, 1000, true, false, readOnly, false,
         "-", 1},
    };
    for (const char* subject : {"real", "fake"}) {
        for (const R& r : rows) {
            QTest::addRow("%s, %s", subject, r.what)
                << QString::fromLatin1(subject) << r.kind << r.size << r.cut << r.asUser << r.ok
                << r.error << r.finished << r.afterwards << r.journals;
        }
    }
}

// A save in place that was cut short is finished when the file is read, and the read says
// so; one that cannot be finished fails the read with the reason and keeps its journal.
void TestFilesContract::interruptedSave() {
    QFETCH(QString, subject);
    QFETCH(QString, kind);
    QFETCH(int, size);
    QFETCH(int, cut);
    QFETCH(bool, asUser);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(bool, finished);
    QFETCH(QString, afterwards);
    QFETCH(int, journals);

    if (asUser && subject == "real" && !isRoot()) {
        QSKIP("this row runs as another user, which only root can start");
    }
    std::unique_ptr<Subject> s = subjectFor(subject);
    QVERIFY(isRealReady(*s));
    const QByteArray name = "f.bin";
    QVERIFY(s->make(kind, name));
    if (cut >= 0) {
        QVERIFY(s->interruptSave(name, std::size_t(size), std::size_t(cut), asUser));
        QCOMPARE(s->journalsLeft(), 1);
    }
    const ReadResult r = s->read(s->pathOf(name), asUser);
    QCOMPARE(r.error, error);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.finishedSave, finished);
    const QByteArray fresh = bytesOf(savePattern(std::size_t(size), 2));
    const QByteArray old = bytesOf(savePattern(kOldSize, 1));
    if (afterwards != "-") {
        const QByteArray expected = afterwards == "new" ? fresh : old;
        QCOMPARE(s->contentOf(name), std::optional<QByteArray>(expected));
        QCOMPARE(bytesOf(r.bytes), expected);
    }
    QCOMPARE(s->journalsLeft(), journals);
    QCOMPARE(s->strays(name), QByteArrayList());
}

QTEST_GUILESS_MAIN(TestFilesContract)
#include "test_files_contract.moc"
