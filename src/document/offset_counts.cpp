// SPDX-License-Identifier: MIT
#include "offset_counts.h"

#include <QtGlobal>

namespace bl {

namespace {
// Four cells share a byte, the lowest offset in the lowest bits: offset 6 has 6 & 3 = 2 and so
// starts at bit 4.
int shiftOf(std::int32_t offset) {
    return (offset & 3) * 2;
}
} // namespace

unsigned OffsetCounts::cell(std::int32_t offset) const {
    const auto block = static_cast<std::size_t>(offset >> kBlockBits);
    // A block not made yet reads as 0, so asking for a count never allocates.
    if (offset < 0 || block >= blocks_.size() || !blocks_[block]) {
        return 0;
    }
    const std::uint8_t packed = blocks_[block][(offset & (kBlockOffsets - 1)) / kCellsPerByte];
    return (packed >> shiftOf(offset)) & kSaturated;
}

void OffsetCounts::setCell(std::int32_t offset, unsigned count) {
    const auto block = static_cast<std::size_t>(offset >> kBlockBits);
    if (block >= blocks_.size()) {
        blocks_.resize(block + 1);
    }
    if (!blocks_[block]) {
        // make_unique zeroes the array, so the block's other offsets start uncounted.
        blocks_[block] = std::make_unique<std::uint8_t[]>(kBlockOffsets / kCellsPerByte);
    }
    std::uint8_t& packed = blocks_[block][(offset & (kBlockOffsets - 1)) / kCellsPerByte];
    // The cell's two old bits are cleared first. A count above 3 would spill into the neighbouring
    // cell, so callers keep it within 0 to 3.
    packed = static_cast<std::uint8_t>((packed & ~(kSaturated << shiftOf(offset))) |
                                       (count << shiftOf(offset)));
}

void OffsetCounts::increment(std::int32_t offset) {
    Q_ASSERT(offset >= 0);
    const unsigned count = cell(offset);
    if (count < kSaturated) {
        setCell(offset, count + 1);
    } else {
        ++above_[offset];
    }
}

void OffsetCounts::decrement(std::int32_t offset) {
    Q_ASSERT(isCounted(offset));
    // The map is emptied before the cell is touched, so the cell stays at 3 while a rest exists. A
    // count of 5 is cell 3 and rest 2: two calls remove the rest, the third lowers the cell to 2.
    if (const auto it = above_.find(offset); it != above_.end()) {
        if (--it->second == 0) {
            above_.erase(it);
        }
        return;
    }
    setCell(offset, cell(offset) - 1);
}

void OffsetCounts::clear() {
    // Swapping with a temporary frees the storage, where a plain clear() of the vector would keep
    // its capacity.
    std::vector<std::unique_ptr<std::uint8_t[]>>().swap(blocks_);
    std::unordered_map<std::int32_t, std::uint32_t>().swap(above_);
}

} // namespace bl
