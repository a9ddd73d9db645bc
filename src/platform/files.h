// SPDX-License-Identifier: MIT
#pragma once
// Whole-file input and output of raw bytes, and what the guard against other programs'
// changes asks of the files.
#include "file_bytes.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace bl {

// Which file a name leads to and which state of it: the device and inode of the file that
// holds the bytes (symbolic links followed, as the kernel follows them), its size and its
// modification time to the nanosecond. Another program's write in place changes the time
// (and often the size), a replacement by rename the inode, a touch the time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file as this program last read or wrote it: the guard compares what is there now with
// it. The hash (content_hash.h) sees a rewrite that kept the size and put the old time
// back, which the identity cannot; it is unknown after a write in place that failed part
// way. A name that was a symbolic link keeps the path of the file it led to.
struct FileState {
    FileIdentity identity;
    std::optional<std::uint64_t> hash;
    QString linkTarget; // empty: the name was no link
};

struct ReadResult {
    bool ok = false;
    FileBytes bytes;
    QString error;   // why it failed, for the user
    FileState state; // when ok: the file read, its identity from before the read
    // An interrupted save of the file was finished before it was read: the bytes are that
    // save's.
    bool finishedSave = false;
};

// What is by a name now, against the state kept of it.
struct DiskCheck {
    enum class Kind {
        Same,        // the file as kept
        Changed,     // another state of it, or something else by that name (a folder, say)
        Gone,        // nothing by that name
        LinkChanged, // a link where a file was, or a link that leads elsewhere now
        CannotLook,  // the system did not say (a folder that may not be searched, say)
    };
    Kind kind = Kind::Gone;
    FileState now;  // Same, Changed: what is there (its hash unknown when it cannot be read)
    QString detail; // LinkChanged: where the link leads; CannotLook: why
};

// What a save may write over: whatever is there (Save As, after its own question), no file
// at all (one that was gone when the guard looked), or the very file the guard checked.
struct SaveOver {
    enum class Kind { Anything, Nothing, File };
    Kind kind = Kind::Anything;
    FileState file; // for File
};

struct SaveResult {
    enum class Kind {
        Written,             // the file holds the bytes
        Failed,              // detail says why; the file is as it was unless touched
        LinkChanged,         // nothing written: detail is where the link leads now
        ChangedSinceChecked, // nothing written: the file is not the one the guard checked
    };
    Kind kind = Kind::Failed;
    QString detail;
    FileState state;      // Written, or Failed and touched: the file now, by its descriptor
    bool touched = false; // Failed: a write into the file itself stopped part way
    bool inPlace = false; // Written: into the file itself, not as a new copy
};

struct WriteResult {
    bool ok = false;
    QString error;
};

// What a name leads to, symbolic links followed.
enum class FileKind {
    None,    // nothing by that name (or the empty name)
    Regular, // a regular file
    Folder,
    Other, // a FIFO, a device or a socket: a name to open, but no file to load
};

// Whether the user may make files in a folder. Root may write in every folder, so for
// root the answer tells nothing about whether files belong there (AsRoot).
enum class FolderWrite { No, Yes, AsRoot };

// Paths are the system's names; the Qt implementation carries bytes that are not UTF-8 as
// lone surrogates (qt_paths.h), so every name the system accepts works here.
class Files {
public:
    virtual ~Files() = default;
    // True for an existing regular file (read-only and hidden included); false for
    // folders, devices, an empty path or a name that matches nothing.
    virtual bool exists(const QString& path) = 0;
    // Reads the whole file. Refuses non-regular files, size 0 and sizes over
    // kMaxFileSize, and any read error, with a reason. A save in place of this file that
    // was cut short is finished first (finishedSave), or the read fails when it cannot be.
    virtual ReadResult readWhole(const QString& path) = 0;
    // Makes the file's content exactly these bytes. The name is opened as the kernel opens
    // it (its rules for links apply) and every later step works on what was opened. Only
    // a file the user may write is written. The file is replaced by a complete new copy
    // (all or nothing: a crash leaves the old content or the new), made in the folder in
    // which that very file lies, when the copy can be shown to have everything the file
    // had; after a refusal of the folder or of an attribute, and when the disk is too full
    // for a copy, the bytes go into the file itself, which keeps everything it had, after
    // a journal that lets the next readWhole finish such a save cut short part way. Any
    // other failure leaves the file as it was, with the system's reason.
    virtual SaveResult save(const QString& path, const FileBytes& bytes, const SaveOver& over) = 0;
    // Compares what the name leads to now with the state kept.
    virtual DiskCheck check(const QString& path, const FileState& kept) = 0;
    virtual FileKind kindOf(const QString& path) = 0;
    // No for anything that is not a folder (links followed) and for a folder the user may
    // not add files to.
    virtual FolderWrite mayWriteIn(const QString& folder) = 0;

    // A save over whatever is there, as ok or the reason.
    WriteResult writeWhole(const QString& path, const FileBytes& bytes) {
        const SaveResult r = save(path, bytes, SaveOver{});
        if (r.kind == SaveResult::Kind::Written) {
            return {true, {}};
        }
        return {false, r.detail};
    }
};

} // namespace bl
