// SPDX-License-Identifier: MIT
#include "qt_save_journal_format.h"

#include "content_hash.h"
#include "file_bytes.h"

#include <QtEndian>

#include <cstring>

namespace bl::journal {
namespace {

// Turns a Record and the document's bytes into one journal, and back again after checking it.
// encode() lays down the head and the range table, hashes both, then appends the ranges' bytes and
// an end mark. decode() takes the same layout apart and gives nothing at the first mismatch,
// checking the range count and each length before using them to reach further into the buffer. The
// offsets in the two must stay in step.
constexpr char kMagic[] = "BLJOURN2";
constexpr char kEndMark[] = "BLJEND01";
constexpr qsizetype kMarkSize = 8;
constexpr qsizetype kFixedHead = 72; // magic to the file's birth
constexpr qsizetype kRangeSize = 24;

void put64(QByteArray& out, std::uint64_t v) {
    const std::uint64_t le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}
void put32(QByteArray& out, std::uint32_t v) {
    const std::uint32_t le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}
// The caller has to know that 8 bytes lie at this place; the read needs no alignment.
std::uint64_t get64(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<std::uint64_t>(in.constData() + at);
}
std::uint32_t get32(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<std::uint32_t>(in.constData() + at);
}
const std::uint8_t* bytesAt(const QByteArray& in, qsizetype at) {
    return reinterpret_cast<const std::uint8_t*>(in.constData()) + at;
}

} // namespace

QByteArray encode(const Record& record, const std::uint8_t* document) {
    const auto count = static_cast<qsizetype>(record.ranges.size());
    QByteArray out;
    out.reserve(kFixedHead + count * kRangeSize + 8 + qsizetype(totalLength(record.ranges)) +
                kMarkSize);
    out.append(kMagic, kMarkSize);
    put32(out, static_cast<std::uint32_t>(count));
    put32(out, record.mode);
    put64(out, record.device);
    put64(out, record.inode);
    put64(out, record.oldSize);
    put64(out, record.newSize);
    put64(out, record.untouchedHash);
    put64(out, static_cast<std::uint64_t>(record.bornSeconds));
    put32(out, record.bornNanoseconds);
    // Fills the head up to the 72 bytes of kFixedHead, where decode() looks for the first range.
    put32(out, 0);
    for (const ByteRange& r : record.ranges) {
        put64(out, r.offset);
        put64(out, r.length);
        put64(out, contentHash(document + r.offset, r.length, r.offset));
    }
    // Covers the 72 + 24 * count bytes written so far; the new bytes that follow are covered by
    // the hashes in the range table.
    put64(out, contentHash(bytesAt(out, 0), std::size_t(out.size())));
    for (const ByteRange& r : record.ranges) {
        out.append(reinterpret_cast<const char*>(document + r.offset), qsizetype(r.length));
    }
    out.append(kEndMark, kMarkSize);
    return out;
}

std::optional<Decoded> decode(const QByteArray& journal) {
    const qsizetype size = journal.size();
    if (size < kFixedHead + 8 + kMarkSize || std::memcmp(journal.constData(), kMagic, 8) != 0) {
        return std::nullopt;
    }
    const std::uint32_t count = get32(journal, 8);
    // Bounds the count by division before it is multiplied or looped over. A journal of 122 bytes
    // has 34 beyond its fixed parts, and 34 / 24 = 1, so a count of 2 is refused.
    if (count > std::uint64_t(size - kFixedHead - 8 - kMarkSize) / kRangeSize) {
        return std::nullopt;
    }
    const qsizetype headEnd = kFixedHead + qsizetype(count) * kRangeSize;
    if (get64(journal, headEnd) != contentHash(bytesAt(journal, 0), std::size_t(headEnd))) {
        return std::nullopt;
    }
    Decoded d;
    Record& r = d.record;
    r.mode = get32(journal, 12);
    r.device = get64(journal, 16);
    r.inode = get64(journal, 24);
    r.oldSize = get64(journal, 32);
    r.newSize = get64(journal, 40);
    r.untouchedHash = get64(journal, 48);
    r.bornSeconds = static_cast<std::int64_t>(get64(journal, 56));
    r.bornNanoseconds = get32(journal, 64);
    if (r.newSize > std::uint64_t(kMaxFileSize)) {
        return std::nullopt;
    }
    // The ranges: in order, apart, within the new size, their bytes exactly filling the
    // space between the head and the end mark, each with its own hash.
    qsizetype data = headEnd + 8;
    std::uint64_t endOfLast = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype at = kFixedHead + qsizetype(i) * kRangeSize;
        const ByteRange range{get64(journal, at), get64(journal, at + 8)};
        // The offset is compared with newSize first so that the subtraction cannot wrap: with
        // newSize 100, offset 90 and length 20, 20 > 10 is refused. An offset equal to the end of
        // the last range is accepted.
        if (range.length == 0 || range.offset < endOfLast || range.offset > r.newSize ||
            range.length > r.newSize - range.offset ||
            range.length > std::uint64_t(size - kMarkSize - data)) {
            return std::nullopt;
        }
        if (contentHash(bytesAt(journal, data), range.length, range.offset) !=
            get64(journal, at + 16)) {
            return std::nullopt;
        }
        r.ranges.push_back(range);
        // An offset and not a pointer, so it holds for d.journal wherever that buffer lies.
        d.dataAt.push_back(data);
        data += qsizetype(range.length);
        endOfLast = range.offset + range.length;
    }
    // Exact equality also refuses spare bytes between the last range and the end mark.
    if (data + kMarkSize != size || std::memcmp(journal.constData() + data, kEndMark, 8) != 0) {
        return std::nullopt;
    }
    d.journal = journal;
    return d;
}

} // namespace bl::journal
