#pragma once
// Whole-file input and output of raw bytes.
#include "file_bytes.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace bl {

struct ReadResult {
    bool ok = false;
    FileBytes bytes;
    QString error; // why it failed, for the user
    // An interrupted save of the file was finished before it was read: the bytes are that
    // save's.
    bool finishedSave = false;
};

struct WriteResult {
    bool ok = false;
    QString error;
};

// Which file a name leads to and which state of it: the device and inode of the file that
// holds the bytes (symbolic links followed, as saving follows them), its size and its
// modification time to the nanosecond. Another program's write in place changes the time
// (and often the size), a replacement by rename the inode, a touch the time. A write in
// place of the same size within one tick of the file system's clock can go unseen.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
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
    // Makes the file's content exactly these bytes, following a symbolic link to its
    // target; only a file the user may write is written. The file is replaced by a complete
    // new copy (all or nothing: a crash leaves the old content or the new) when the copy can
    // have everything the file had: owner, group, permission bits, ACLs and extended
    // attributes. Otherwise (someone else's file, a folder that may not be written or that
    // refuses the replacement, several hard links) the bytes are written into the file
    // itself, which keeps all of that; a journal lets the next readWhole finish such a save
    // cut short part way. A new file is made the replacing way.
    // Failures give the system's reason ("Permission denied"); a failed replacement
    // leaves the file as it was and no copy behind.
    virtual WriteResult writeWhole(const QString& path, const FileBytes& bytes) = 0;
    // The identity of whatever the name leads to now (a folder or another kind of file
    // too); nothing when there is nothing to be found by that name.
    virtual std::optional<FileIdentity> identity(const QString& path) = 0;
    virtual FileKind kindOf(const QString& path) = 0;
    // No for anything that is not a folder (links followed) and for a folder the user may
    // not add files to.
    virtual FolderWrite mayWriteIn(const QString& folder) = 0;
};

} // namespace bl
