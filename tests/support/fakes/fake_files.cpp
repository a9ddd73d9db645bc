#include "fake_files.h"

#include <QByteArrayView>
#include <QHash>

#include <algorithm>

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
QString notRegular() {
    return QStringLiteral("it is not a regular file");
}
// Whether a name of the list (a set's, or a map's key) lies inside the folder whose
// names start with `inside`.
QString nameOf(const QString& name) {
    return name;
}
template <typename Value> QString nameOf(const std::pair<const QString, Value>& entry) {
    return entry.first;
}
template <typename Names> bool anyUnder(const Names& names, const QString& inside) {
    return std::any_of(names.begin(), names.end(),
                       [&inside](const auto& entry) { return nameOf(entry).startsWith(inside); });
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
    if (specials.count(path) != 0) {
        return {false, {}, notRegular()};
    }
    if (!exists(path)) {
        return {false, {}, QStringLiteral("No such file or directory")};
    }
    if (unreadable.count(path) != 0) {
        return {false, {}, denied()};
    }
    bool finished = false;
    if (const auto save = interruptedSaves.find(path); save != interruptedSaves.end()) {
        if (unwritable.count(path) != 0) {
            return {false,
                    {},
                    QStringLiteral("its last save was interrupted and cannot be finished now: ") +
                        denied()};
        }
        otherWritesInPlace(path, save->second);
        interruptedSaves.erase(save);
        finished = true;
    }
    const auto it = content.find(path);
    // Not in content: known only by a size too large to hold.
    if (it == content.end() || static_cast<std::int64_t>(it->second.size()) > kMaxFileSize) {
        return {false, {}, tooLarge()};
    }
    if (it->second.empty()) {
        return {false, {}, QStringLiteral("the file is empty")};
    }
    ReadResult read{true, it->second, {}, finished};
    if (afterRead) {
        afterRead(path);
    }
    return read;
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
    replaced(path); // a save replaces the file with a new copy
    writes.push_back({path, bytes});
    return {true, {}};
}

FakeFiles::Stamp& FakeFiles::stampOf(const QString& path) {
    auto it = stamps_.find(path);
    if (it == stamps_.end()) {
        it = stamps_.emplace(path, Stamp{nextInode_++, clock_}).first;
    }
    return it->second;
}

void FakeFiles::replaced(const QString& path) {
    stamps_[path] = Stamp{nextInode_++, ++clock_};
}

std::optional<FileIdentity> FakeFiles::identity(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    if (folders.count(path) != 0) {
        const Stamp& s = stampOf(path);
        return FileIdentity{1, s.inode, 4096, s.tick, 0};
    }
    if (specials.count(path) != 0) {
        const Stamp& s = stampOf(path);
        return FileIdentity{1, s.inode, 0, s.tick, 0};
    }
    if (!exists(path)) {
        return std::nullopt;
    }
    const Stamp& s = stampOf(path);
    const auto it = content.find(path);
    if (it == content.end()) {
        return FileIdentity{1, s.inode, sizeOnly.at(path), s.tick, 0};
    }
    const QByteArrayView bytes(reinterpret_cast<const char*>(it->second.data()),
                               static_cast<qsizetype>(it->second.size()));
    return FileIdentity{1, s.inode, static_cast<std::int64_t>(it->second.size()), s.tick,
                        static_cast<std::int64_t>(qHash(bytes) % 1000000000U)};
}

FileKind FakeFiles::kindOf(const QString& path) {
    if (path.isEmpty()) {
        return FileKind::None;
    }
    const QString inside = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    if (folders.count(path) != 0 || anyUnder(folders, inside) || anyUnder(specials, inside) ||
        anyUnder(content, inside) || anyUnder(sizeOnly, inside)) {
        return FileKind::Folder;
    }
    if (specials.count(path) != 0) {
        return FileKind::Other;
    }
    return exists(path) ? FileKind::Regular : FileKind::None;
}

FolderWrite FakeFiles::mayWriteIn(const QString& folder) {
    if (kindOf(folder) != FileKind::Folder) {
        return FolderWrite::No;
    }
    if (root) {
        return FolderWrite::AsRoot;
    }
    return readOnlyFolders.count(folder) != 0 ? FolderWrite::No : FolderWrite::Yes;
}

void FakeFiles::otherWritesInPlace(const QString& path, const FileBytes& bytes) {
    Stamp& s = stampOf(path);
    sizeOnly.erase(path);
    content[path] = bytes;
    s.tick = ++clock_;
}

void FakeFiles::otherReplaces(const QString& path, const FileBytes& bytes) {
    sizeOnly.erase(path);
    folders.erase(path);
    content[path] = bytes;
    replaced(path);
}

void FakeFiles::otherTouches(const QString& path) {
    stampOf(path).tick = ++clock_;
}

void FakeFiles::otherDeletes(const QString& path) {
    content.erase(path);
    sizeOnly.erase(path);
    stamps_.erase(path);
}

} // namespace bl::fakes
