#pragma once
// Saving a whole file on Linux: the file is replaced by a complete new copy when the copy
// can have everything the file had, and written in place otherwise.
#include "qt_files.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef Q_OS_LINUX
namespace bl {

// name: the file's name as the system's bytes.
WriteResult saveOnLinux(const QByteArray& name, const FileBytes& bytes,
                        const QtFiles::WriteFaults& faults);

} // namespace bl
#endif
