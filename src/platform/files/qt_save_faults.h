// SPDX-License-Identifier: MIT
#pragma once
// Points of a save that tests can make fail on purpose, to show that a failed save
// reports a reason and leaves the old file as it was.

namespace bl {

struct SaveFaults {
    bool failOpen = false;       // the file (or, for a new file, its copy) cannot be opened
    bool failWrite = false;      // a write stops part of the way through
    bool failFlush = false;      // the written bytes cannot be synced to the disk
    bool failCommit = false;     // the finished copy cannot replace the file
    bool refuseRename = false;   // the folder refuses the replacement (as a sticky folder
                                 // does for someone else's file): the save goes in place
    bool noUnnamedFiles = false; // as on a file system without unnamed temporary files:
                                 // the copy has its temporary name from the start
};

} // namespace bl
