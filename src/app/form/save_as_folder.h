// SPDX-License-Identifier: MIT
#pragma once
// The folder the Save As dialog opens in.
#include "files.h"

#include <QString>

namespace bl {

// The program's folder while the user may write there (a copy of the program kept in a
// folder of the user's own); never for root, who may write in every folder, the system's
// programs' too. Otherwise the folder of the file being edited when the user, root
// included, may write there; otherwise the user's home folder.
QString saveAsFolder(Files& files, const QString& programFolder, const QString& editedFile,
                     const QString& homeFolder);

} // namespace bl
