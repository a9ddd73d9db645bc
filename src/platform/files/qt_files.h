// SPDX-License-Identifier: MIT
#pragma once
// Whole-file reading and careful whole-file saving on the local file system, and the
// guard's look at a file. Paths are
// the system's bytes, carried in QString as decodePath gives them (qt_paths.h).
#include "files.h"
#include "qt_save_faults.h"

namespace bl {

class QtFiles : public Files {
public:
    // Makes the next saves fail at the points tests choose.
    void setWriteFaults(const SaveFaults& faults) { faults_ = faults; }

    bool exists(const QString& path) override;
    ReadResult readWhole(const QString& path) override;
    SaveResult save(const QString& path, const FileBytes& bytes, const SaveOver& over) override;
    DiskCheck check(const QString& path, const FileState& kept) override;
    FileKind kindOf(const QString& path) override;
    FolderWrite mayWriteIn(const QString& folder) override;

private:
    SaveFaults faults_;
};

} // namespace bl
