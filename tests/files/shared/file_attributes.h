// SPDX-License-Identifier: MIT
#pragma once
// Extended attributes and POSIX ACLs of files under test, by the system's own calls.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <map>
#include <sys/xattr.h>

namespace bl::test {

// ACL entry tags and the id of the entries that have none.
constexpr unsigned kAclUserObj = 0x01, kAclUser = 0x02, kAclGroupObj = 0x04, kAclGroup = 0x08,
                   kAclMask = 0x10, kAclOther = 0x20, kAclNoId = 0xFFFFFFFF;

// A POSIX ACL as Linux stores it in system.posix_acl_access or _default: version 2, then
// (tag, permission bits, id) per entry, little-endian, in tag order.
inline QByteArray aclValue(std::initializer_list<std::array<unsigned, 3>> entries) {
    QByteArray v;
    const auto put = [&v](unsigned value, int size) {
        for (int k = 0; k < size; ++k) {
            v.append(char((value >> (8 * k)) & 0xFF));
        }
    };
    put(2, 4);
    for (const auto& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
    }
    return v;
}

inline bool setAttribute(const QByteArray& file, const char* name, const QByteArray& value) {
    return ::setxattr(file.constData(), name, value.constData(), value.size(), 0) == 0;
}

// Every extended attribute of the file (ACLs included), by name.
inline std::map<QByteArray, QByteArray> attributesOf(const QByteArray& file) {
    std::map<QByteArray, QByteArray> out;
    char list[4096];
    const ssize_t n = ::listxattr(file.constData(), list, sizeof list);
    for (const QByteArray& key : QByteArray(list, n > 0 ? n : 0).split('\0')) {
        if (key.isEmpty()) {
            continue;
        }
        char value[4096];
        const ssize_t m = ::getxattr(file.constData(), key.constData(), value, sizeof value);
        out[key] = QByteArray(value, m > 0 ? m : 0);
    }
    return out;
}

// The same as text, for comparisons that show what differs.
inline QString describeAttributes(const std::map<QByteArray, QByteArray>& attrs) {
    QStringList pairs;
    for (const auto& [k, v] : attrs) {
        pairs << QString::fromLatin1(k) + '=' + QString::fromLatin1(v.toHex());
    }
    return pairs.join(QStringLiteral(", "));
}

} // namespace bl::test
