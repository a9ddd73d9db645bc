// SPDX-License-Identifier: MIT
#include "edit_history.h"

#include "change_log.h"
#include "file_bytes.h"

#include <QtGlobal>
#include <algorithm>

namespace bl {

namespace {
constexpr std::size_t kMaxLimit = std::size_t{1} << 30;
static_assert(kPageSize <= 0x10000, "an offset within a page is kept in 16 bits");

std::int32_t pageOf(std::int32_t offset) {
    return offset / kPageSize;
}
} // namespace

EditHistory::EditHistory(std::size_t limit)
    : limit_(std::clamp<std::size_t>(limit, 1, kMaxLimit)) {}

const EditHistory::Entry& EditHistory::entryBefore(std::uint64_t state) const {
    return entries_[static_cast<std::size_t>(state - base_ - 1)];
}

void EditHistory::record(std::int32_t offset, std::uint8_t oldValue, std::uint8_t newValue,
                         EditColumn column) {
    Q_ASSERT(offset >= 0 && offset < kMaxFileSize);
    // The redo branch goes. Where it held the saved state, the path to that state now
    // leaves the kept entries here, and the dropped entries on it keep their marks:
    // nothing can take them off the path again.
    if (anchor_ > cursor_) {
        anchor_ = cursor_;
        anchorIsSaved_ = false;
    }
    entries_.truncate(static_cast<std::size_t>(cursor_ - base_));

    const auto at = static_cast<std::uint32_t>(offset);
    entries_.push_back({{static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(at >> 8),
                         static_cast<std::uint8_t>(at >> 16)},
                        oldValue,
                        newValue,
                        column});
    ++cursor_;
    enterPath(offset); // the anchor is behind the new state
    noteChange(offset);

    // Past the bound the oldest entry goes. A saved state older than it is then out of
    // reach, and the entries between stay on the path with their marks.
    if (entries_.size() > limit_) {
        entries_.pop_front();
        ++base_;
    }
}

std::optional<ByteEdit> EditHistory::undo() {
    if (!canUndo()) {
        return std::nullopt;
    }
    const Entry e = entryBefore(cursor_);
    const std::int32_t offset = e.where();
    // Stepping back from a state ahead of the anchor shortens the path; from the
    // anchor or behind it, lengthens it.
    if (cursor_ > anchor_) {
        leavePath(offset);
    } else {
        enterPath(offset);
    }
    --cursor_;
    noteChange(offset);
    return ByteEdit{offset, e.oldValue, e.column};
}

std::optional<ByteEdit> EditHistory::redo() {
    if (!canRedo()) {
        return std::nullopt;
    }
    const Entry e = entryBefore(cursor_ + 1);
    const std::int32_t offset = e.where();
    if (cursor_ < anchor_) {
        leavePath(offset);
    } else {
        enterPath(offset);
    }
    ++cursor_;
    noteChange(offset);
    return ByteEdit{offset, e.newValue, e.column};
}

void EditHistory::markSaved() {
    anchor_ = cursor_;
    anchorIsSaved_ = true;
    marks_.clear();
    decltype(changes_)().swap(changes_);
}

void EditHistory::clear() {
    entries_.clear(); // gives the chunks back
    base_ = 0;
    cursor_ = 0;
    anchor_ = 0;
    anchorIsSaved_ = true;
    marks_.clear();
    decltype(changes_)().swap(changes_);
}

std::vector<std::int32_t> EditHistory::changesOfPage(std::int32_t page) const {
    std::vector<std::int32_t> list;
    const auto it = changes_.find(page);
    if (it == changes_.end()) {
        return list;
    }
    for (const std::uint16_t within : it->second) {
        const std::int32_t offset = page * kPageSize + within;
        if (isHighlighted(offset)) {
            list.push_back(offset);
        }
    }
    return list;
}

QString EditHistory::pageChanges(std::int32_t page) const {
    QString text;
    for (const std::int32_t offset : changesOfPage(page)) {
        appendChange(text, offset);
    }
    return text;
}

void EditHistory::enterPath(std::int32_t offset) {
    marks_.increment(offset);
}

void EditHistory::leavePath(std::int32_t offset) {
    marks_.decrement(offset);
}

void EditHistory::noteChange(std::int32_t offset) {
    changes_[pageOf(offset)].push_back(static_cast<std::uint16_t>(offset % kPageSize));
}

} // namespace bl
