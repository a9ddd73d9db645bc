#include "fake_files.h"

namespace bl::fakes {
namespace {

// The reasons QtFiles gives for the same situations.
QString noName() {
    return QStringLiteral("no file name was given");
}
QString isFolder() {
    return QStringLiteral("it is a folder, not a file");
}
QString tooLarge() {
    return QStringLiteral("the file is larger than 16 MiB (16,777,216 bytes)");
}
QString denied() {
    return QStringLiteral("Permission denied");
}

} // namespace

bool FakeFiles::exists(const QString& path) {
    return content.count(path) != 0 || sizeOnly.count(path) != 0;
}

ReadResult FakeFiles::readWhole(const QString& path) {
    if (path.isEmpty()) {
        return {false, {}, noName()};
    }
    if (folders.count(path) != 0) {
        return {false, {}, isFolder()};
    }
    if (!exists(path)) {
        return {false, {}, QStringLiteral("No such file or directory")};
    }
    if (unreadable.count(path) != 0) {
        return {false, {}, denied()};
    }
    const auto it = content.find(path);
    // Not in content: known only by a size too large to hold.
    if (it == content.end() || static_cast<std::int64_t>(it->second.size()) > kMaxFileSize) {
        return {false, {}, tooLarge()};
    }
    if (it->second.empty()) {
        return {false, {}, QStringLiteral("the file is empty")};
    }
    return {true, it->second, {}};
}

WriteResult FakeFiles::writeWhole(const QString& path, const FileBytes& bytes) {
    if (path.isEmpty()) {
        return {false, noName()};
    }
    if (folders.count(path) != 0) {
        return {false, isFolder()};
    }
    if (exists(path) && unwritable.count(path) != 0) {
        return {false, denied()};
    }
    if (failWrites) {
        return {false, QStringLiteral("No space left on device")};
    }
    sizeOnly.erase(path);
    content[path] = bytes;
    writes.push_back({path, bytes});
    return {true, {}};
}

} // namespace bl::fakes
