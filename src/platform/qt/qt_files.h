#pragma once
// Whole-file reading and safe whole-file replacing on the local file system.
#include "files.h"

namespace bl {

class QtFiles : public Files {
public:
    // Points of writeWhole that tests can make fail on purpose, to show that a failed
    // save reports a reason and leaves the old file as it was.
    struct WriteFaults {
        bool failOpen = false;   // the file (or its temporary copy) cannot be opened
        bool failWrite = false;  // a write stops part of the way through
        bool failFlush = false;  // the buffered bytes cannot be handed to the system
        bool failCommit = false; // the finished copy cannot replace the file
    };

    void setWriteFaults(const WriteFaults& faults) { faults_ = faults; }

    bool exists(const QString& path) override;
    ReadResult readWhole(const QString& path) override;
    WriteResult writeWhole(const QString& path, const FileBytes& bytes) override;

private:
    WriteFaults faults_;
};

} // namespace bl
