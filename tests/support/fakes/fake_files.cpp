// SPDX-License-Identifier: MIT
#include "fake_files.h"

#include "content_hash.h"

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
// A map yields key and value pairs where a set yields plain names; the two overloads let anyUnder
// walk both.
template <typename Value> QString nameOf(const std::pair<const QString, Value>& entry) {
    return entry.first;
}
// The prefix must end in a slash: "/a/" matches "/a/x" but not "/ab/x".
template <typename Names> bool anyUnder(const Names& names, const QString& inside) {
    return std::any_of(names.begin(), names.end(),
                       [&inside](const auto& entry) { return nameOf(entry).startsWith(inside); });
}

QString denied() {
    return QStringLiteral("Permission denied");
}
QString leadsNowhere(const QString& target) {
    return QStringLiteral("it is a symbolic link to \"%1\", which does not exist").arg(target);
}

SaveResult saveResult(SaveResult::Kind kind, const QString& detail = {}) {
    SaveResult r;
    r.kind = kind;
    r.detail = detail;
    return r;
}

} // namespace

// Resolves one link only, without tidying the result. For a link "/d/a" that holds "b.txt", the
// last slash is at 2, so the first 3 characters, "/d/", are kept and the result is "/d/b.txt".
QString FakeFiles::followed(const QString& path) const {
    const auto it = links.find(path);
    if (it == links.end()) {
        return path;
    }
    // A relative link counts from its own folder, as the kernel counts it.
    return it->second.startsWith(QLatin1Char('/'))
               ? it->second
               : path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + it->second;
}

// Looks up the name as given, so callers pass it through followed first when links should count.
bool FakeFiles::holdsFile(const QString& path) const {
    return content.count(path) != 0 || sizeOnly.count(path) != 0;
}

// Folders, special files and links that lead nowhere all give false.
bool FakeFiles::exists(const QString& path) {
    return holdsFile(followed(path));
}

ReadResult FakeFiles::readWhole(const QString& path) {
    if (path.isEmpty()) {
        return {false, {}, noName(), {}};
    }
    // Tested on the name as given, before any link is followed; the later tests use the name the
    // link leads to.
    if (unsearchable.count(path) != 0) {
        return {false, {}, denied(), {}};
    }
    const QString real = followed(path);
    if (folders.count(real) != 0) {
        return {false, {}, isFolder(), {}};
    }
    if (specials.count(real) != 0) {
        return {false, {}, notRegular(), {}};
    }
    if (!holdsFile(real)) {
        return {false, {}, QStringLiteral("No such file or directory"), {}};
    }
    if (unreadable.count(real) != 0) {
        return {false, {}, denied(), {}};
    }
    bool finished = false;
    // An interrupted save has to be finished before the bytes are looked up below, or the read
    // would return the torn content.
    if (const auto save = interruptedSaves.find(real); save != interruptedSaves.end()) {
        if (unwritable.count(real) != 0) {
            return {false,
                    {},
                    QStringLiteral("its last save was interrupted and cannot be finished now: ") +
                        denied(),
                    {}};
        }
        // Writing in place keeps the inode and moves the time on. The journal entry is erased only
        // afterwards, because the bytes come from it.
        otherWritesInPlace(real, save->second);
        interruptedSaves.erase(save);
        finished = true;
    }
    const auto it = content.find(real);
    // Not in content: known only by a size too large to hold.
    if (it == content.end() || static_cast<std::int64_t>(it->second.size()) > kMaxFileSize) {
        return {false, {}, tooLarge(), {}};
    }
    if (it->second.empty()) {
        return {false, {}, QStringLiteral("the file is empty"), {}};
    }
    ReadResult read{true, it->second, {}, {}, finished};
    // The state is what a later save or check compares with. Its link target stays empty for a
    // plain name, which both of them take to mean that the name was no link when read.
    read.state =
        FileState{*identity(real), contentHash(it->second), real == path ? QString() : real};
    // The state is already built here, so a write made by this hook shows up as a change in the
    // next save or check.
    if (afterRead) {
        afterRead(path);
    }
    return read;
}

// Refusals come first, then simulated write errors, then the write. SaveOver decides what may be
// there: Nothing accepts no existing file, File only the one whose identity was kept, and Anything
// skips that comparison.
SaveResult FakeFiles::save(const QString& path, const FileBytes& bytes, const SaveOver& over) {
    using Kind = SaveResult::Kind;
    if (path.isEmpty()) {
        return saveResult(Kind::Failed, noName());
    }
    // Runs before the first look at the maps, so the tests below judge whatever the hook has
    // changed.
    if (beforeSave) {
        beforeSave(path);
    }
    if (unsearchable.count(path) != 0) {
        return saveResult(Kind::Failed, denied());
    }
    const bool overFile = over.kind == SaveOver::Kind::File;
    const bool isLink = links.count(path) != 0;
    const QString real = followed(path);
    // The name was a plain file when its state was taken and is a link now. The answer names the
    // target if a file is there, else the text the link holds.
    if (isLink && overFile && over.file.linkTarget.isEmpty()) {
        return saveResult(Kind::LinkChanged, holdsFile(real) ? real : links.at(path));
    }
    if (folders.count(real) != 0) {
        return saveResult(Kind::Failed, isFolder());
    }
    if (!holdsFile(real)) {
        if (isLink) {
            const QString& text = links.at(path);
            return over.kind == SaveOver::Kind::Anything
                       ? saveResult(Kind::Failed, leadsNowhere(text))
                       : saveResult(Kind::LinkChanged, text);
        }
        // The file that was checked has gone. With Nothing or Anything, a plain name goes on and
        // creates the file.
        if (overFile) {
            return saveResult(Kind::ChangedSinceChecked);
        }
    } else {
        if (unwritable.count(real) != 0) {
            return saveResult(Kind::Failed, denied());
        }
        // Has to precede the identity test, which would report a link turned to another file as a
        // plain change.
        if (isLink && overFile && real != over.file.linkTarget) {
            return saveResult(Kind::LinkChanged, real);
        }
        // Identity covers inode, size and time. The hash in the kept state is not compared here;
        // check does that.
        if (over.kind == SaveOver::Kind::Nothing ||
            (overFile && identity(real) != over.file.identity)) {
            return saveResult(Kind::ChangedSinceChecked);
        }
    }
    // Comes after the guards, so a save that they refuse gives their reason even while failWrites
    // is set.
    if (failWrites) {
        return saveResult(Kind::Failed, QStringLiteral("Input/output error"));
    }
    if (tearWrites && holdsFile(real)) {
        // The first half of the new bytes over the old ones, as the same file; its journal
        // stays, so that the next read finishes the save.
        FileBytes torn = content.count(real) != 0 ? content.at(real) : FileBytes();
        // With "abcdef" on disk and "WXYZ" to save, the old bytes are cut to "abcd" and the first
        // 4 / 2 = 2 are overwritten, which leaves "WXcd".
        torn.resize(bytes.size());
        std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2), torn.begin());
        otherWritesInPlace(real, torn);
        interruptedSaves[real] = bytes;
        SaveResult r = saveResult(
            Kind::Failed, QStringLiteral("Input/output error; the file is partly written, and "
                                         "the save will be finished when the file is opened "
                                         "again"));
        // The save failed, yet the file is no longer what it was. The state therefore carries the
        // identity after the torn write and no hash; check then goes by identity alone.
        r.touched = true;
        r.state = FileState{*identity(real), std::nullopt, isLink ? real : QString()};
        return r;
    }
    sizeOnly.erase(real);
    content[real] = bytes;
    interruptedSaves.erase(real); // its journal is done with
    // Must run before identity is asked for below, so that the returned state holds the new inode
    // and time. States taken earlier stop matching.
    replaced(real);               // a save replaces the file with a new copy
    // Records the name the caller gave, even when the bytes went to a link's target.
    writes.push_back({path, bytes});
    SaveResult r = saveResult(Kind::Written);
    r.state = FileState{*identity(real), contentHash(bytes), isLink ? real : QString()};
    return r;
}

// Looks in the order of what would hide the rest: access to the name, then the link, then whether
// anything is there, and last identity and bytes. An empty path returns the untouched default
// result, as a missing file does.
DiskCheck FakeFiles::check(const QString& path, const FileState& kept) {
    DiskCheck c;
    if (path.isEmpty()) {
        return c;
    }
    if (unsearchable.count(path) != 0) {
        c.kind = DiskCheck::Kind::CannotLook;
        c.detail = denied();
        return c;
    }
    const auto link = links.find(path);
    if (link != links.end()) {
        const QString target = followed(path);
        if (!holdsFile(target) && folders.count(target) == 0) {
            c.kind = DiskCheck::Kind::LinkChanged;
            c.detail = link->second; // what the link holds, as it leads nowhere
            return c;
        }
        // Either the name was no link when the state was kept, or the link now leads elsewhere.
        // The opposite case, a link that became a plain file, passes by here and is judged by
        // identity.
        if (kept.linkTarget.isEmpty() || kept.linkTarget != target) {
            c.kind = DiskCheck::Kind::LinkChanged;
            c.detail = target;
            return c;
        }
        c.now.linkTarget = target;
    }
    const QString real = followed(path);
    const std::optional<FileIdentity> now = identity(real);
    if (!now) {
        return c; // Gone
    }
    c.now.identity = *now;
    // The bytes' hash, also of another file, as the real one: unknown when unreadable.
    const auto it = content.find(real);
    if (it != content.end() && unreadable.count(real) == 0) {
        c.now.hash = contentHash(it->second);
    }
    // A hash missing on either side counts as equal, which leaves the decision to identity. When
    // both are known, a differing hash reveals a rewrite that kept size and time.
    const bool sameBytes = !kept.hash || !c.now.hash || *c.now.hash == *kept.hash;
    c.kind = *now == kept.identity && sameBytes ? DiskCheck::Kind::Same : DiskCheck::Kind::Changed;
    return c;
}

// A first request takes a fresh inode and the current tick without moving the clock; later
// requests return the same stamp.
FakeFiles::Stamp& FakeFiles::stampOf(const QString& path) {
    auto it = stamps_.find(path);
    if (it == stamps_.end()) {
        it = stamps_.emplace(path, Stamp{nextInode_++, clock_}).first;
    }
    return it->second;
}

// The clock is raised before it is read, so the new tick is later than those of all earlier
// writes.
void FakeFiles::replaced(const QString& path) {
    stamps_[path] = Stamp{nextInode_++, ++clock_};
}

// The stamp is made on demand, which is why asking for an identity is not const. Folders and
// special files report fixed sizes, 4096 and 0, and are tested before files.
std::optional<FileIdentity> FakeFiles::identity(const QString& name) {
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const QString path = followed(name);
    if (folders.count(path) != 0) {
        const Stamp& s = stampOf(path);
        return FileIdentity{1, s.inode, 4096, s.tick, 0};
    }
    if (specials.count(path) != 0) {
        const Stamp& s = stampOf(path);
        return FileIdentity{1, s.inode, 0, s.tick, 0};
    }
    if (!holdsFile(path)) {
        return std::nullopt;
    }
    const Stamp& s = stampOf(path);
    const auto it = content.find(path);
    // holdsFile has passed, so a name without bytes must be in sizeOnly and at cannot throw.
    const std::int64_t size =
        it == content.end() ? sizeOnly.at(path) : static_cast<std::int64_t>(it->second.size());
    return FileIdentity{1, s.inode, size, s.tick, 0};
}

FileKind FakeFiles::kindOf(const QString& path) {
    if (path.isEmpty()) {
        return FileKind::None;
    }
    // The added slash keeps "/ab/x" from making "/a" a folder; a path that already ends in one,
    // such as "/", is used as it is.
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

// The kind is tested first, so even root gets No for something that is not a folder. Root in turn
// outranks readOnlyFolders.
FolderWrite FakeFiles::mayWriteIn(const QString& folder) {
    if (kindOf(folder) != FileKind::Folder) {
        return FolderWrite::No;
    }
    if (root) {
        return FolderWrite::AsRoot;
    }
    return readOnlyFolders.count(folder) != 0 ? FolderWrite::No : FolderWrite::Yes;
}

// Keeps the inode and changes only bytes and tick. readWhole and save use it too, to finish an
// interrupted save and to tear one.
void FakeFiles::otherWritesInPlace(const QString& path, const FileBytes& bytes) {
    Stamp& s = stampOf(path);
    sizeOnly.erase(path);
    content[path] = bytes;
    s.tick = ++clock_;
}

// The name becomes a plain file even if it was a folder or a link; a link's former target keeps
// its bytes.
void FakeFiles::otherReplaces(const QString& path, const FileBytes& bytes) {
    sizeOnly.erase(path);
    folders.erase(path);
    links.erase(path);
    content[path] = bytes;
    replaced(path);
}

void FakeFiles::otherTouches(const QString& path) {
    stampOf(path).tick = ++clock_;
}

// Dropping the stamp gives a file made later under this name a new inode.
void FakeFiles::otherDeletes(const QString& path) {
    content.erase(path);
    sizeOnly.erase(path);
    links.erase(path);
    stamps_.erase(path);
}

// The old entry goes first, so that no bytes or stamp remain under the link's own name. The target
// need not exist.
void FakeFiles::otherLinks(const QString& path, const QString& target) {
    otherDeletes(path);
    links[path] = target;
}

// Makes sure a stamp exists and then leaves it alone. With bytes of equal size the identity stays
// equal, and only the hash in check tells the difference.
void FakeFiles::otherRewritesKeepingTime(const QString& path, const FileBytes& bytes) {
    stampOf(path);
    content[path] = bytes;
}

} // namespace bl::fakes
