#pragma once
// Files held in memory. Held to QtFiles by tests/document/test_files_contract.cpp: the same
// situations give the same answers and the same reasons.
#include "files.h"

#include <QString>
#include <map>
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

    std::map<QString, FileBytes> content;
    // Files known only by their size, for sizes too large to keep in memory.
    std::map<QString, std::int64_t> sizeOnly;
    std::set<QString> folders;
    std::set<QString> unreadable; // files the user may not read
    std::set<QString> unwritable; // files the user may not write
    bool failWrites = false;      // as on a full disk
    std::vector<Write> writes;
};

} // namespace bl::fakes
