// SPDX-License-Identifier: MIT
#include "qt_save_journal.h"

#ifdef Q_OS_LINUX
#include "qt_failure_text.h"
#include "qt_paths.h"
#include "qt_save_journal_folder.h"
#include "qt_save_journal_format.h"
#include "qt_save_journal_space.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace bl {
namespace {

using journal::ByteRange;
using journal::JournalFolder;
using journal::Record;

// When the open file was made, as the file system keeps it; 0 and 0 where it keeps none.
std::pair<std::int64_t, std::uint32_t> bornOf(int fd) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0 || (sx.stx_mask & STATX_BTIME) == 0) {
        return {0, 0};
    }
    return {sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec};
}

JournaledWrite failed(const QString& why) {
    JournaledWrite w;
    w.error = why;
    return w;
}
JournaledWrite succeeded() {
    JournaledWrite w;
    w.ok = true;
    return w;
}
// A failure before the file changed that has to do with the journal.
JournaledWrite journalFailed(const QString& why) {
    return failed(QStringLiteral("cannot keep the journal that makes writing in place safe: ") +
                  why);
}

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // 0, or the errno of the close.
    int close() {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0 ? 0 : errno;
    }
};

// A journal is named by the file's device and inode; one cut short while it was written
// has ".part" after that.
QByteArray journalName(const struct stat& st) {
    return QByteArray::number(quint64(st.st_dev), 16) + '-' +
           QByteArray::number(quint64(st.st_ino), 16) + ".journal";
}

// The same file opened again through the system's handle of fd (no name involved), with
// other access: the access is checked against the file's own permissions.
int reopen(int fd, int flags, const struct stat& st) {
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(fd);
    int other;
    do {
        other = ::open(handle.constData(), flags | O_CLOEXEC | O_NOCTTY);
    } while (other < 0 && errno == EINTR);
    struct stat now {};
    if (other >= 0 &&
        (::fstat(other, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)) {
        ::close(other);
        errno = EBADF;
        return -1;
    }
    return other;
}

// 0, or the errno of the read that failed; reads count bytes from offset 0 (fewer at the
// end of the file, in which case count is lowered).
int readAll(int fd, std::uint8_t* into, std::size_t& count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, into + done, count - done, off_t(done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            break;
        }
        done += std::size_t(n);
    }
    count = done;
    return 0;
}

// What the file holds now, read through fd or, when fd may only write, through a reading
// handle of the same file; nothing when it cannot be read or is too large to compare.
std::optional<FileBytes> presentBytes(int fd, const struct stat& st) {
    if (st.st_size > kMaxFileSize) {
        return std::nullopt;
    }
    FileBytes bytes(std::size_t(st.st_size));
    std::size_t count = bytes.size();
    int err = readAll(fd, bytes.data(), count);
    if (err == EBADF) {
        Fd reader(reopen(fd, O_RDONLY, st));
        if (reader.fd < 0) {
            return std::nullopt;
        }
        count = bytes.size();
        err = readAll(reader.fd, bytes.data(), count);
    }
    if (err != 0 || count != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

// 0, or the errno of the write that failed. stopAfter: the bytes that may still be
// written before a simulated failure (negative: no limit); lowered by what is written.
int writeAllAt(int fd, const std::uint8_t* data, std::uint64_t length, std::uint64_t offset,
               std::int64_t& stopAfter) {
    std::uint64_t done = 0;
    while (done < length) {
        std::uint64_t chunk = length - done;
        if (stopAfter >= 0) {
            if (stopAfter == 0) {
                return -1;
            }
            chunk = std::min<std::uint64_t>(chunk, std::uint64_t(stopAfter));
        }
        const ssize_t n = ::pwrite(fd, data + done, chunk, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return EIO; // no progress: never for a regular file that is in order
        }
        done += std::uint64_t(n);
        if (stopAfter >= 0) {
            stopAfter -= n;
        }
    }
    return 0;
}

// Writes the ranges (their bytes at sources[i]) into the file, cuts or extends it to the
// new size, gives back the permission bits a write took (set-ID bits, dropped by a write
// of anyone but root; the system lets only the owner set them) and syncs it. The same for
// a save and for finishing one from its journal, so doing it twice does no harm.
QString applyRanges(int fd, const Record& record, const std::vector<const std::uint8_t*>& sources,
                    std::int64_t stopAfter) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return osError(errno);
    }
    // Longer first, so that while the save runs the file has its old size or its new one.
    if (std::uint64_t(st.st_size) < record.newSize && ::ftruncate(fd, off_t(record.newSize)) != 0) {
        return osError(errno);
    }
    for (std::size_t i = 0; i < record.ranges.size(); ++i) {
        const ByteRange& r = record.ranges[i];
        if (const int err = writeAllAt(fd, sources[i], r.length, r.offset, stopAfter)) {
            return err < 0 ? simulated("Input/output error") : osError(err);
        }
    }
    if (std::uint64_t(st.st_size) > record.newSize && ::ftruncate(fd, off_t(record.newSize)) != 0) {
        return osError(errno);
    }
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_mode & 0777) == (record.mode & 0777) &&
        (now.st_mode & 07777) != record.mode && ::fchmod(fd, record.mode) != 0) {
        // not the owner: the bits stay as the system left them
    }
    // The bytes and the size (what reading the file needs), not the times.
    if (::fdatasync(fd) != 0) {
        return osError(errno);
    }
    return {};
}

void syncFolder(const JournalFolder& folder) {
    ::fsync(folder.fd()); // not every file system can sync a folder: of no consequence
}

// Not synced: a journal that comes back after a crash finds its file holding its bytes
// already, and goes without a word.
void dropJournal(const JournalFolder& folder, const QByteArray& name) {
    ::unlinkat(folder.fd(), name.constData(), 0);
}

// Writes the journal under a name of its own and renames it into place, so that a journal
// of an earlier failed save of this file stays whole until this one is complete.
QString writeJournal(const JournalFolder& folder, const QByteArray& name, const QByteArray& data,
                     const InPlaceFaults& faults) {
    const journal::SpaceOf space = journal::spaceOf(folder.fd());
    const std::uint64_t needed = std::uint64_t(data.size()) + space.blockSize;
    if (space.free && *space.free < needed) {
        return QStringLiteral("%1 (it needs %2 bytes in \"%3\", %4 are free)")
            .arg(osError(ENOSPC), journal::groupedNumber(needed),
                 readablePath(decodePath(folder.path())), journal::groupedNumber(*space.free));
    }
    const QByteArray part = name + ".part";
    ::unlinkat(folder.fd(), part.constData(), 0);
    Fd out;
    do {
        out.fd = ::openat(folder.fd(), part.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (out.fd < 0 && errno == EINTR);
    if (out.fd < 0) {
        return osError(errno);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    std::int64_t stopAfter = faults.failJournalWrite ? data.size() / 2 : -1;
    QString error;
    if (const int err = writeAllAt(out.fd, bytes, std::uint64_t(data.size()), 0, stopAfter)) {
        error = err < 0 ? simulated("could not write the journal") : osError(err);
    } else if (faults.failJournalFlush) {
        error = simulated("could not flush the journal to disk");
    } else {
        // 0, or the errno of the first of the last steps that fails.
        int err = ::fdatasync(out.fd) == 0 ? 0 : errno;
        if (err == 0) {
            err = out.close();
        }
        if (err == 0 &&
            ::renameat(folder.fd(), part.constData(), folder.fd(), name.constData()) != 0) {
            err = errno;
        }
        if (err != 0) {
            error = osError(err);
        }
    }
    if (!error.isEmpty()) {
        ::unlinkat(folder.fd(), part.constData(), 0);
        return error;
    }
    syncFolder(folder);
    return {};
}

} // namespace

JournaledWrite writeJournaled(int fd, const struct stat& opened, const FileBytes& bytes,
                              const InPlaceFaults& faults) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return failed(osError(errno));
    }
    Record record;
    record.device = std::uint64_t(st.st_dev);
    record.inode = std::uint64_t(st.st_ino);
    record.oldSize = std::uint64_t(st.st_size);
    record.newSize = bytes.size();
    record.mode = std::uint32_t(opened.st_mode & 07777);
    std::tie(record.bornSeconds, record.bornNanoseconds) = bornOf(fd);
    // Only what differs from the file as it is now; all of it when that cannot be read.
    if (const std::optional<FileBytes> present = presentBytes(fd, st)) {
        record.ranges =
            journal::changedRanges(present->data(), present->size(), bytes.data(), bytes.size());
    } else if (!bytes.empty()) {
        record.ranges = {{0, bytes.size()}};
    }
    if (record.ranges.empty() && record.oldSize == record.newSize) {
        // The file holds these bytes already; a journal of an earlier save of it that
        // failed is done with.
        if (const JournalFolder folder = JournalFolder::open(false); folder.isOpen()) {
            dropJournal(folder, journalName(st));
        }
        return succeeded();
    }
    record.untouchedHash = journal::hashOutside(
        bytes.data(), std::size_t(std::min(record.oldSize, record.newSize)), record.ranges);

    // Room for every byte first: on a file system that copies on write an overwrite needs
    // new blocks, which reserving space for the file does not provide.
    const journal::SpaceOf space = journal::spaceOf(fd);
    const std::uint64_t needed =
        journal::spaceNeeded(record.ranges, record.oldSize, record.newSize, space);
    if (space.free && *space.free < needed) {
        return failed(QStringLiteral("%1 (writing the file in place needs %2 bytes, %3 are free)")
                          .arg(osError(ENOSPC), journal::groupedNumber(needed),
                               journal::groupedNumber(*space.free)));
    }
#ifdef FALLOC_FL_KEEP_SIZE
    // The blocks the ranges need (holes in a sparse file, the file's growth) are reserved,
    // so that elsewhere too a full disk is found before an old byte is overwritten.
    for (const ByteRange& r : record.ranges) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, off_t(r.offset), off_t(r.length)) != 0 &&
            (errno == ENOSPC || errno == EDQUOT)) {
            return failed(osError(errno));
        }
    }
#endif

    const JournalFolder folder = JournalFolder::open(true);
    if (!folder.isOpen()) {
        return journalFailed(folder.error());
    }
    const QByteArray name = journalName(st);
    if (const QString err =
            writeJournal(folder, name, journal::encode(record, bytes.data()), faults);
        !err.isEmpty()) {
        return journalFailed(err);
    }

    std::vector<const std::uint8_t*> sources;
    sources.reserve(record.ranges.size());
    for (const ByteRange& r : record.ranges) {
        sources.push_back(bytes.data() + r.offset);
    }
    if (const QString err = applyRanges(fd, record, sources, faults.failFileWriteAfter);
        !err.isEmpty()) {
        // The journal stays: loading the file finishes this save.
        JournaledWrite w =
            failed(err + QStringLiteral("; the file is partly written, and the save will be "
                                        "finished when the file is opened again"));
        w.touched = true;
        return w;
    }
    dropJournal(folder, name);
    return succeeded();
}

Recovery finishInterruptedSave(int fd) {
    const JournalFolder folder = JournalFolder::open(false);
    if (!folder.isOpen()) {
        return {}; // none, or one that is not to be trusted: nothing in it is used
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    const QByteArray name = journalName(st);
    ::unlinkat(folder.fd(), (name + ".part").constData(), 0); // never complete: no save began

    QByteArray data;
    {
        Fd in;
        do {
            in.fd = ::openat(folder.fd(), name.constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        } while (in.fd < 0 && errno == EINTR);
        if (in.fd < 0) {
            return {};
        }
        struct stat js {};
        // A journal is the user's own file with one name, no larger than a save can make.
        constexpr std::int64_t kLargest = 2 * kMaxFileSize + std::int64_t{16} * 1024 * 1024;
        if (::fstat(in.fd, &js) != 0 || !S_ISREG(js.st_mode) || js.st_uid != ::geteuid() ||
            js.st_nlink != 1 || js.st_size > kLargest) {
            dropJournal(folder, name);
            return {};
        }
        data.resize(qsizetype(js.st_size));
        std::size_t count = std::size_t(data.size());
        if (readAll(in.fd, reinterpret_cast<std::uint8_t*>(data.data()), count) != 0) {
            return {}; // unreadable now: left for a later load
        }
        data.resize(qsizetype(count));
    }
    const std::optional<journal::Decoded> decoded = journal::decode(data);
    if (!decoded) {
        dropJournal(folder, name); // cut short or damaged: the file was never touched
        return {};
    }
    const Record& record = decoded->record;
    const auto size = std::uint64_t(st.st_size);
    if (record.device != std::uint64_t(st.st_dev) || record.inode != std::uint64_t(st.st_ino) ||
        (size != record.oldSize && size != record.newSize) ||
        bornOf(fd) != std::pair{record.bornSeconds, record.bornNanoseconds}) {
        dropJournal(folder, name); // another file, or this one changed since
        return {};
    }
    // The file's bytes that the save leaves alone must be as they were when it began.
    FileBytes present(std::size_t(std::min(size, record.newSize)));
    std::size_t count = present.size();
    if (readAll(fd, present.data(), count) != 0 || count != present.size()) {
        return {};
    }
    const auto common = std::size_t(std::min(record.oldSize, record.newSize));
    if (journal::hashOutside(present.data(), common, record.ranges) != record.untouchedHash) {
        dropJournal(folder, name);
        return {};
    }
    bool whole = size == record.newSize;
    for (std::size_t i = 0; whole && i < record.ranges.size(); ++i) {
        const ByteRange& r = record.ranges[i];
        whole = std::memcmp(present.data() + r.offset, decoded->dataOf(i), r.length) == 0;
    }
    if (whole && ::fsync(fd) == 0) {
        dropJournal(folder, name); // it was done but for dropping its journal
        return {};
    }

    const auto cannot = [](const QString& why) {
        return Recovery{false, false,
                        QStringLiteral("its last save was interrupted and cannot be finished "
                                       "now: ") +
                            why};
    };
    Fd writer(reopen(fd, O_WRONLY, st));
    if (writer.fd < 0) {
        return cannot(osError(errno));
    }
    std::vector<const std::uint8_t*> sources;
    sources.reserve(record.ranges.size());
    for (std::size_t i = 0; i < record.ranges.size(); ++i) {
        sources.push_back(decoded->dataOf(i));
    }
    if (const QString err = applyRanges(writer.fd, record, sources, -1); !err.isEmpty()) {
        return cannot(err);
    }
    if (const int err = writer.close()) {
        return cannot(osError(err));
    }
    dropJournal(folder, name);
    return Recovery{true, true, {}};
}

} // namespace bl
#endif
