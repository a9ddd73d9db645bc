// SPDX-License-Identifier: MIT
#include "qt_save_journal_folder.h"

#include "qt_paths.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace bl::journal {
namespace {

// Finds the user's cache folder from the environment, opens it, and opens or makes the journals'
// folder inside it relative to that descriptor. open() works downwards in a fixed order: the
// parent, mkdirat() for a save, a look at the entry, the open itself, then checks of owner and
// mode on what was opened. The result is a move-only object that either owns a descriptor or is
// closed, with an error text where there is something to tell the user.
constexpr char kFolderName[] = "byteloom";

QByteArray cacheHome() {
    QByteArray xdg = qgetenv("XDG_CACHE_HOME");
    if (xdg.startsWith('/')) {
        return xdg;
    }
    QByteArray home = qgetenv("HOME");
    if (!home.startsWith('/')) {
        // The effective user is looked up, the same one that open() compares the folder's owner
        // with.
        if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) {
            home = pw->pw_dir;
        }
    }
    return home.isEmpty() ? QByteArray() : home + "/.cache";
}

int openFolderRetrying(const char* name, int flags) {
    int fd;
    do {
        fd = ::open(name, flags | O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Makes every missing folder of the path, private to the user, as a cache's folders are.
void makeFolders(const QByteArray& path) {
    // The search starts at 1 to pass over the leading slash: /home/u/.cache makes /home, then
    // /home/u, and the call after the loop makes the whole path. Results are ignored because an
    // existing folder fails with EEXIST; the caller's second open reports a real failure.
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1)) {
        ::mkdir(path.left(slash).constData(), 0700);
    }
    ::mkdir(path.constData(), 0700);
}

QString quoted(const QByteArray& path) {
    return QStringLiteral("\"%1\"").arg(readablePath(decodePath(path)));
}

} // namespace

QByteArray journalFolderPath() {
    const QByteArray home = cacheHome();
    return home.isEmpty() ? QByteArray() : home + '/' + kFolderName;
}

// The source is left with -1, so just one of the two destructors closes the descriptor.
JournalFolder::JournalFolder(JournalFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

JournalFolder& JournalFolder::operator=(JournalFolder&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

JournalFolder::~JournalFolder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

JournalFolder JournalFolder::open(bool create) {
    JournalFolder folder;
    const QByteArray home = cacheHome();
    if (home.isEmpty()) {
        folder.error_ = QStringLiteral("there is no home folder for the save's journal");
        return folder;
    }
    folder.path_ = home + '/' + kFolderName;
    // The folders above may be links (a cache moved to another disk); the journals'
    // folder itself is looked at without following one.
    int parent = openFolderRetrying(home.constData(), 0);
    if (parent < 0 && errno == ENOENT && create) {
        makeFolders(home);
        parent = openFolderRetrying(home.constData(), 0);
    }
    if (parent < 0) {
        // A load that finds no cache folder returns with error_ empty; for a save, ENOENT here
        // means that makeFolders() did not succeed, which is an error.
        if (errno != ENOENT || create) {
            folder.error_ =
                QStringLiteral("the cache folder %1: %2").arg(quoted(home), qt_error_string(errno));
        }
        return folder;
    }
    if (create && ::mkdirat(parent, kFolderName, 0700) != 0 && errno != EEXIST) {
        folder.error_ = QStringLiteral("the journal folder %1 cannot be made: %2")
                            .arg(quoted(folder.path_), qt_error_string(errno));
        ::close(parent);
        return folder;
    }
    struct stat st {};
    const bool found = ::fstatat(parent, kFolderName, &st, AT_SYMLINK_NOFOLLOW) == 0;
    // Kept at once, as openat() and close() below may overwrite errno; it has a meaning only when
    // found is false.
    const int err = errno;
    int fd = -1;
    if (found && S_ISDIR(st.st_mode)) {
        do {
            // O_NOFOLLOW makes the open fail if a link took the folder's place after fstatat().
            fd = ::openat(parent, kFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    }
    const int openErr = errno;
    ::close(parent);
    const QString where = quoted(folder.path_);
    if (!found) {
        if (err != ENOENT || create) {
            folder.error_ =
                QStringLiteral("the journal folder %1: %2").arg(where, qt_error_string(err));
        }
        return folder;
    }
    if (S_ISLNK(st.st_mode)) {
        folder.error_ = QStringLiteral("the journal folder %1 is a symbolic link").arg(where);
        return folder;
    }
    if (!S_ISDIR(st.st_mode)) {
        folder.error_ = QStringLiteral("the journal folder %1 is not a folder").arg(where);
        return folder;
    }
    if (fd < 0) {
        folder.error_ =
            QStringLiteral("the journal folder %1: %2").arg(where, qt_error_string(openErr));
        return folder;
    }
    // What was opened is what counts: the checks above only chose the message.
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        folder.error_ = QStringLiteral("the journal folder %1 is not a folder").arg(where);
        ::close(fd);
        return folder;
    }
    if (st.st_uid != ::geteuid()) {
        folder.error_ = QStringLiteral("the journal folder %1 belongs to another user").arg(where);
        ::close(fd);
        return folder;
    }
    // Write access is refused, not taken away, since others may already have put a file here. Mode
    // 0775 stops here, while 0755 goes on and becomes 0700 below.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        folder.error_ =
            QStringLiteral("the journal folder %1 may be written by other users").arg(where);
        ::close(fd);
        return folder;
    }
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        folder.error_ = QStringLiteral("the journal folder %1 may be read by other users: %2")
                            .arg(where, qt_error_string(errno));
        ::close(fd);
        return folder;
    }
    // Handed over only after the last check: until here fd_ is -1, so the destructor closes
    // nothing and each failing branch closes fd itself.
    folder.fd_ = fd;
    return folder;
}

} // namespace bl::journal
