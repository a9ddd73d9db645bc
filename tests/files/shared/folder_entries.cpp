// SPDX-License-Identifier: MIT
#include "folder_entries.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace bl::test {

// Lists a folder and reads a whole file through the C library's calls on byte names, so that names
// that are not UTF-8 come through unchanged.
QByteArrayList entriesOf(const QByteArray& dir) {
    QByteArrayList names;
    if (DIR* d = ::opendir(dir.constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray n(e->d_name);
            if (n != "." && n != "..") {
                names << n;
            }
        }
        ::closedir(d);
    }
    // readdir promises no order; sorting lets a test compare the list with one it spells out.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<QByteArray> contentOf(const QByteArray& name) {
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    QByteArray all;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        all.append(buf, n);
    }
    ::close(fd);
    return all;
}

} // namespace bl::test
