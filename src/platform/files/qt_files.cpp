// SPDX-License-Identifier: MIT
#include "qt_files.h"

#include "content_hash.h"
#include "qt_failure_text.h"
#include "qt_paths.h"
#include "qt_save_journal.h"
#include "qt_save_posix.h"

#include <QDateTime>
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
        if (n < 0) {
            return result;
        }
        if (n == 0) {
            break;
        }
        if (!inBuf) {
            buf.insert(buf.end(), probe, probe + n);
        }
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

#ifdef Q_OS_UNIX

// Why something other than a regular file cannot be used.
QString notAFile(mode_t mode) {
    return S_ISDIR(mode) ? isFolder() : notRegular();
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

int openRetrying(const QByteArray& name, int flags) {
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

#ifdef Q_OS_LINUX
// The whole content of the file open (O_PATH) as fd, hashed; nothing when it cannot be read.
std::optional<std::uint64_t> hashOfOpened(int fd, const struct stat& st) {
    const int rd = openRetrying("/proc/self/fd/" + QByteArray::number(fd), O_RDONLY | O_NONBLOCK);
    if (rd < 0) {
        return std::nullopt;
    }
    FdCloser closer{rd};
    struct stat again {};
    if (::fstat(rd, &again) != 0 || again.st_dev != st.st_dev || again.st_ino != st.st_ino ||
        st.st_size > kMaxFileSize) {
        return std::nullopt;
    }
    FileBytes bytes(static_cast<std::size_t>(st.st_size));
    std::size_t used = 0;
    while (used < bytes.size()) {
        const ssize_t n = ::read(rd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return contentHash(bytes);
}

// The state of the file open as fd (status st, taken before its bytes were read) by name.
FileState stateOf(const QByteArray& name, int fd, const struct stat& st, const FileBytes& bytes) {
    struct stat lst {};
    const bool viaLink = ::lstat(name.constData(), &lst) == 0 && S_ISLNK(lst.st_mode);
    return FileState{identityOf(st), contentHash(bytes),
                     viaLink ? decodePath(openedPath(fd)) : QString()};
}
#endif

#endif // Q_OS_UNIX

#ifndef Q_OS_LINUX
// No inode here: the size and the time (to the millisecond) tell the states apart.
FileIdentity identityOf(const QFileInfo& info) {
    const qint64 ms = info.lastModified().toMSecsSinceEpoch();
    return FileIdentity{0, 0, info.size(), ms / 1000, (ms % 1000) * 1000000};
}
#endif

#ifndef Q_OS_LINUX

WriteResult writeFailed(const QString& why) {
    return WriteResult{false, why};
}

// Elsewhere than on Linux the file is replaced through QSaveFile, or written directly when
// its folder may not be written: Qt keeps what it can of the file's permissions.
WriteResult writeWithSaveFile(const QString& path, const FileBytes& bytes,
                              const SaveFaults& faults) {
    QFileInfo info(path);
    for (int depth = 0; info.isSymbolicLink(); ++depth) {
        if (depth == 40) {
            return writeFailed(QStringLiteral("there are too many levels of symbolic links"));
        }
        info.setFile(info.symLinkTarget());
    }
    if (info.isDir()) {
        return writeFailed(isFolder());
    }
    if (info.exists() && !info.isFile()) {
        return writeFailed(notRegular());
    }
    if (faults.failOpen) {
        return writeFailed(simulated("could not open the file for writing"));
    }
    QSaveFile file(info.filePath());
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        return writeFailed(file.errorString());
    }
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const auto total = static_cast<qint64>(bytes.size());
    const qint64 stopAt = faults.failWrite ? total / 2 : total;
    qint64 done = 0;
    while (done < stopAt) {
        const qint64 n = file.write(data + done, stopAt - done);
        if (n <= 0) {
            return writeFailed(file.errorString());
        }
        done += n;
    }
    if (faults.failWrite) {
        return writeFailed(simulated("could not write the whole file"));
    }
    if (faults.failFlush) {
        return writeFailed(simulated("could not flush the file to disk"));
    }
    if (!file.flush()) {
        return writeFailed(file.errorString());
    }
    if (faults.failCommit || faults.refuseRename) {
        file.cancelWriting();
    }
    if (!file.commit()) {
        return writeFailed(faults.failCommit || faults.refuseRename
                               ? simulated("could not replace the file")
                               : file.errorString());
    }
    return WriteResult{true, {}};
}

#endif // !Q_OS_LINUX

} // namespace

bool QtFiles::exists(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::stat(encodePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}

ReadResult QtFiles::readWhole(const QString& path) {
    if (path.isEmpty()) {
        return ReadResult{false, {}, QStringLiteral("no file name was given"), {}};
    }
#ifdef Q_OS_UNIX
    const QByteArray name = encodePath(path);
    // The type is checked before the open, since opening a device can have effects of its
    // own, and again on the handle, which is what is read. Non-blocking, so that a FIFO put
    // in the file's place meanwhile cannot hold the open.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        return ReadResult{false, {}, osError(errno), {}};
    }
    if (!S_ISREG(st.st_mode)) {
        return ReadResult{false, {}, notAFile(st.st_mode), {}};
    }
    const int fd = openRetrying(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return ReadResult{false, {}, osError(errno), {}};
    }
    FdCloser closer{fd};
    if (::fstat(fd, &st) != 0) {
        return ReadResult{false, {}, osError(errno), {}};
    }
    if (!S_ISREG(st.st_mode)) {
        return ReadResult{false, {}, notAFile(st.st_mode), {}};
    }
#ifdef Q_OS_LINUX
    const Recovery recovery = finishInterruptedSave(fd);
    if (!recovery.ok) {
        return ReadResult{false, {}, recovery.error, {}};
    }
    if (recovery.finished && ::fstat(fd, &st) != 0) {
        return ReadResult{false, {}, osError(errno), {}};
    }
#endif
    if (st.st_size > kMaxFileSize) {
        return ReadResult{false, {}, tooLarge(), {}};
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    ReadResult read =
        readToEnd(st.st_size, [fd](std::uint8_t* dst, std::size_t room, QString& error) {
            for (;;) {
                const ssize_t n = ::read(fd, dst, room);
                if (n >= 0) {
                    return static_cast<std::int64_t>(n);
                }
                if (errno != EINTR) {
                    error = osError(errno);
                    return std::int64_t{-1};
                }
            }
        });
#ifdef Q_OS_LINUX
    if (read.ok) {
        // The identity from before the read: a write during it shows later as a change.
        read.state = stateOf(name, fd, st, read.bytes);
    }
    read.finishedSave = read.ok && recovery.finished;
#endif
    return read;
#else
    const QFileInfo info(path);
    if (info.isDir()) {
        return ReadResult{false, {}, isFolder(), {}};
    }
    if (info.exists() && !info.isFile()) {
        return ReadResult{false, {}, notRegular(), {}};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return ReadResult{false, {}, file.errorString(), {}};
    }
    const qint64 size = file.size();
    if (size > kMaxFileSize) {
        return ReadResult{false, {}, tooLarge(), {}};
    }
    return readToEnd(size, [&file](std::uint8_t* dst, std::size_t room, QString& error) {
        const qint64 n = file.read(reinterpret_cast<char*>(dst), static_cast<qint64>(room));
        if (n < 0) {
            error = file.errorString();
        }
        return static_cast<std::int64_t>(n);
    });
#endif
}

SaveResult QtFiles::save(const QString& path, const FileBytes& bytes, const SaveOver& over) {
    if (path.isEmpty()) {
        SaveResult r;
        r.detail = QStringLiteral("no file name was given");
        return r;
    }
#ifdef Q_OS_LINUX
    return saveOnLinux(encodePath(path), bytes, over, faults_);
#else
    const WriteResult w = writeWithSaveFile(path, bytes, faults_);
    SaveResult r;
    r.kind = w.ok ? SaveResult::Kind::Written : SaveResult::Kind::Failed;
    r.detail = w.error;
    if (w.ok) {
        r.state = FileState{identityOf(QFileInfo(path)), contentHash(bytes), {}};
    }
    (void)over;
    return r;
#endif
}

DiskCheck QtFiles::check(const QString& path, const FileState& kept) {
    DiskCheck c;
    if (path.isEmpty()) {
        return c;
    }
#ifdef Q_OS_LINUX
    const QByteArray name = encodePath(path);
    struct stat lst {};
    if (::lstat(name.constData(), &lst) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            c.kind = DiskCheck::Kind::CannotLook;
            c.detail = osError(errno);
        }
        return c; // Gone
    }
    const bool isLink = S_ISLNK(lst.st_mode);
    // Not opened for reading yet: that could have effects of its own (a device, a FIFO).
    const int fd = openRetrying(name, O_PATH | (isLink ? 0 : O_NOFOLLOW));
    if (fd < 0 && !isLink) {
        if (errno != ENOENT) {
            c.kind = DiskCheck::Kind::CannotLook;
            c.detail = osError(errno);
        }
        return c;
    }
    FdCloser closer{fd};
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        c.kind = DiskCheck::Kind::CannotLook;
        c.detail = osError(errno);
        return c;
    }
    if (isLink || S_ISLNK(st.st_mode)) {
        // A link leads nowhere (or the kernel will not follow it), or elsewhere than the
        // name led when it was kept: never written through.
        const QByteArray where = fd >= 0 && !S_ISLNK(st.st_mode) ? openedPath(fd) : QByteArray();
        const QString target = decodePath(where.isEmpty() ? linkText(name) : where);
        if (where.isEmpty() || kept.linkTarget.isEmpty() || target != kept.linkTarget) {
            c.kind = DiskCheck::Kind::LinkChanged;
            c.detail = target;
            return c;
        }
        c.now.linkTarget = target;
    }
    c.now.identity = identityOf(st);
    // The bytes' hash, also of another file: a state kept from this look must tell a later
    // rewrite that keeps the size and the time. When they cannot be read now, the identity
    // is all there is to go by.
    if (S_ISREG(st.st_mode)) {
        c.now.hash = hashOfOpened(fd, st);
    }
    const bool sameBytes = !kept.hash || !c.now.hash || *c.now.hash == *kept.hash;
    c.kind = c.now.identity == kept.identity && sameBytes ? DiskCheck::Kind::Same
                                                          : DiskCheck::Kind::Changed;
    return c;
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        return c;
    }
    c.now.identity = identityOf(info);
    c.kind = c.now.identity == kept.identity ? DiskCheck::Kind::Same : DiskCheck::Kind::Changed;
    return c;
#endif
}

FileKind QtFiles::kindOf(const QString& path) {
    if (path.isEmpty()) {
        return FileKind::None;
    }
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(encodePath(path).constData(), &st) != 0) {
        return FileKind::None;
    }
    return S_ISREG(st.st_mode)   ? FileKind::Regular
           : S_ISDIR(st.st_mode) ? FileKind::Folder
                                 : FileKind::Other;
#else
    const QFileInfo info(path);
    return !info.exists()  ? FileKind::None
           : info.isFile() ? FileKind::Regular
           : info.isDir()  ? FileKind::Folder
                           : FileKind::Other;
#endif
}

FolderWrite QtFiles::mayWriteIn(const QString& folder) {
    if (kindOf(folder) != FileKind::Folder) {
        return FolderWrite::No;
    }
#ifdef Q_OS_UNIX
    // The effective ids decide, as they do when the file is made; a read-only file system
    // refuses root too.
    if (::faccessat(AT_FDCWD, encodePath(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        return FolderWrite::No;
    }
    return ::geteuid() == 0 ? FolderWrite::AsRoot : FolderWrite::Yes;
#else
    return QFileInfo(folder).isWritable() ? FolderWrite::Yes : FolderWrite::No;
#endif
}

} // namespace bl
