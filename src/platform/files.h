#pragma once
// Whole-file input and output of raw bytes.
#include "file_bytes.h"

#include <QString>

namespace bl {

struct ReadResult {
    bool ok = false;
    FileBytes bytes;
    QString error; // why it failed, for the user
};

struct WriteResult {
    bool ok = false;
    QString error;
};

class Files {
public:
    virtual ~Files() = default;
    // True for an existing regular file (read-only and hidden included); false for
    // folders, devices, an empty path or a name that matches nothing.
    virtual bool exists(const QString& path) = 0;
    // Reads the whole file. Refuses non-regular files, size 0 and sizes over
    // kMaxFileSize, and any read error, with a reason.
    virtual ReadResult readWhole(const QString& path) = 0;
    // Replaces the file's content with exactly these bytes through a new file that is
    // swapped in, so that a crash at any moment leaves the old content or the new one.
    // Keeps permission bits and follows a symbolic link to its target. A file with
    // several hard links is written in place instead, so that every name sees the new
    // bytes; that path cannot promise all-or-nothing.
    virtual WriteResult writeWhole(const QString& path, const FileBytes& bytes) = 0;
};

} // namespace bl
