// SPDX-License-Identifier: MIT
#pragma once
// A count for each byte offset of a file, cheap where counts are dense: two bits of
// count for each offset of a block of 64 Ki offsets (16 KiB), the block made when a
// count in it first rises. Counts above 3 keep the rest in a map. So counting every
// byte of a 16 MiB file costs at most 4 MiB, one byte typed costs a quarter byte of
// its block, and clear() gives all of it back.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace bl {

class OffsetCounts {
public:
    // offset: 0 or more.
    void increment(std::int32_t offset);
    // The count of offset must be above 0.
    void decrement(std::int32_t offset);
    bool isCounted(std::int32_t offset) const { return cell(offset) != 0; }
    // Every count 0 again, the memory freed.
    void clear();

private:
    static constexpr int kBlockBits = 16;
    static constexpr std::int32_t kBlockOffsets = std::int32_t{1} << kBlockBits;
    static constexpr int kCellsPerByte = 4;
    static constexpr unsigned kSaturated = 3;

    unsigned cell(std::int32_t offset) const;
    void setCell(std::int32_t offset, unsigned count);

    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;   // by offset >> kBlockBits
    std::unordered_map<std::int32_t, std::uint32_t> above_; // what is beyond kSaturated
};

} // namespace bl
