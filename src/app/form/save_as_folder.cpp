// SPDX-License-Identifier: MIT
#include "save_as_folder.h"

#include <QFileInfo>

namespace bl {

// Tries the candidates in order: the first test demands Yes, the second only rules out No, so any
// other answer passes for the edited file's folder alone.
QString saveAsFolder(Files& files, const QString& programFolder, const QString& editedFile,
                     const QString& homeFolder) {
    if (files.mayWriteIn(programFolder) == FolderWrite::Yes) {
        return programFolder;
    }
    if (!editedFile.isEmpty()) {
        QString folder = QFileInfo(editedFile).absolutePath();
        if (files.mayWriteIn(folder) != FolderWrite::No) {
            return folder;
        }
    }
    return homeFolder;
}

} // namespace bl
