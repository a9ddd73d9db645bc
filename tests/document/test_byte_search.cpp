// SPDX-License-Identifier: MIT
// Finding bytes forward and backward with one round past the file's end: a table of
// cases (starts, wrapping, the file's ends, overlaps, tiny files), and seeded random
// files and patterns checked against a search that simply tries every offset in the
// order the rule gives, over every start.
#include "byte_search.h"

#include <QTest>
#include <random>
#include <vector>

using namespace bl;

namespace {

// Passes byte containers as borrowed spans to findNext and findPrevious and compares the hits with
// expected ones, so a container must outlive the call it is viewed for. A start means something
// different each way: forward it is the first offset tried, backward it is the offset just after
// the first one tried. The table rows and the large buffer state their answers as text made by
// describe, while the random runs take theirs from naiveFind. matchesAt decides what counts as a
// match for naiveFind and also finds the chance matches to clear from the large buffer.
std::span<const std::uint8_t> view(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

std::span<const std::uint8_t> view(const std::vector<std::uint8_t>& bytes) {
    return {bytes.data(), bytes.size()};
}

// Puts the offset and the wrap flag into one text, such as "6" or "2 wrapped", so that a single
// comparison covers both and a failure prints readably.
QString describe(const std::optional<FindHit>& hit) {
    if (!hit) {
        return QStringLiteral("not found");
    }
    return QString::number(hit->offset) + (hit->wrapped ? QStringLiteral(" wrapped") : QString());
}

// The range check must come before std::equal, which reads as many bytes as the pattern has. In a
// 5-byte file a 2-byte pattern at offset 4 would end at 6, so it is refused.
bool matchesAt(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& pattern,
               std::int64_t at) {
    if (at < 0 ||
        at + static_cast<std::int64_t>(pattern.size()) > static_cast<std::int64_t>(bytes.size())) {
        return false;
    }
    return std::equal(pattern.begin(), pattern.end(), bytes.begin() + at);
}

// The rule written out: the offsets in the order a search tries them, the first match.
std::optional<FindHit> naiveFind(const std::vector<std::uint8_t>& bytes,
                                 const std::vector<std::uint8_t>& pattern, std::int64_t start,
                                 bool forward) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    // matchesAt accepts an empty pattern at the first offset tried, so without this return an
    // empty pattern would be found.
    if (pattern.empty()) {
        return std::nullopt;
    }
    // k counts attempts, so each offset is tried exactly once. An empty file skips the loop, and
    // with it the remainder by zero. start must lie in 0 to size, since nothing here clamps it.
    for (std::int64_t k = 0; k < size; ++k) {
        // Forward: start, start + 1, ... size - 1, 0, ... start - 1.
        // Backward: start - 1, ... 0, size - 1, ... start.
        const std::int64_t at = forward ? (start + k) % size : (start - 1 - k + 2 * size) % size;
        // With size 10 and start 7, forward tries 7, 8, 9, then 0, which is below 7 and so
        // wrapped. With start 2, backward tries 1, 0, then (2 - 1 - 2 + 20) % 10 = 9, which is
        // wrapped. The added sizes keep the dividend from going negative, where % would give a
        // negative offset.
        const bool wrapped = forward ? at < start : at >= start;
        if (matchesAt(bytes, pattern, at)) {
            return FindHit{at, wrapped};
        }
    }
    return std::nullopt;
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for cases from cases_data by its
// name, so the two must be renamed together.
class TestByteSearch : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void randomFilesAgainstEveryOffset();
    void sixteenMegabytes();
};

void TestByteSearch::cases_data() {
    // Column names and types must agree with the QFETCH lines in cases, and the rows must stream
    // their values in this order.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("forward");
    // findNext's `from` or findPrevious's `before`.
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QString>("expected");
    const auto next = [](const char* name, const QByteArray& bytes, const QByteArray& pattern,
                         qint64 from, const QString& expected) {
        QTest::newRow(name) << bytes << pattern << true << from << expected;
    };
    const auto previous = [](const char* name, const QByteArray& bytes, const QByteArray& pattern,
                             qint64 before, const QString& expected) {
        QTest::newRow(name) << bytes << pattern << false << before << expected;
    };
    // Ten bytes with matches at 2 and 6; the expected offsets of the rows using it follow from
    // these.
    const QByteArray two("xxABxxABxx");

    next("forward from the start", two, "AB", 0, "2");
    next("forward: the start offset itself is tried first", two, "AB", 2, "2");
    next("forward past the first match", two, "AB", 3, "6");
    next("forward wraps to the first match", two, "AB", 7, "2 wrapped");
    next("forward from the file's end wraps", two, "AB", 10, "2 wrapped");
    next("forward: the match at the very start, after wrapping", "ABxxxx", "AB", 1, "0 wrapped");
    next("forward: the match at the very end", "xxxxAB", "AB", 0, "4");
    // Offset 5 is tried first, then 0 to 4, so the match containing the start byte is reached
    // last.
    next("forward: after the only match's first byte, found again", "xxxxAB", "AB", 5, "4 wrapped");
    next("forward: a match may not run past the end", "ABxxA", "AB", 3, "0 wrapped");
    next("forward: overlapping matches, the next one", "AAAA", "AA", 1, "1");
    next("forward: overlapping matches, past the last one", "AAAA", "AA", 3, "0 wrapped");
    next("forward: the whole file", "ABC", "ABC", 1, "0 wrapped");
    next("forward: a start before the file counts as 0", two, "AB", -5, "2");
    next("forward: a start past the file counts as its end", two, "AB", 99, "2 wrapped");

    previous("backward from the end", two, "AB", 10, "6");
    previous("backward: a match over the selected byte starts before it", two, "AB", 7, "6");
    previous("backward past a match", two, "AB", 6, "2");
    previous("backward wraps to the last match", two, "AB", 2, "6 wrapped");
    previous("backward from the first byte wraps", "ABxxAB", "AB", 0, "4 wrapped");
    // Nothing lies before offset 0, so a backward search from there reports any hit as wrapped,
    // even one at 0 itself.
    previous("backward from the first byte, the only match there", "ABxxxx", "AB", 0, "0 wrapped");
    previous("backward: the match at the very end", "xxxxAB", "AB", 6, "4");
    previous("backward from the only match, found again", "xxxxAB", "AB", 4, "4 wrapped");
    previous("backward: a match may not run past the end", "xxABA", "AB", 2, "2 wrapped");
    previous("backward: overlapping matches, the one before", "AAAA", "AA", 2, "1");
    // Offset 3 is tried first but leaves room for one byte only, so 2 is the first that fits.
    previous("backward: overlapping matches, the last one fitting", "AAAA", "AA", 4, "2");
    previous("backward: overlapping matches, wrapped", "AAAA", "AA", 0, "2 wrapped");
    previous("backward: a start past the file counts as its end", two, "AB", 99, "6");
    previous("backward: a start before the file counts as 0", two, "AB", -1, "6 wrapped");

    // These cases share bytes, pattern and start both ways; the prefix keeps the row names
    // distinct.
    for (bool forward : {true, false}) {
        const QByteArray way = forward ? "forward: " : "backward: ";
        const auto both = [&](const QByteArray& name, const QByteArray& bytes,
                              const QByteArray& pattern, qint64 start, const QString& expected) {
            QTest::newRow((way + name).constData())
                << bytes << pattern << forward << start << expected;
        };
        both("pattern longer than the file", "AB", "ABC", 0, "not found");
        both("a match cut off by the end", "xxxAB", "ABC", 0, "not found");
        both("nowhere", two, "BA", 4, "not found");
        both("empty pattern", two, "", 0, "not found");
        // Forward tries offset 0 at once, while backward has to wrap to reach it. From start 1,
        // the file's end, the roles swap.
        both("one-byte file, found from 0", "A", "A", 0, forward ? "0" : "0 wrapped");
        both("one-byte file, found from 1", "A", "A", 1, forward ? "0 wrapped" : "0");
        both("one-byte file, not found", "A", "B", 0, "not found");
        both("one byte among others", "xxAxx", "A", 1, forward ? "2" : "2 wrapped");
        both("bytes compare exactly, case too", "xxabxx", "AB", 0, "not found");
    }

    // Patterns long enough to take the other backward search (over 256 bytes).
    const QByteArray longPattern = QByteArray(299, 'a') + 'b';
    // The text is 802 bytes with a 'b' at 400 and at 801. The 300-byte pattern ends in its only
    // 'b', so it matches at 400 - 299 = 101 and 801 - 299 = 502.
    const QByteArray longText = QByteArray(400, 'a') + 'b' + QByteArray(400, 'a') + 'b';
    next("forward: a long pattern", longText, longPattern, 0, "101");
    next("forward: a long pattern, wrapped", longText, longPattern, 600, "101 wrapped");
    previous("backward: a long pattern", longText, longPattern, 802, "502");
    previous("backward: a long pattern, before the last match", longText, longPattern, 502, "101");
    previous("backward: a long pattern, wrapped", longText, longPattern, 101, "502 wrapped");
}

void TestByteSearch::cases() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, forward);
    QFETCH(qint64, start);
    QFETCH(QString, expected);
    const std::optional<FindHit> hit = forward ? findNext(view(bytes), view(pattern), start)
                                               : findPrevious(view(bytes), view(pattern), start);
    QCOMPARE(describe(hit), expected);
}

// Files of few distinct bytes give many matches and near-matches; the bytes 0, 1, 8 and
// 9 also give pairs that differ yet share a class of the backward search's pair table,
// and the full range checks the rest. Patterns are cut from the file (so they occur),
// changed in one byte (so they nearly occur) or made at random, 1 to 300 bytes long.
void TestByteSearch::randomFilesAgainstEveryOffset() {
    // The fixed seed repeats the same rounds on every run, so the round number in a failure
    // message is enough to find the case again.
    std::mt19937 random(20240917);
    const std::vector<std::vector<std::uint8_t>> alphabets = {
        {0, 1}, {0, 1, 8, 9}, {0x41, 0x42, 0x43}, {}};
    int searches = 0;
    for (int round = 0; round < 600; ++round) {
        const auto& alphabet = alphabets[static_cast<std::size_t>(round) % alphabets.size()];
        const auto pick = [&]() {
            // The empty alphabet stands for all 256 byte values; it must be caught here, before
            // the remainder by its size.
            if (alphabet.empty()) {
                return static_cast<std::uint8_t>(random() & 0xFF);
            }
            return alphabet[random() % alphabet.size()];
        };
        const std::size_t size = 1 + random() % (round % 10 == 0 ? 700 : 64);
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes) {
            b = pick();
        }
        const std::size_t length = 1 + random() % (round % 10 == 0 ? 300 : 12);
        std::vector<std::uint8_t> pattern;
        // Every third round, or when the pattern would not fit the file, the bytes are random
        // instead of cut from it. Such a pattern may be longer than the file.
        if (round % 3 != 2 && length <= size) {
            // The + 1 admits the last fitting offset and avoids a remainder by zero when length
            // equals size: 64 bytes and length 12 give 0 to 52.
            const std::size_t at = random() % (size - length + 1);
            pattern.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
            // pick may return the byte already there, leaving the pattern intact. That does no
            // harm, as the expected result is computed and not assumed.
            if (round % 3 == 1) {
                pattern[random() % length] = pick();
            }
        } else {
            for (std::size_t i = 0; i < length; ++i) {
                pattern.push_back(pick());
            }
        }
        // The file's end is included as a start. Values outside the file are left to the table,
        // because naiveFind does not clamp.
        for (std::int64_t start = 0; start <= static_cast<std::int64_t>(size); ++start) {
            for (bool forward : {true, false}) {
                const std::optional<FindHit> hit =
                    forward ? findNext(view(bytes), view(pattern), start)
                            : findPrevious(view(bytes), view(pattern), start);
                const std::optional<FindHit> expected = naiveFind(bytes, pattern, start, forward);
                if (hit != expected) {
                    QFAIL(qPrintable(QStringLiteral("round %1, %2 from %3, %4 bytes, pattern of "
                                                    "%5: %6 instead of %7")
                                         .arg(round)
                                         .arg(forward ? "forward" : "backward")
                                         .arg(start)
                                         .arg(size)
                                         .arg(pattern.size())
                                         .arg(describe(hit), describe(expected))));
                }
                ++searches;
            }
        }
    }
    // Keeps the test from passing with hardly any comparisons if the loop bounds are changed.
    QVERIFY(searches > 10000);
}

// The largest file: matches at both ends and in the middle are found from the far side.
void TestByteSearch::sixteenMegabytes() {
    std::vector<std::uint8_t> bytes(16'777'216);
    std::mt19937 random(7);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random() & 0xFF);
    }
    const std::vector<std::uint8_t> pattern = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x11};
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    // Clear every chance match first, so that only the planted ones are there.
    for (std::int64_t at = 0; at + 6 <= size; ++at) {
        if (matchesAt(bytes, pattern, at)) {
            // Zeroing the first byte breaks this match and cannot complete an earlier one: the
            // pattern's 0x00 is followed by 0x11, but here 0xAD follows.
            bytes[static_cast<std::size_t>(at)] = 0;
        }
    }
    QCOMPARE(describe(findNext(view(bytes), view(pattern), 0)), QStringLiteral("not found"));
    QCOMPARE(describe(findPrevious(view(bytes), view(pattern), size)), QStringLiteral("not found"));
    // The matches go to 0, 8388611 and 16777210, the last being the highest offset where six bytes
    // fit.
    for (const std::int64_t at : {std::int64_t{0}, size / 2 + 3, size - 6}) {
        std::copy(pattern.begin(), pattern.end(), bytes.begin() + at);
    }
    QCOMPARE(describe(findNext(view(bytes), view(pattern), 1)), QString::number(size / 2 + 3));
    QCOMPARE(describe(findNext(view(bytes), view(pattern), size / 2 + 4)),
             QString::number(size - 6));
    // This start is one past the last match, and no later offset has room for the pattern, so the
    // search wraps to 0.
    QCOMPARE(describe(findNext(view(bytes), view(pattern), size - 5)), QStringLiteral("0 wrapped"));
    // The start is the last match's own offset, which a backward search leaves out, so the middle
    // match is the nearest.
    QCOMPARE(describe(findPrevious(view(bytes), view(pattern), size - 6)),
             QString::number(size / 2 + 3));
    QCOMPARE(describe(findPrevious(view(bytes), view(pattern), size / 2 + 3)), QStringLiteral("0"));
    QCOMPARE(describe(findPrevious(view(bytes), view(pattern), 0)),
             QString::number(size - 6) + QStringLiteral(" wrapped"));
}

// No application object is created; the slots only call plain functions and need no event loop.
QTEST_APPLESS_MAIN(TestByteSearch)
#include "test_byte_search.moc"
