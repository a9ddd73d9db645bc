// SPDX-License-Identifier: MIT
#pragma once
// Whole-file reading and careful whole-file saving on the local file system, and the
// guard's look at a file. Paths are
// the system's bytes, carried in QString as decodePath gives them (qt_paths.h).
#include "files.h"

namespace bl {

class QtFiles : public Files {
public:
    // Points of writeWhole that tests can make fail on purpose, to show that a failed
    // save reports a reason and leaves the old file as it was.
    struct WriteFaults {
        bool failOpen = false;       // the file (or, for a new file, its copy) cannot be opened
        bool failWrite = false;      // a write stops part of the way through
        bool failFlush = false;      // the written bytes cannot be synced to the disk
        bool failCommit = false;     // the finished copy cannot replace the file
        bool refuseRename = false;   // the folder refuses the replacement (as a sticky folder
                                     // does for someone else's file): the save goes in place
        bool noUnnamedFiles = false; // as on a file system without unnamed temporary files:
                                     // the copy has its temporary name from the start
    };

    void setWriteFaults(const WriteFaults& faults) { faults_ = faults; }

    bool exists(const QString& path) override;
    ReadResult readWhole(const QString& path) override;
    SaveResult save(const QString& path, const FileBytes& bytes, const SaveOver& over) override;
    DiskCheck check(const QString& path, const FileState& kept) override;
    FileKind kindOf(const QString& path) override;
    FolderWrite mayWriteIn(const QString& folder) override;

private:
    WriteFaults faults_;
};

} // namespace bl
