// SPDX-License-Identifier: MIT
#pragma once
// Saving a whole file on Linux: the file is replaced by a complete new copy when the copy
// can be shown to have everything the file had, and written in place otherwise.
#include "files.h"
#include "qt_save_faults.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/stat.h>

namespace bl {

// name: the file's name as the system's bytes.
SaveResult saveOnLinux(const QByteArray& name, const FileBytes& bytes, const SaveOver& over,
                       const SaveFaults& faults);

FileIdentity identityOf(const struct stat& st);
// Where the open file lies, as the kernel knows it (/proc/self/fd); empty when it cannot say.
QByteArray openedPath(int fd);
// What the symbolic link by this name holds; empty when it is none or cannot be read.
QByteArray linkText(const QByteArray& name);

} // namespace bl
#endif
