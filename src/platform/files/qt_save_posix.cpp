// SPDX-License-Identifier: MIT
#include "qt_save_posix.h"

#ifdef Q_OS_LINUX
#include "content_hash.h"
#include "qt_failure_text.h"
#include "qt_file_attributes.h"
#include "qt_paths.h"
#include "qt_save_journal.h"

#include <QRandomGenerator>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bl {
namespace {

SaveResult saveFailed(const QString& why) {
    SaveResult r;
    r.kind = SaveResult::Kind::Failed;
    r.detail = why;
    return r;
}
SaveResult saveFailedWith(int err) {
    return saveFailed(osError(err));
}
SaveResult changedSinceChecked() {
    SaveResult r;
    r.kind = SaveResult::Kind::ChangedSinceChecked;
    return r;
}
SaveResult linkChanged(const QByteArray& where) {
    SaveResult r;
    r.kind = SaveResult::Kind::LinkChanged;
    r.detail = decodePath(where);
    return r;
}
SaveResult written(const FileIdentity& identity, const FileBytes& bytes, const QString& linkTarget,
                   bool inPlace) {
    SaveResult r;
    r.kind = SaveResult::Kind::Written;
    r.state = FileState{identity, contentHash(bytes), linkTarget};
    r.inPlace = inPlace;
    return r;
}

QString notAFile(mode_t mode) {
    return S_ISDIR(mode) ? QStringLiteral("it is a folder, not a file")
                         : QStringLiteral("it is not a regular file");
}
QString changedFolder() {
    return QStringLiteral("another user or program changed the folder during the save");
}
QString leadsNowhere(const QByteArray& text) {
    return QStringLiteral("it is a symbolic link to \"%1\", which does not exist")
        .arg(decodePath(text));
}

int openRetrying(const QByteArray& name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int openAtRetrying(int dir, const QByteArray& name, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::openat(dir, name.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// 0, or the errno of the write that failed.
int writeAll(int fd, const FileBytes& bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, bytes.data() + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return EIO; // no progress: never for a regular file that is in order
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
           (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// A descriptor kept open only so that its inode stays in use: a file deleted meanwhile
// cannot hand its inode number on to something else, which would then look like it.
struct Held {
    int fd = -1;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    explicit Held(int from) : fd(::fcntl(from, F_DUPFD_CLOEXEC, 0)) {}
    ~Held() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// The folder's or the system's refusal, after which writing in place may still work.
bool isRefusal(int err) {
    return err == EPERM || err == EACCES || err == EROFS;
}
bool isNoSpace(int err) {
    return err == ENOSPC || err == EDQUOT;
}

// A folder open for the steps of a replacing save, and the file's name in it.
struct Folder {
    int fd = -1;
    QByteArray base;
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Opens the folder part of path; 0 or the errno.
int openFolder(const QByteArray& path, Folder& folder) {
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray prefix = slash < 0    ? QByteArrayLiteral(".")
                              : slash == 0 ? QByteArrayLiteral("/")
                                           : path.left(slash);
    folder.base = path.mid(slash + 1);
    if (folder.base.isEmpty()) {
        return EISDIR;
    }
    folder.fd = openRetrying(prefix, O_RDONLY | O_DIRECTORY);
    return folder.fd < 0 ? errno : 0;
}

// The folder in which the open file lies and its name there, checked to hold that very
// file: 0, the errno of the folder, or ESTALE when the folder cannot be found or holds
// something else by that name.
int folderOf(int fd, const struct stat& st, const QByteArray& name, bool viaLink, Folder& folder) {
    const QByteArray path = viaLink ? openedPath(fd) : name;
    if (path.isEmpty()) {
        return ESTALE;
    }
    if (const int err = openFolder(path, folder)) {
        return err;
    }
    struct stat there {};
    if (::fstatat(folder.fd, folder.base.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(there, st)) {
        return ESTALE;
    }
    return 0;
}

// A name of its own next to the target, short so that it fits wherever the target's name
// fits: ".byteloom-" and six letters or digits.
QByteArray temporaryName() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = ".byteloom-";
    for (int k = 0; k < 6; ++k) {
        name.append(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
    }
    return name;
}

// The new copy: closed, and removed unless it was put in the file's place. While it is
// written it has no name where the file system allows that, so that a save killed then
// leaves nothing behind; it is named just before the rename.
struct Temporary {
    int folder = -1;
    int fd = -1;
    bool unnamed = false;
    QByteArray name;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    explicit Temporary(int dir) : folder(dir) {}
    ~Temporary() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!name.isEmpty()) {
            ::unlinkat(folder, name.constData(), 0);
        }
    }
};

// An unnamed file is named through /proc, which any user may do.
bool canNameUnnamed() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// 0, or the errno.
int createTemporary(mode_t mode, bool unnamedAllowed, Temporary& temp) {
#ifdef O_TMPFILE
    if (unnamedAllowed && canNameUnnamed()) {
        temp.fd = openAtRetrying(temp.folder, ".", O_TMPFILE | O_WRONLY, mode);
        if (temp.fd >= 0) {
            temp.unnamed = true;
            return 0;
        }
        // Not every file system has them (nor every kernel, which then takes the folder
        // for the file); any other answer is the folder's.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return errno;
        }
    }
#else
    (void)unnamedAllowed;
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName();
        temp.fd = openAtRetrying(temp.folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (temp.fd >= 0) {
            temp.name = name;
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

// Gives an unnamed copy its temporary name, for the rename; 0 or the errno.
int nameTemporary(Temporary& temp) {
    if (!temp.unnamed) {
        return 0;
    }
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(temp.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName();
        if (::linkat(AT_FDCWD, handle.constData(), temp.folder, name.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            temp.name = name;
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

// Puts the copy by the name only where no file is: 0 or the errno (EEXIST: something is
// there now).
int renameNoReplace(const Temporary& temp, const Folder& folder) {
    if (::renameat2(temp.folder, temp.name.constData(), folder.fd, folder.base.constData(),
                    RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without the flag: a second name, then the temporary one goes.
    if (::linkat(temp.folder, temp.name.constData(), folder.fd, folder.base.constData(), 0) != 0) {
        return errno;
    }
    ::unlinkat(temp.folder, temp.name.constData(), 0);
    return 0;
}

struct Original {
    int fd;         // open for writing (or only for reading, when writing is refused)
    bool writable;  // whether fd may write
    struct stat st; // its status
};

enum class Replaced {
    Yes,
    Failed,  // error says why; the file is as it was
    Refused, // by the folder or an attribute: the file itself may still be written
    NoSpace, // no room for a copy: the file itself may still be written
    Changed, // the folder holds something else by the name now
};

struct Replacement {
    Replaced outcome;
    QString error;
    FileIdentity copy; // when Yes: the copy's identity, taken before anyone else could write it
};

// How a failure while the copy is made counts: when there is a file, a refusal or a full
// disk leaves it to be written in place.
Replacement copyFailed(bool hasOld, int err) {
    if (hasOld && isRefusal(err)) {
        return {Replaced::Refused, osError(err), {}};
    }
    if (hasOld && isNoSpace(err)) {
        return {Replaced::NoSpace, osError(err), {}};
    }
    return {Replaced::Failed, osError(err), {}};
}

Replacement kept(const Keeping& k, bool hasOld) {
    if (k.outcome == Keeping::Outcome::Refused) {
        return {Replaced::Refused, {}, {}};
    }
    return copyFailed(hasOld, k.err);
}

// Writes a complete copy in the folder and renames it over the file only once every byte
// is on disk, so the file is always the old bytes or the new ones. old: the file when it
// exists; the copy must then be shown to have all its attributes, or the file is not
// replaced.
Replacement replace(const Folder& folder, const FileBytes& bytes, const Original* old,
                    const SaveFaults& faults) {
    const bool hasOld = old != nullptr;
    Temporary temp(folder.fd);
    // A new file gets what any newly made file gets here (umask, a default ACL); a copy
    // stays private until it has the file's own attributes.
    if (const int err = createTemporary(old ? 0600 : 0666, !faults.noUnnamedFiles, temp)) {
        return copyFailed(hasOld, err);
    }
    if (old) {
        // The set-ID bits only once every byte is there: a copy left by a killed save
        // never carries them.
        for (const Keeping& k :
             {keepInodeFlags(old->fd, temp.fd), keepAttributes(old->fd, old->st, temp.fd, false)}) {
            if (k.outcome != Keeping::Outcome::Kept) {
                return kept(k, hasOld);
            }
        }
    }
    const std::size_t stopAt = faults.failWrite ? bytes.size() / 2 : bytes.size();
    if (const int err = writeAll(temp.fd, bytes, stopAt)) {
        return copyFailed(hasOld, err);
    }
    if (faults.failWrite) {
        return {Replaced::Failed, simulated("could not write the whole file"), {}};
    }
    // Writing drops set-ID bits and file capabilities unless the writer is root: they are
    // given and checked again, set-ID bits included.
    if (old) {
        const Keeping k = keepAttributes(old->fd, old->st, temp.fd, true);
        if (k.outcome != Keeping::Outcome::Kept) {
            return kept(k, hasOld);
        }
    }
    if (faults.failFlush) {
        return {Replaced::Failed, simulated("could not flush the file to disk"), {}};
    }
    if (::fsync(temp.fd) != 0) {
        return copyFailed(hasOld, errno);
    }
    struct stat copy {};
    if (::fstat(temp.fd, &copy) != 0) {
        return copyFailed(false, errno);
    }
    if (const int err = nameTemporary(temp)) {
        return copyFailed(hasOld, err);
    }
    const Held held(temp.fd);
    if (held.fd < 0) {
        return copyFailed(false, errno);
    }
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) {
        return copyFailed(hasOld, errno);
    }
    if (faults.failCommit) {
        return {Replaced::Failed, simulated("could not replace the file"), {}};
    }
    // The folder must still hold the file by its name and the copy by the copy's.
    struct stat there {};
    if (old && (::fstatat(folder.fd, folder.base.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
                !sameFile(there, old->st))) {
        return {Replaced::Changed, {}, {}};
    }
    if (::fstatat(folder.fd, temp.name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(there, copy)) {
        temp.name.clear(); // not ours any more
        return {Replaced::Failed, changedFolder(), {}};
    }
    int err = 0;
    if (!old) {
        err = renameNoReplace(temp, folder);
    } else if (faults.refuseRename) {
        err = EPERM;
    } else if (::renameat(folder.fd, temp.name.constData(), folder.fd, folder.base.constData()) !=
               0) {
        err = errno;
    }
    if (err == EEXIST && !old) {
        return {Replaced::Changed, {}, {}};
    }
    if (err != 0) {
        return copyFailed(hasOld, err);
    }
    temp.name.clear();
    // The name holds the copy now, or someone put something else there at the last moment.
    if (::fstatat(folder.fd, folder.base.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(there, copy)) {
        return {Replaced::Failed, changedFolder(), {}};
    }
    // Makes the rename survive a crash of the whole system; not every file system can sync
    // a folder, so failures are of no consequence.
    ::fsync(folder.fd);
    return {Replaced::Yes, {}, identityOf(copy)};
}

// The bytes go into the file itself: every name of it sees them and it keeps everything it
// had. Journaled (qt_save_journal.h), so that a save cut short is finished when the file is
// next loaded; the faults strike the journal, before any byte of the file changes.
JournaledWrite writeInPlace(int fd, const struct stat& old, const FileBytes& bytes,
                            const SaveFaults& faults) {
    InPlaceFaults inPlace;
    inPlace.failJournalWrite = faults.failWrite;
    inPlace.failJournalFlush = faults.failFlush;
    return writeJournaled(fd, old, bytes, inPlace);
}

// Where a link by this name leads: the file it opens, or its text when it opens none.
QByteArray whereLinkLeads(const QByteArray& name) {
    const int fd = openRetrying(name, O_PATH);
    if (fd >= 0) {
        QByteArray path = openedPath(fd);
        ::close(fd);
        if (!path.isEmpty()) {
            return path;
        }
    }
    return linkText(name);
}

// A file that is not there yet, made in the folder of its name and put there only if
// nothing else has come by that name meanwhile.
SaveResult createNew(const QByteArray& name, const FileBytes& bytes, const SaveOver& over,
                     const SaveFaults& faults) {
    Folder folder;
    if (const int err = openFolder(name, folder)) {
        return saveFailedWith(err);
    }
    const Replacement r = replace(folder, bytes, nullptr, faults);
    switch (r.outcome) {
    case Replaced::Yes:
        return written(r.copy, bytes, {}, false);
    case Replaced::Changed:
        return over.kind == SaveOver::Kind::Nothing ? changedSinceChecked()
                                                    : saveFailedWith(EEXIST);
    default:
        return saveFailed(r.error);
    }
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

FileIdentity identityOf(const struct stat& st) {
    return FileIdentity{
        static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
        static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
        static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

QByteArray openedPath(int fd) {
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray path(4096, '\0');
    const ssize_t n = ::readlink(handle.constData(), path.data(), path.size());
    if (n <= 0 || n >= path.size() || path[0] != '/') {
        return {};
    }
    path.resize(n);
    return path;
}

QByteArray linkText(const QByteArray& name) {
    QByteArray text(4096, '\0');
    const ssize_t n = ::readlink(name.constData(), text.data(), text.size());
    if (n <= 0 || n >= text.size()) {
        return {};
    }
    text.resize(n);
    return text;
}

SaveResult saveOnLinux(const QByteArray& name, const FileBytes& bytes, const SaveOver& over,
                       const SaveFaults& faults) {
    const bool overFile = over.kind == SaveOver::Kind::File;
    struct stat lst {};
    bool isLink = false;
    if (::lstat(name.constData(), &lst) == 0) {
        isLink = S_ISLNK(lst.st_mode);
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return saveFailedWith(errno);
    }
    // A name that was a file and is a link now is never written through.
    if (isLink && overFile && over.file.linkTarget.isEmpty()) {
        return linkChanged(whereLinkLeads(name));
    }
    if (faults.failOpen) {
        return saveFailed(simulated("could not open the file for writing"));
    }
    // The kernel follows links, with its rules for links in shared folders. Not truncated,
    // and never created here: in a sticky folder the system may refuse a create of someone
    // else's file. A program that is running cannot be written, only replaced.
    Original old{openRetrying(name, O_WRONLY | O_NOCTTY | O_NONBLOCK), true, {}};
    if (old.fd < 0 && errno == ETXTBSY) {
        old = {openRetrying(name, O_RDONLY | O_NOCTTY | O_NONBLOCK), false, {}};
    }
    if (old.fd < 0) {
        const int err = errno;
        if (err == ENOENT && isLink) {
            const QByteArray text = linkText(name);
            return over.kind == SaveOver::Kind::Anything ? saveFailed(leadsNowhere(text))
                                                         : linkChanged(text);
        }
        if (err == ENOENT && overFile) {
            return changedSinceChecked();
        }
        if (err == ENOENT) {
            return createNew(name, bytes, over, faults);
        }
        return err == EISDIR ? saveFailed(notAFile(S_IFDIR)) : saveFailedWith(err);
    }
    FdCloser closer{old.fd};
    if (::fstat(old.fd, &old.st) != 0) {
        return saveFailedWith(errno);
    }
    if (!S_ISREG(old.st.st_mode)) {
        return saveFailed(notAFile(old.st.st_mode));
    }
    // The file opened must be the one the guard checked, reached the way it was.
    const QString target = isLink ? decodePath(openedPath(old.fd)) : QString();
    if (isLink && overFile && target != over.file.linkTarget) {
        return linkChanged(target.isEmpty() ? linkText(name) : encodePath(target));
    }
    if (over.kind == SaveOver::Kind::Nothing ||
        (overFile && identityOf(old.st) != over.file.identity)) {
        return changedSinceChecked();
    }
    // A file with several names is written in place, so that every name sees the new bytes.
    if (old.st.st_nlink <= 1) {
        Folder folder;
        const int err = folderOf(old.fd, old.st, name, isLink, folder);
        if (err == 0) {
            const Replacement r = replace(folder, bytes, &old, faults);
            switch (r.outcome) {
            case Replaced::Yes:
                // The name itself must lead to the copy now (its folder's path could have
                // been moved meanwhile).
                if (!isLink && (::lstat(name.constData(), &lst) != 0 ||
                                identityOf(lst).inode != r.copy.inode ||
                                identityOf(lst).device != r.copy.device)) {
                    return saveFailed(changedFolder());
                }
                return written(r.copy, bytes, target, false);
            case Replaced::Failed:
                return saveFailed(r.error);
            case Replaced::Changed:
                return changedSinceChecked();
            case Replaced::Refused:
            case Replaced::NoSpace:
                break;
            }
        } else if (!isRefusal(err) && err != ESTALE) {
            return saveFailedWith(err);
        }
    }
    if (!old.writable) {
        return saveFailedWith(ETXTBSY);
    }
    const JournaledWrite w = writeInPlace(old.fd, old.st, bytes, faults);
    // The file as this save left it, before anyone else can have written it again (a
    // write that lands in between shows later as a content that is not ours).
    struct stat after {};
    const bool known = ::fstat(old.fd, &after) == 0;
    closer.fd = -1;
    const int closed = ::close(old.fd) == 0 ? 0 : errno;
    if (!w.ok && !w.touched) {
        return saveFailed(w.error); // the file is as it was
    }
    if (!w.ok || closed != 0) {
        SaveResult r = saveFailed(w.ok ? osError(closed) : w.error);
        r.touched = true;
        r.state = FileState{identityOf(known ? after : old.st), std::nullopt, target};
        return r;
    }
    // Every byte is written: the save is done even when its state cannot be read (the
    // state before it then makes the next save ask before writing over the file).
    return written(identityOf(known ? after : old.st), bytes, target, true);
}

} // namespace bl
#endif
