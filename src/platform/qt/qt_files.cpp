#include "qt_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>

#include <cstddef>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bl {
namespace {

QString emptyFile() {
    return QStringLiteral("the file is empty");
}
QString tooLarge() {
    return QStringLiteral("the file is larger than 16 MiB (16,777,216 bytes)");
}
QString notRegular() {
    return QStringLiteral("it is not a regular file");
}
QString isFolder() {
    return QStringLiteral("it is a folder, not a file");
}
QString simulated(const char* what) {
    return QStringLiteral("%1 (simulated failure)").arg(QLatin1String(what));
}

WriteResult writeFailed(const QString& why) {
    return WriteResult{false, why};
}

// Reads through readSome until the end of the file, starting with a buffer of the size the
// handle reported. The size is only a hint: files under /proc report 0 and a file may grow
// or shrink while it is read, so the end is whatever read reports, up to the largest size.
// readSome returns the count read, 0 at the end, or -1 with the reason in error.
template <typename ReadSome> ReadResult readToEnd(std::int64_t reportedSize, ReadSome readSome) {
    ReadResult result;
    FileBytes buf(static_cast<std::size_t>(reportedSize));
    std::size_t used = 0;
    // Past the reported size, reads go through this small buffer so that the common case, a
    // file of exactly the reported size, ends with one short probe and no reallocation.
    std::uint8_t probe[16384];
    for (;;) {
        const bool inBuf = used < buf.size();
        std::uint8_t* dst = inBuf ? buf.data() + used : probe;
        const std::size_t room = inBuf ? buf.size() - used : sizeof probe;
        const std::int64_t n = readSome(dst, room, result.error);
        if (n < 0)
            return result;
        if (n == 0)
            break;
        if (!inBuf)
            buf.insert(buf.end(), probe, probe + n);
        used += static_cast<std::size_t>(n);
        if (used > static_cast<std::size_t>(kMaxFileSize)) {
            result.error = tooLarge();
            return result;
        }
    }
    if (used == 0) {
        result.error = emptyFile();
        return result;
    }
    buf.resize(used);
    result.ok = true;
    result.bytes = std::move(buf);
    return result;
}

// Follows a chain of symbolic links to the file that holds the bytes, even when that file
// does not exist yet. False for a loop or a chain too long to be meant.
bool resolveLinks(const QString& path, QString& target) {
    QFileInfo info(path);
    for (int depth = 0; info.isSymbolicLink(); ++depth) {
        if (depth == 40)
            return false;
        info.setFile(info.symLinkTarget());
    }
    target = info.filePath();
    return true;
}

#ifdef Q_OS_UNIX

QString osError(int err) {
    return qt_error_string(err);
}

// Why something other than a regular file cannot be used.
QString notAFile(mode_t mode) {
    return S_ISDIR(mode) ? isFolder() : notRegular();
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0)
            ::close(fd);
    }
};

int openRetrying(const QByteArray& name, int flags) {
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Makes a rename in the folder survive a crash of the whole system; not every file system
// can sync a folder, so failures are of no consequence.
void syncFolderOf(const QString& file) {
    const QByteArray dir = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = openRetrying(dir, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// For a file with several names: the bytes go into the file itself, so every name sees
// them. This cannot be made all-or-nothing; reserving the space first at least finds a
// full disk before any old byte is overwritten.
WriteResult writeInPlace(const QString& target, const FileBytes& bytes,
                         const QtFiles::WriteFaults& faults) {
    if (faults.failOpen)
        return writeFailed(simulated("could not open the file for writing"));
    const int fd = openRetrying(QFile::encodeName(target), O_WRONLY);
    if (fd < 0)
        return writeFailed(osError(errno));
    FdCloser closer{fd};
    const auto length = static_cast<off_t>(bytes.size());
#ifdef FALLOC_FL_KEEP_SIZE
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        return writeFailed(osError(errno));
#endif
    if (faults.failWrite)
        return writeFailed(simulated("could not write the file"));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return writeFailed(osError(errno) + QStringLiteral("; the file may be partly written"));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::ftruncate(fd, length) != 0)
        return writeFailed(osError(errno));
    if (faults.failFlush)
        return writeFailed(simulated("could not flush the file to disk"));
    if (::fsync(fd) != 0)
        return writeFailed(osError(errno));
    closer.fd = -1;
    if (::close(fd) != 0)
        return writeFailed(osError(errno));
    return WriteResult{true, {}};
}

#endif // Q_OS_UNIX

// Writes a complete new copy next to the file and puts it in the file's place only once
// every byte is on disk, so the file is always either the old bytes or the new ones.
// old: the file's status when it already exists (POSIX), to keep owner and mode.
template <typename Status>
WriteResult writeReplacing(const QString& target, const FileBytes& bytes, const Status* old,
                           const QtFiles::WriteFaults& faults) {
    if (faults.failOpen)
        return writeFailed(simulated("could not open the file for writing"));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailed(file.errorString());
#ifdef Q_OS_UNIX
    if (old) {
        // Qt derives the copy's mode from what the current user may do, which for root adds
        // write permission to a read-only file: take the old mode bits as they were. The
        // owner goes first, since changing it clears the set-ID bits. Only root can give a
        // file away; anyone else ends up owning the new copy, as with any editor.
        const int fd = file.handle();
        struct stat now {};
        if (::fstat(fd, &now) == 0 && (now.st_uid != old->st_uid || now.st_gid != old->st_gid)) {
            if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
                // not permitted: keep the current owner
            }
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return writeFailed(osError(errno));
    }
#else
    (void)old;
#endif
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const auto total = static_cast<qint64>(bytes.size());
    const qint64 stopAt = faults.failWrite ? total / 2 : total;
    qint64 done = 0;
    while (done < stopAt) {
        const qint64 n = file.write(data + done, stopAt - done);
        if (n <= 0)
            return writeFailed(file.errorString());
        done += n;
    }
    if (faults.failWrite)
        return writeFailed(simulated("could not write the whole file"));
    if (faults.failFlush)
        return writeFailed(simulated("could not flush the file to disk"));
    if (!file.flush())
        return writeFailed(file.errorString());
#ifdef Q_OS_UNIX
    // Commit syncs too but ignores the outcome; a disk that fills up or fails at this point
    // must stop the replacement.
    if (::fsync(file.handle()) != 0)
        return writeFailed(osError(errno));
#endif
    if (faults.failCommit)
        file.cancelWriting();
    if (!file.commit())
        return writeFailed(faults.failCommit ? simulated("could not replace the file")
                                             : file.errorString());
#ifdef Q_OS_UNIX
    syncFolderOf(target);
#endif
    return WriteResult{true, {}};
}

} // namespace

bool QtFiles::exists(const QString& path) {
    if (path.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}

ReadResult QtFiles::readWhole(const QString& path) {
    if (path.isEmpty())
        return ReadResult{false, {}, QStringLiteral("no file name was given")};
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // The type is checked before the open, since opening a device can have effects of its
    // own, and again on the handle, which is what is read. Non-blocking, so that a FIFO put
    // in the file's place meanwhile cannot hold the open.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return ReadResult{false, {}, osError(errno)};
    if (!S_ISREG(st.st_mode))
        return ReadResult{false, {}, notAFile(st.st_mode)};
    const int fd = openRetrying(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return ReadResult{false, {}, osError(errno)};
    FdCloser closer{fd};
    if (::fstat(fd, &st) != 0)
        return ReadResult{false, {}, osError(errno)};
    if (!S_ISREG(st.st_mode))
        return ReadResult{false, {}, notAFile(st.st_mode)};
    if (st.st_size > kMaxFileSize)
        return ReadResult{false, {}, tooLarge()};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return readToEnd(st.st_size, [fd](std::uint8_t* dst, std::size_t room, QString& error) {
        for (;;) {
            const ssize_t n = ::read(fd, dst, room);
            if (n >= 0)
                return static_cast<std::int64_t>(n);
            if (errno != EINTR) {
                error = osError(errno);
                return std::int64_t{-1};
            }
        }
    });
#else
    const QFileInfo info(path);
    if (info.isDir())
        return ReadResult{false, {}, isFolder()};
    if (info.exists() && !info.isFile())
        return ReadResult{false, {}, notRegular()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return ReadResult{false, {}, file.errorString()};
    const qint64 size = file.size();
    if (size > kMaxFileSize)
        return ReadResult{false, {}, tooLarge()};
    return readToEnd(size, [&file](std::uint8_t* dst, std::size_t room, QString& error) {
        const qint64 n = file.read(reinterpret_cast<char*>(dst), static_cast<qint64>(room));
        if (n < 0)
            error = file.errorString();
        return static_cast<std::int64_t>(n);
    });
#endif
}

WriteResult QtFiles::writeWhole(const QString& path, const FileBytes& bytes) {
    if (path.isEmpty())
        return writeFailed(QStringLiteral("no file name was given"));
    QString target;
    if (!resolveLinks(path, target))
        return writeFailed(QStringLiteral("there are too many levels of symbolic links"));
#ifdef Q_OS_UNIX
    struct stat st {};
    const bool existing = ::stat(QFile::encodeName(target).constData(), &st) == 0;
    if (!existing && errno != ENOENT)
        return writeFailed(osError(errno));
    if (existing && !S_ISREG(st.st_mode))
        return writeFailed(notAFile(st.st_mode));
    if (existing && st.st_nlink > 1)
        return writeInPlace(target, bytes, faults_);
    return writeReplacing(target, bytes, existing ? &st : nullptr, faults_);
#else
    const QFileInfo info(target);
    if (info.isDir())
        return writeFailed(isFolder());
    if (info.exists() && !info.isFile())
        return writeFailed(notRegular());
    return writeReplacing<int>(target, bytes, nullptr, faults_);
#endif
}

} // namespace bl
