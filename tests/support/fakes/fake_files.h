#pragma once
// Files held in memory. Held to QtFiles by tests/document/test_files_contract.cpp: the same
// situations give the same answers and the same reasons.
#include "files.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace bl::fakes {

class FakeFiles : public Files {
public:
    struct Write {
        QString path;
        FileBytes bytes;
    };

    bool exists(const QString& path) override;
    ReadResult readWhole(const QString& path) override;
    // Fails while failWrites is set; a write that succeeds is kept in writes.
    WriteResult writeWhole(const QString& path, const FileBytes& bytes) override;
    // As on disk: the inode stays until the file is replaced or deleted; every write, and
    // a touch, moves the time on. A test that sets content directly changes the identity
    // as a write would (the time follows the content), unless the bytes stay the same.
    std::optional<FileIdentity> identity(const QString& path) override;
    // A folder is one listed in folders, or one that holds a file, a special file or a
    // folder of the lists, as on disk.
    FileKind kindOf(const QString& path) override;
    // Folders may be written unless listed in readOnlyFolders; root writes in them all.
    FolderWrite mayWriteIn(const QString& folder) override;

    // Another program at work on a file, unseen by the writes list: it writes new bytes
    // into the file itself (same inode), writes a new file and renames it over this one
    // (a new inode), sets only its time (touch), or deletes it.
    void otherWritesInPlace(const QString& path, const FileBytes& bytes);
    void otherReplaces(const QString& path, const FileBytes& bytes);
    void otherTouches(const QString& path);
    void otherDeletes(const QString& path);

    std::map<QString, FileBytes> content;
    // Files known only by their size, for sizes too large to keep in memory.
    std::map<QString, std::int64_t> sizeOnly;
    std::set<QString> folders;
    std::set<QString> readOnlyFolders; // folders the user may not add files to
    std::set<QString> specials;        // FIFOs, devices, sockets
    bool root = false;                 // the user is root
    std::set<QString> unreadable;      // files the user may not read
    std::set<QString> unwritable;      // files the user may not write
    bool failWrites = false;           // as on a full disk
    // Saves in place that were cut short, with the bytes their journals hold: reading the
    // file finishes the save first (the same inode, a new time), or fails when the file
    // may not be written.
    std::map<QString, FileBytes> interruptedSaves;
    std::vector<Write> writes;
    // Runs when a read has taken the bytes, before it returns: another program writing
    // the file right then.
    std::function<void(const QString&)> afterRead;

private:
    // The inode of a name and the tick of its last write; made when first asked for.
    struct Stamp {
        std::uint64_t inode = 0;
        std::int64_t tick = 0;
    };
    Stamp& stampOf(const QString& path);
    void replaced(const QString& path);

    std::map<QString, Stamp> stamps_;
    std::uint64_t nextInode_ = 1;
    std::int64_t clock_ = 1;
};

} // namespace bl::fakes
