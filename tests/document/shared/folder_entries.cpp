// SPDX-License-Identifier: MIT
#include "folder_entries.h"

#include <algorithm>
#include <dirent.h>

namespace bl::test {

// Collects names in one pass over the directory stream, then closes it before sorting.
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
    // readdir promises no order, so sorting is what lets two listings be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace bl::test
