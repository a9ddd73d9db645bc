// SPDX-License-Identifier: MIT
#pragma once
// A queue of small values kept in large chunks: appended at the back, dropped at the
// front, cut back to a length, read by index. Unlike std::deque's 512-byte blocks a
// chunk is large enough (128 KiB) for the C library to map it on its own, so it costs
// no more than its values, is not mixed in among other small allocations, and goes
// back to the system as soon as it is freed.
#include <QtGlobal>
#include <cstddef>
#include <memory>
#include <vector>

namespace bl {

template <typename T, std::size_t kChunkBytes = std::size_t{128} * 1024> class ChunkedQueue {
public:
    static constexpr std::size_t kPerChunk = kChunkBytes / sizeof(T);
    static_assert(kPerChunk > 0);

    std::size_t size() const { return size_; }

    const T& operator[](std::size_t index) const {
        Q_ASSERT(index < size_);
        const std::size_t at = front_ + index;
        return chunks_[at / kPerChunk][at % kPerChunk];
    }

    void push_back(const T& value) {
        const std::size_t at = front_ + size_;
        if (at / kPerChunk == chunks_.size()) {
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(kPerChunk));
        }
        chunks_[at / kPerChunk][at % kPerChunk] = value;
        ++size_;
    }

    void pop_front() {
        Q_ASSERT(size_ > 0);
        ++front_;
        --size_;
        if (front_ == kPerChunk) {
            chunks_.erase(chunks_.begin());
            front_ = 0;
        }
        if (size_ == 0) {
            clear();
        }
    }

    // Keeps the first count values.
    void truncate(std::size_t count) {
        if (count >= size_) {
            return;
        }
        size_ = count;
        if (size_ == 0) {
            clear();
            return;
        }
        const std::size_t chunksUsed = (front_ + size_ + kPerChunk - 1) / kPerChunk;
        chunks_.resize(chunksUsed);
    }

    void clear() {
        std::vector<std::unique_ptr<T[]>>().swap(chunks_);
        front_ = 0;
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t front_ = 0; // the first value's place in the first chunk
    std::size_t size_ = 0;
};

} // namespace bl
