// SPDX-License-Identifier: MIT
#pragma once
// Files held in memory. Held to QtFiles by tests/files/test_files_contract.cpp: the same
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
    // Fails while failWrites is set; a write that succeeds is kept in writes. Through a
    // link it writes the link's target, as the kernel opens it; a link that leads nowhere
    // or elsewhere than the state checked is not written through.
    SaveResult save(const QString& path, const FileBytes& bytes, const SaveOver& over) override;
    DiskCheck check(const QString& path, const FileState& kept) override;

    // As on disk: the inode stays until the file is replaced or deleted; every write, and
    // a touch, moves the time on. Nothing when nothing is there; links followed.
    std::optional<FileIdentity> identity(const QString& path);
    // A folder is one listed in folders, or one that holds a file, a special file or a
    // folder of the lists, as on disk.
    FileKind kindOf(const QString& path) override;
    // Folders may be written unless listed in readOnlyFolders; root writes in them all.
    FolderWrite mayWriteIn(const QString& folder) override;

    // Another program at work on a file, unseen by the writes list: it writes new bytes
    // into the file itself (same inode), writes a new file and renames it over this one
    // (a new inode), sets only its time (touch), deletes it, puts a symbolic link to
    // target in its place, or writes bytes of the same size into it and puts the old time
    // back (as cp -p, rsync -t and touch -r do).
    void otherWritesInPlace(const QString& path, const FileBytes& bytes);
    void otherReplaces(const QString& path, const FileBytes& bytes);
    void otherTouches(const QString& path);
    void otherDeletes(const QString& path);
    void otherLinks(const QString& path, const QString& target);
    void otherRewritesKeepingTime(const QString& path, const FileBytes& bytes);

    std::map<QString, FileBytes> content;
    // Files known only by their size, for sizes too large to keep in memory.
    std::map<QString, std::int64_t> sizeOnly;
    std::set<QString> folders;
    std::map<QString, QString> links;  // symbolic links: name -> what they hold
    std::set<QString> readOnlyFolders; // folders the user may not add files to
    std::set<QString> specials;        // FIFOs, devices, sockets
    bool root = false;                 // the user is root
    std::set<QString> unreadable;      // files the user may not read
    std::set<QString> unwritable;      // files the user may not write
    std::set<QString> unsearchable;    // names in a folder the user may not search
    bool failWrites = false;           // as after an I/O error
    bool tearWrites = false;           // a write in place that fails half way
    // Saves in place that were cut short, with the bytes their journals hold: reading the
    // file finishes the save first (the same inode, a new time), or fails when the file
    // may not be written.
    std::map<QString, FileBytes> interruptedSaves;
    std::vector<Write> writes;
    // Runs when a read has taken the bytes, before it returns: another program writing
    // the file right then.
    std::function<void(const QString&)> afterRead;
    // Runs when a save starts, before it opens the file: another program at work between
    // the guard's look and the save.
    std::function<void(const QString&)> beforeSave;

private:
    // The inode of a name and the tick of its last write; made when first asked for.
    struct Stamp {
        std::uint64_t inode = 0;
        std::int64_t tick = 0;
    };
    Stamp& stampOf(const QString& path);
    void replaced(const QString& path);
    // The name the bytes are under: a link's target, else the name itself.
    QString followed(const QString& path) const;
    bool holdsFile(const QString& path) const;

    std::map<QString, Stamp> stamps_;
    std::uint64_t nextInode_ = 1;
    std::int64_t clock_ = 1;
};

} // namespace bl::fakes
