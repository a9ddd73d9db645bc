#include "qt_file_attributes.h"

#ifdef Q_OS_LINUX
#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace bl {
namespace {

// The names of the file's extended attributes, sorted. A file system without them has none.
bool attributeNames(int fd, std::vector<QByteArray>& names) {
    names.clear();
    QByteArray buf;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP;
        }
        if (size == 0) {
            return true;
        }
        buf.resize(size);
        const ssize_t got = ::flistxattr(fd, buf.data(), buf.size());
        if (got >= 0) {
            buf.resize(got);
            break;
        }
        if (errno != ERANGE) { // ERANGE: the list grew meanwhile
            return false;
        }
    }
    for (const QByteArray& name : buf.split('\0')) {
        if (!name.isEmpty()) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return true;
}

enum class Value { Present, Absent, Unreadable };

Value attributeValue(int fd, const QByteArray& name, QByteArray& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0) {
            return errno == ENODATA ? Value::Absent : Value::Unreadable;
        }
        value.resize(size);
        const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), value.size());
        if (got >= 0) {
            value.resize(got);
            return Value::Present;
        }
        if (errno != ERANGE) {
            return errno == ENODATA ? Value::Absent : Value::Unreadable;
        }
    }
}

// Makes to's extended attributes those of from: attributes to got of its own (a default ACL
// of the folder, say) are removed, and only values that differ are set.
bool copyExtendedAttributes(int from, int to) {
    std::vector<QByteArray> wanted;
    std::vector<QByteArray> present;
    if (!attributeNames(from, wanted) || !attributeNames(to, present)) {
        return false;
    }
    for (const QByteArray& name : present) {
        if (!std::binary_search(wanted.begin(), wanted.end(), name) &&
            ::fremovexattr(to, name.constData()) != 0 && errno != ENODATA) {
            return false;
        }
    }
    for (const QByteArray& name : wanted) {
        QByteArray value;
        QByteArray current;
        const Value v = attributeValue(from, name, value);
        if (v == Value::Absent) {
            continue; // removed meanwhile
        }
        if (v == Value::Unreadable) {
            return false;
        }
        if (attributeValue(to, name, current) == Value::Present && current == value) {
            continue;
        }
        if (::fsetxattr(to, name.constData(), value.constData(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

bool sameExtendedAttributes(int a, int b) {
    std::vector<QByteArray> namesA;
    std::vector<QByteArray> namesB;
    if (!attributeNames(a, namesA) || !attributeNames(b, namesB) || namesA != namesB) {
        return false;
    }
    for (const QByteArray& name : namesA) {
        QByteArray va;
        QByteArray vb;
        if (attributeValue(a, name, va) != Value::Present ||
            attributeValue(b, name, vb) != Value::Present || va != vb) {
            return false;
        }
    }
    return true;
}

bool sameOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

} // namespace

bool keepAttributes(int from, const struct stat& old, int to) {
    struct stat now {};
    if (::fstat(to, &now) != 0) {
        return false;
    }
    // The owner goes first: changing it clears the set-ID bits and file capabilities, which
    // the steps below then put back.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(to, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    if (!copyExtendedAttributes(from, to)) {
        return false;
    }
    // After the ACL: with one, the group bits are its mask, which this sets as it was.
    if (::fchmod(to, old.st_mode & 07777) != 0) {
        return false;
    }
    // Read back: a set-group-ID bit can be dropped without an error, for one.
    return sameOwnerAndMode(to, old) && sameExtendedAttributes(from, to);
}

} // namespace bl
#endif
