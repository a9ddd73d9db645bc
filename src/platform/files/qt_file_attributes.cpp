// SPDX-License-Identifier: MIT
#include "qt_file_attributes.h"

#ifdef Q_OS_LINUX
#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace bl {
namespace {

using Outcome = Keeping::Outcome;

// The system's answer when something cannot be given or read at all, as opposed to a
// failure of the system (an I/O error, say).
bool isRefusal(int err) {
    return err == EPERM || err == EACCES || err == ENOTSUP || err == EOPNOTSUPP || err == EROFS;
}

Keeping refusedOrFailed(int err) {
    return {isRefusal(err) ? Outcome::Refused : Outcome::Failed, err};
}

constexpr Keeping kKept{Outcome::Kept, 0};
constexpr Keeping kRefused{Outcome::Refused, 0};

// The names of the file's extended attributes, sorted. A file system without them has none.
int attributeNames(int fd, std::vector<QByteArray>& names) {
    names.clear();
    QByteArray buf;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP ? 0 : errno;
        }
        if (size == 0) {
            return 0;
        }
        buf.resize(size);
        const ssize_t got = ::flistxattr(fd, buf.data(), buf.size());
        if (got >= 0) {
            buf.resize(got);
            break;
        }
        if (errno != ERANGE) { // ERANGE: the list grew meanwhile
            return errno;
        }
    }
    for (const QByteArray& name : buf.split('\0')) {
        if (!name.isEmpty()) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return 0;
}

// 0 with the value, ENODATA when there is none, or the errno of the failure.
int attributeValue(int fd, const QByteArray& name, QByteArray& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0) {
            return errno;
        }
        value.resize(size);
        const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), value.size());
        if (got >= 0) {
            value.resize(got);
            return 0;
        }
        if (errno != ERANGE) {
            return errno;
        }
    }
}

// Makes to's extended attributes those of from: attributes to got of its own (a default ACL
// of the folder, say) are removed, and only values that differ are set.
Keeping copyExtendedAttributes(int from, int to) {
    std::vector<QByteArray> wanted;
    std::vector<QByteArray> present;
    if (const int err = attributeNames(from, wanted)) {
        return refusedOrFailed(err);
    }
    if (const int err = attributeNames(to, present)) {
        return refusedOrFailed(err);
    }
    for (const QByteArray& name : present) {
        if (!std::binary_search(wanted.begin(), wanted.end(), name) &&
            ::fremovexattr(to, name.constData()) != 0 && errno != ENODATA) {
            return refusedOrFailed(errno);
        }
    }
    for (const QByteArray& name : wanted) {
        QByteArray value;
        QByteArray current;
        const int err = attributeValue(from, name, value);
        if (err == ENODATA) {
            continue; // removed meanwhile
        }
        if (err != 0) {
            return refusedOrFailed(err);
        }
        if (attributeValue(to, name, current) == 0 && current == value) {
            continue;
        }
        if (::fsetxattr(to, name.constData(), value.constData(), value.size(), 0) != 0) {
            return refusedOrFailed(errno);
        }
    }
    return kKept;
}

bool sameExtendedAttributes(int a, int b) {
    std::vector<QByteArray> namesA;
    std::vector<QByteArray> namesB;
    if (attributeNames(a, namesA) != 0 || attributeNames(b, namesB) != 0 || namesA != namesB) {
        return false;
    }
    for (const QByteArray& name : namesA) {
        QByteArray va;
        QByteArray vb;
        if (attributeValue(a, name, va) != 0 || attributeValue(b, name, vb) != 0 || va != vb) {
            return false;
        }
    }
    return true;
}

bool sameOwnerAndMode(int fd, const struct stat& old, mode_t mode) {
    struct stat now {};
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == mode;
}

// The flags a user sets (chattr) that a copy must carry too; the others are the file
// system's own bookkeeping (extents, inline data, encryption, verity, ...).
constexpr unsigned kUserFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL |
                                FS_IMMUTABLE_FL | FS_APPEND_FL | FS_NODUMP_FL | FS_NOATIME_FL |
                                FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_DIRSYNC_FL | FS_TOPDIR_FL |
                                FS_NOCOMP_FL | FS_NOCOW_FL | FS_PROJINHERIT_FL | FS_DAX_FL;

// 0 with the flags (none where the file system has no such flags), or the errno.
int inodeFlags(int fd, unsigned& flags) {
    int value = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &value) != 0) {
        flags = 0;
        return errno == ENOTTY || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EINVAL
                   ? 0
                   : errno;
    }
    flags = static_cast<unsigned>(value) & kUserFlags;
    return 0;
}

} // namespace

Keeping keepInodeFlags(int from, int to) {
    unsigned wanted = 0;
    if (const int err = inodeFlags(from, wanted)) {
        return refusedOrFailed(err);
    }
    unsigned present = 0;
    if (const int err = inodeFlags(to, present)) {
        return refusedOrFailed(err);
    }
    if (present == wanted) {
        return kKept;
    }
    int value = 0;
    if (::ioctl(to, FS_IOC_GETFLAGS, &value) != 0) {
        return kRefused; // the copy's file system has no flags to set
    }
    value = static_cast<int>((static_cast<unsigned>(value) & ~kUserFlags) | wanted);
    if (::ioctl(to, FS_IOC_SETFLAGS, &value) != 0) {
        return refusedOrFailed(errno == ENOTTY || errno == EINVAL ? ENOTSUP : errno);
    }
    // Read back: a file system may take the call and leave a flag off.
    if (inodeFlags(to, present) != 0 || present != wanted) {
        return kRefused;
    }
    return kKept;
}

Keeping keepAttributes(int from, const struct stat& old, int to, bool setIds) {
    struct stat now {};
    if (::fstat(to, &now) != 0) {
        return {Outcome::Failed, errno};
    }
    // The owner goes first: changing it clears the set-ID bits and file capabilities, which
    // the steps below then put back.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(to, old.st_uid, old.st_gid) != 0) {
        return refusedOrFailed(errno);
    }
    const Keeping copied = copyExtendedAttributes(from, to);
    if (copied.outcome != Outcome::Kept) {
        return copied;
    }
    // After the ACL: with one, the group bits are its mask, which this sets as it was.
    const mode_t mode = old.st_mode & (setIds ? 07777 : 01777);
    if (::fchmod(to, mode) != 0) {
        return refusedOrFailed(errno);
    }
    // Read back: a set-group-ID bit can be dropped without an error, for one.
    if (!sameOwnerAndMode(to, old, mode) || !sameExtendedAttributes(from, to)) {
        return kRefused;
    }
    return kKept;
}

} // namespace bl
#endif
