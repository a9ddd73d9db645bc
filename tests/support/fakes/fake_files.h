#pragma once
// Files held in memory.
#include "files.h"

#include <QString>
#include <map>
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
    bool failWrites = false;
    std::vector<Write> writes;
};

} // namespace bl::fakes
