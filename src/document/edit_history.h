// SPDX-License-Identifier: MIT
#pragma once
// The undo history of the document's byte edits, and what follows from it for the
// marks: which bytes are highlighted, each page's change list, and whether the
// document may differ from the file as last saved.
//
// Entries. Every committed byte is one entry: its offset, the value it had, the value
// stored and the editor it was typed in. The entries form one line: undo steps back
// along it, redo forward, and a new entry after an undo drops the entries ahead
// (the redo branch). The history survives saving (markSaved) and is emptied by
// loading a file (clear). The history holds no bytes: the caller stores the value
// that record, undo and redo stand for.
//
// Highlighting. A byte is highlighted while an entry, done or undone, separates it
// from the file as last saved: while an entry on the path between the document as it
// is and the document as it was saved touches it. fileChanged() is true while that
// path holds any entry, that is, while the bytes may differ from the saved file.
// Every commit is an entry, so a byte committed with the value it already had is
// highlighted and makes the document changed. With no undo or redo since the last
// save or load this marks exactly the bytes committed since then, and the document is
// changed from the first commit on. Undoing back to the saved state clears both;
// undoing past a save marks the byte again and makes the document changed.
//
// When the saved state cannot be reached any more:
// - It lay in the redo branch that a new entry dropped. The path to it now runs back
//   to the point where the branch left and on through the dropped entries: every byte
//   those entries touched stays highlighted, and so does every byte touched on the way
//   between the document and that point (undoing back to the point clears only the
//   latter; undoing below it marks the bytes passed). fileChanged() stays true until
//   the next save.
// - It is older than the oldest entry kept. At most limit() entries are kept; an entry
//   beyond that drops the oldest, and undo stops at the oldest kept (canUndo() false,
//   undo() gives nothing). The bytes of dropped entries newer than the saved state
//   stay highlighted and fileChanged() stays true until the next save, also at the
//   oldest state undo reaches. The bound never changes what is highlighted at the
//   moment it drops an entry.
//
// Change lists. Every page keeps the offsets of the changes made to its bytes since
// the last save or load: commits, undos and redos, in their order, repeats kept. Its
// change list is that sequence without the offsets that are not highlighted now. So
// with no undo or redo since the last save or load it is every commit on the page
// since then, and in every case it holds each highlighted byte of the page and no
// other, the highlighted byte changed last at the end. An offset is kept on the page
// that holds it (offset / 512); the editors commit only bytes of the page shown, so
// that is the page shown at the commit.
//
// Costs. record, undo and redo each change the count of one byte and append to a
// list; dropping a redo branch frees its entries. markSaved and clear give the marks'
// memory back. Reading a page's change list costs its changes since the last save,
// as drawing them does. Memory: an entry takes 6 bytes, kept in chunks of 128 KiB, so
// the default bound of 1,000,000 entries holds 6,000,000 bytes of entries. The marks
// take two bits of count for each offset of every block of 64 Ki offsets holding a
// highlighted byte (OffsetCounts: at most a quarter of the file's size) and 2 bytes
// per change since the last save or load (an offset within its page), and last until
// the next save or load.
#include "chunked_queue.h"
#include "offset_counts.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace bl {

// The editor a byte was typed in.
enum class EditColumn : std::uint8_t { Hex, Char };

// A byte to store as an undo or redo hands it back: the value goes to the offset, and
// the byte becomes the selected one with the editor of its column.
struct ByteEdit {
    std::int32_t offset = 0;
    std::uint8_t value = 0;
    EditColumn column = EditColumn::Hex;
    friend bool operator==(const ByteEdit&, const ByteEdit&) = default;
};

class EditHistory {
public:
    static constexpr std::size_t kDefaultLimit = 1'000'000;

    // limit: the most entries kept, at least 1 (and at most 2^30).
    explicit EditHistory(std::size_t limit = kDefaultLimit);

    // A committed byte (offset 0 up to kMaxFileSize, not included): drops the redo
    // branch, then adds the entry as done. The byte is highlighted and the document
    // changed afterwards.
    void record(std::int32_t offset, std::uint8_t oldValue, std::uint8_t newValue,
                EditColumn column);

    // Steps back over the last done entry: its offset with the value it had. Nothing
    // when there is no entry to undo.
    std::optional<ByteEdit> undo();
    // Steps forward over the first undone entry: its offset with the value it stored.
    // Nothing when there is no entry to redo.
    std::optional<ByteEdit> redo();
    bool canUndo() const { return cursor_ > base_; }
    bool canRedo() const { return cursor_ < end(); }

    // The document as it is now has been written to the file: nothing is highlighted,
    // every change list is empty and the document is unchanged. The entries stay.
    void markSaved();
    // A file has been loaded: no entries, no marks, unchanged.
    void clear();

    bool fileChanged() const { return !anchorIsSaved_ || cursor_ != anchor_; }
    bool isHighlighted(std::int32_t offset) const { return marks_.isCounted(offset); }

    // The change list of a page, item by item, and as text ("5,17,5,").
    std::vector<std::int32_t> changesOfPage(std::int32_t page) const;
    QString pageChanges(std::int32_t page) const;

    std::size_t size() const { return entries_.size(); }
    std::size_t limit() const { return limit_; }

private:
    // An offset below kMaxFileSize fits in three bytes.
    struct Entry {
        std::uint8_t offset[3]; // little-endian
        std::uint8_t oldValue;
        std::uint8_t newValue;
        EditColumn column;
        std::int32_t where() const { return offset[0] | offset[1] << 8 | offset[2] << 16; }
    };
    static_assert(sizeof(Entry) == 6);

    // States are numbered from the load on: state p follows entry p. Entries
    // base_ + 1 to end() are kept.
    std::uint64_t end() const { return base_ + entries_.size(); }
    const Entry& entryBefore(std::uint64_t state) const;

    // The marks count, for each byte, the entries on the path that touch it. An entry
    // dropped while on the path stays on it, so its count stays until the next save.
    void enterPath(std::int32_t offset);
    void leavePath(std::int32_t offset);
    void noteChange(std::int32_t offset);

    std::size_t limit_;
    ChunkedQueue<Entry> entries_;
    std::uint64_t base_ = 0;   // the state before the oldest kept entry
    std::uint64_t cursor_ = 0; // the document's state
    // The saved state (anchorIsSaved_), which can be older than the oldest kept entry;
    // or, once a new entry dropped the redo branch that held it, the state where the
    // path to it leaves the kept entries.
    std::uint64_t anchor_ = 0;
    bool anchorIsSaved_ = true;
    OffsetCounts marks_; // the path's entries on each byte: highlighted where above 0
    // By page, each change's offset within its page.
    std::unordered_map<std::int32_t, std::vector<std::uint16_t>> changes_;
};

} // namespace bl
