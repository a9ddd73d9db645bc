// SPDX-License-Identifier: MIT
// The undo history's two stores, each against a plain standard container over seeded
// random steps: the chunked queue of entries (small chunks, so that every step
// crosses chunk edges) and the per-offset counts of the highlight (offsets in a few
// blocks, so that counts pass the packed cell's limit and blocks sit side by side).
#include "chunked_queue.h"
#include "offset_counts.h"

#include <QTest>
#include <deque>
#include <map>
#include <random>

using namespace bl;

class TestHistoryStorage : public QObject {
    Q_OBJECT
private slots:
    void queueFollowsDeque_data();
    void queueFollowsDeque();
    void countsFollowMap_data();
    void countsFollowMap();
};

void TestHistoryStorage::queueFollowsDeque_data() {
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 20; ++seed) {
        QTest::addRow("seed %u", seed) << seed;
    }
}

void TestHistoryStorage::queueFollowsDeque() {
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    ChunkedQueue<int, 5 * sizeof(int)> queue; // five values a chunk
    std::deque<int> model;
    for (int step = 0; step < 2000; ++step) {
        const unsigned what = random() % 10;
        if (what < 6) {
            const int value = static_cast<int>(random());
            queue.push_back(value);
            model.push_back(value);
        } else if (what < 8 && !model.empty()) {
            queue.pop_front();
            model.pop_front();
        } else if (what < 9) {
            const std::size_t keep = model.empty() ? 0 : random() % (model.size() + 2);
            queue.truncate(keep);
            if (keep < model.size()) {
                model.resize(keep);
            }
        } else if (random() % 20 == 0) {
            queue.clear();
            model.clear();
        }
        QCOMPARE(queue.size(), model.size());
        for (std::size_t i = 0; i < model.size(); ++i) {
            QCOMPARE(queue[i], model[i]);
        }
    }
}

void TestHistoryStorage::countsFollowMap_data() {
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 20; ++seed) {
        QTest::addRow("seed %u", seed) << seed;
    }
}

void TestHistoryStorage::countsFollowMap() {
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    // Neighbouring offsets share a packed byte; 65535 and 65536 lie in two blocks,
    // and 16 MiB - 1 is the last offset of the largest file.
    const std::int32_t offsets[] = {0, 1, 2, 3, 4, 7, 65535, 65536, 65537, 16'777'215};
    OffsetCounts counts;
    std::map<std::int32_t, int> model;
    for (int step = 0; step < 5000; ++step) {
        const std::int32_t offset = offsets[random() % std::size(offsets)];
        if (random() % 3 != 0 || model[offset] == 0) {
            counts.increment(offset);
            ++model[offset];
        } else {
            counts.decrement(offset);
            --model[offset];
        }
        if (random() % 500 == 0) {
            counts.clear();
            model.clear();
        }
        for (const std::int32_t o : offsets) {
            QCOMPARE(counts.isCounted(o), model[o] > 0);
        }
        QVERIFY(!counts.isCounted(5));
        QVERIFY(!counts.isCounted(-1));
        QVERIFY(!counts.isCounted(1 << 30));
    }
}

QTEST_APPLESS_MAIN(TestHistoryStorage)
#include "test_history_storage.moc"
