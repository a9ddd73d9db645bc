#include "fake_files.h"

namespace bl::fakes {

bool FakeFiles::exists(const QString& path) {
    return content.count(path) != 0 || sizeOnly.count(path) != 0;
}

ReadResult FakeFiles::readWhole(const QString& path) {
    if (sizeOnly.count(path) != 0 && content.count(path) == 0) {
        return {false, {}, QStringLiteral("the file is too large")};
    }
    const auto it = content.find(path);
    if (it == content.end()) {
        return {false, {}, QStringLiteral("no such file")};
    }
    if (it->second.empty()) {
        return {false, {}, QStringLiteral("the file is empty")};
    }
    if (static_cast<std::int64_t>(it->second.size()) > kMaxFileSize) {
        return {false, {}, QStringLiteral("the file is too large")};
    }
    return {true, it->second, {}};
}

WriteResult FakeFiles::writeWhole(const QString& path, const FileBytes& bytes) {
    if (failWrites) {
        return {false, QStringLiteral("the disk is full")};
    }
    content[path] = bytes;
    writes.push_back({path, bytes});
    return {true, {}};
}

} // namespace bl::fakes
