#include "qt_save_posix.h"

#ifdef Q_OS_LINUX
#include "qt_file_attributes.h"
#include "qt_save_journal.h"

#include <QRandomGenerator>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bl {
namespace {

constexpr int kMaxLinkDepth = 40;

QString osError(int err) {
    return qt_error_string(err);
}
QString simulated(const char* what) {
    return QStringLiteral("%1 (simulated failure)").arg(QLatin1String(what));
}
WriteResult failed(const QString& why) {
    return WriteResult{false, why};
}
WriteResult failedWith(int err) {
    return failed(osError(err));
}

QString notAFile(mode_t mode) {
    return S_ISDIR(mode) ? QStringLiteral("it is a folder, not a file")
                         : QStringLiteral("it is not a regular file");
}

int openRetrying(const QByteArray& name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC, mode);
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

// The folder part of a name, with its slash ("" for a name in the current folder).
QByteArray folderPrefix(const QByteArray& name) {
    return name.left(name.lastIndexOf('/') + 1);
}

// Follows a chain of symbolic links to the name of the file that holds the bytes, even when
// that file does not exist yet; relative link targets count from the link's own folder.
// False, with errno, for a loop, a chain too long to be meant, or an unreadable link.
bool resolveLinks(QByteArray name, QByteArray& target) {
    for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = name; // missing or not a link: the stat of the save says which
            return true;
        }
        QByteArray link(st.st_size > 0 ? st.st_size + 1 : 256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(name.constData(), link.data(), link.size());
            if (n < 0) {
                return false;
            }
            if (n < link.size()) {
                link.resize(n);
                break;
            }
            link.resize(link.size() * 2); // the link changed meanwhile
        }
        name = link.startsWith('/') ? link : folderPrefix(name) + link;
    }
    errno = ELOOP;
    return false;
}

// Makes a rename in the folder survive a crash of the whole system; not every file system
// can sync a folder, so failures are of no consequence.
void syncFolder(const QByteArray& prefix) {
    const int fd =
        openRetrying(prefix.isEmpty() ? QByteArrayLiteral(".") : prefix, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A name of its own next to the target, short so that it fits wherever the target's name
// fits: ".byteloom-" and six letters or digits.
QByteArray temporaryName(const QByteArray& prefix) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = prefix + ".byteloom-";
    for (int k = 0; k < 6; ++k) {
        name.append(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
    }
    return name;
}

// The new copy: closed, and removed unless it was put in the file's place. While it is
// written it has no name where the file system allows that, so that a save killed then
// leaves nothing behind; it is named just before the rename.
struct Temporary {
    int fd = -1;
    bool unnamed = false;
    QByteArray name;
    ~Temporary() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!name.isEmpty()) {
            ::unlink(name.constData());
        }
    }
};

// An unnamed file is named through /proc, which any user may do.
bool canNameUnnamed() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

bool createTemporary(const QByteArray& prefix, mode_t mode, bool unnamedAllowed, Temporary& temp) {
#ifdef O_TMPFILE
    if (unnamedAllowed && canNameUnnamed()) {
        temp.fd = openRetrying(prefix.isEmpty() ? QByteArrayLiteral(".") : prefix,
                               O_TMPFILE | O_WRONLY, mode);
        if (temp.fd >= 0) {
            temp.unnamed = true;
            return true;
        }
        // Not every file system has them; a named file tells why the folder refuses.
    }
#else
    (void)unnamedAllowed;
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(prefix);
        temp.fd = openRetrying(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (temp.fd >= 0) {
            temp.name = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

// Gives an unnamed copy its temporary name, for the rename.
bool nameTemporary(const QByteArray& prefix, Temporary& temp) {
    if (!temp.unnamed) {
        return true;
    }
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(temp.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(prefix);
        if (::linkat(AT_FDCWD, handle.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            temp.name = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

struct Original {
    int fd;         // open for writing (or only for reading, when writing is refused)
    bool writable;  // whether fd may write
    struct stat st; // its status
};

enum class Replaced { Yes, Failed, NotAllowed };

struct Replacement {
    Replaced outcome;
    QString error;
};

// A refusal of the folder, after which writing in place may still work.
bool refusedByFolder(int err) {
    return err == EPERM || err == EACCES || err == EROFS || err == EBUSY || err == EXDEV;
}

// Writes a complete copy next to the file and renames it over the file only once every
// byte is on disk, so the file is always the old bytes or the new ones. old: the file when
// it exists; the copy must then get all its attributes, or the file is not replaced.
Replacement replace(const QByteArray& target, const FileBytes& bytes, const Original* old,
                    const QtFiles::WriteFaults& faults) {
    const QByteArray prefix = folderPrefix(target);
    Temporary temp;
    if (!old && faults.failOpen) {
        return {Replaced::Failed, simulated("could not open the file for writing")};
    }
    // A new file gets what any newly made file gets here (umask, a default ACL); a copy
    // stays private until it has the file's own attributes.
    if (!createTemporary(prefix, old ? 0600 : 0666, !faults.noUnnamedFiles, temp)) {
        return {old ? Replaced::NotAllowed : Replaced::Failed, osError(errno)};
    }
    if (old && !keepAttributes(old->fd, old->st, temp.fd)) {
        return {Replaced::NotAllowed, QString()};
    }
    const std::size_t stopAt = faults.failWrite ? bytes.size() / 2 : bytes.size();
    if (const int err = writeAll(temp.fd, bytes, stopAt)) {
        return {Replaced::Failed, osError(err)};
    }
    if (faults.failWrite) {
        return {Replaced::Failed, simulated("could not write the whole file")};
    }
    // Writing drops set-ID bits and file capabilities unless the writer is root: they are
    // given and checked again.
    if (old && !keepAttributes(old->fd, old->st, temp.fd)) {
        return {Replaced::NotAllowed, QString()};
    }
    if (faults.failFlush) {
        return {Replaced::Failed, simulated("could not flush the file to disk")};
    }
    if (::fsync(temp.fd) != 0 || !nameTemporary(prefix, temp)) {
        return {Replaced::Failed, osError(errno)};
    }
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) {
        return {Replaced::Failed, osError(errno)};
    }
    if (faults.failCommit) {
        return {Replaced::Failed, simulated("could not replace the file")};
    }
    int renamed = -1;
    if (faults.refuseRename) {
        errno = EPERM;
    } else {
        renamed = ::rename(temp.name.constData(), target.constData());
    }
    if (renamed != 0) {
        const int err = errno;
        return {old && refusedByFolder(err) ? Replaced::NotAllowed : Replaced::Failed,
                osError(err)};
    }
    temp.name.clear();
    syncFolder(prefix);
    return {Replaced::Yes, QString()};
}

// The bytes go into the file itself: every name of it sees them and it keeps everything it
// had. Journaled (qt_save_journal.h), so that a save cut short is finished when the file is
// next loaded; the faults strike the journal, before any byte of the file changes.
WriteResult writeInPlace(int fd, const struct stat& old, const FileBytes& bytes,
                         const QtFiles::WriteFaults& faults) {
    InPlaceFaults inPlace;
    inPlace.failJournalWrite = faults.failWrite;
    inPlace.failJournalFlush = faults.failFlush;
    return writeJournaled(fd, old, bytes, inPlace);
}

} // namespace

WriteResult saveOnLinux(const QByteArray& name, const FileBytes& bytes,
                        const QtFiles::WriteFaults& faults) {
    QByteArray target;
    if (!resolveLinks(name, target)) {
        return failedWith(errno);
    }
    struct stat st {};
    if (::stat(target.constData(), &st) != 0) {
        if (errno != ENOENT) {
            return failedWith(errno);
        }
        const Replacement r = replace(target, bytes, nullptr, faults);
        return WriteResult{r.outcome == Replaced::Yes, r.error};
    }
    if (!S_ISREG(st.st_mode)) {
        return failed(notAFile(st.st_mode));
    }
    if (faults.failOpen) {
        return failed(simulated("could not open the file for writing"));
    }
    // Only a file the user may write is saved, in place or by replacing it. Not truncated,
    // and never created here: in a sticky folder the system may refuse a create of someone
    // else's file. A program that is running cannot be written, only replaced.
    Original old{openRetrying(target, O_WRONLY | O_NOCTTY | O_NONBLOCK), true, {}};
    if (old.fd < 0 && errno == ETXTBSY) {
        old = {openRetrying(target, O_RDONLY | O_NOCTTY | O_NONBLOCK), false, {}};
    }
    if (old.fd < 0) {
        return failedWith(errno);
    }
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } closer{old.fd};
    if (::fstat(old.fd, &old.st) != 0) {
        return failedWith(errno);
    }
    if (!S_ISREG(old.st.st_mode)) {
        return failed(notAFile(old.st.st_mode));
    }
    // A file with several names is written in place, so that every name sees the new bytes.
    if (old.st.st_nlink <= 1) {
        const Replacement r = replace(target, bytes, &old, faults);
        if (r.outcome != Replaced::NotAllowed) {
            return WriteResult{r.outcome == Replaced::Yes, r.error};
        }
    }
    if (!old.writable) {
        return failedWith(ETXTBSY);
    }
    WriteResult w = writeInPlace(old.fd, old.st, bytes, faults);
    if (!w.ok) {
        return w;
    }
    closer.fd = -1;
    if (::close(old.fd) != 0) {
        return failedWith(errno);
    }
    return w;
}

} // namespace bl
#endif
