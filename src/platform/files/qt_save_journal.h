// SPDX-License-Identifier: MIT
#pragma once
// Writing a file in place so that it never stays torn: before the first byte of the file
// changes, a journal in the user's cache folder holds the file's identity, the ranges to
// write and their new bytes; it is flushed, the ranges are written and flushed, and the
// journal goes. A save cut short (a kill, a crash, a failed write) is finished from its
// journal when the file is next loaded. Only the ranges that differ from the file's
// present bytes are written.
#include "files.h"

#include <QtGlobal>

#include <cstdint>
#include <sys/stat.h>

#ifdef Q_OS_LINUX
namespace bl {

// Points where tests make the write in place fail on purpose.
struct InPlaceFaults {
    bool failJournalWrite = false; // the journal's write stops part of the way through
    bool failJournalFlush = false; // the journal cannot be synced to the disk
    // The write into the file stops with an I/O error after this many bytes (when not
    // negative), as a failing disk would: the file is left torn, and its journal stays.
    std::int64_t failFileWriteAfter = -1;
};

// How a journaled write ended; touched: it failed after the file's first byte changed (the
// journal stays, and the next load finishes the save).
struct JournaledWrite : WriteResult {
    bool touched = false;
};

// Makes the file open as fd (for writing; opened: its status when it was opened) hold
// exactly bytes, in place, journaled. Fails before the file changes when the journal
// cannot be kept (with the reason) or when its file system has too little free space.
JournaledWrite writeJournaled(int fd, const struct stat& opened, const FileBytes& bytes,
                              const InPlaceFaults& faults = {});

struct Recovery {
    bool ok = true;        // false: a save is to be finished and cannot be now (error)
    bool finished = false; // an interrupted save of the file was finished
    QString error;
};

// Before the file open as fd (for reading) is loaded: finishes an interrupted save of it
// from a complete journal whose file is this one (same device, inode and a size the save
// had before or after it, the bytes it leaves alone unchanged). A journal cut short,
// damaged or stale is dropped. A save that cannot be finished now keeps its journal.
Recovery finishInterruptedSave(int fd);

} // namespace bl
#endif
