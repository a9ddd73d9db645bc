// SPDX-License-Identifier: MIT
// The content hash is XXH64 (seed 0 for the guard, other seeds for the save journal's
// checksums): the values of the reference implementation for inputs that reach each of
// its tails (none, single bytes, a 4-byte word, 8-byte words) and its 32-byte stripes, and
// with a seed; and a change of any one byte changes it.
#include "content_hash.h"

#include <QTest>

using namespace bl;

namespace {

FileBytes bytesOf(const QByteArray& text) {
    return FileBytes(text.begin(), text.end());
}

} // namespace

class TestContentHash : public QObject {
    Q_OBJECT
private slots:
    void referenceValues_data();
    void referenceValues();
    void everyByteCounts();
};

void TestContentHash::referenceValues_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<quint64>("hash");
    QByteArray long771;
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 256; ++i) {
            long771.append(char(i));
        }
    }
    long771.append("xyz");
    // From libxxhash 0.8's XXH64(input, length, 0).
    QTest::newRow("empty") << QByteArray() << quint64(0) << quint64(0xef46db3751d8e999ULL);
    QTest::newRow("one byte") << QByteArray("a") << quint64(0) << quint64(0xd24ec4f1a98c6e5bULL);
    QTest::newRow("three bytes") << QByteArray("abc") << quint64(0)
                                 << quint64(0x44bc2cf5ad770999ULL);
    QTest::newRow("one stripe and a byte") << QByteArray("0123456789abcdef0123456789abcdef!")
                                           << quint64(0) << quint64(0x8afff4daac4e677eULL);
    // From xxhsum 0.8's own checks, with the seed 2654435761.
    QTest::newRow("empty, seeded")
        << QByteArray() << quint64(2654435761U) << quint64(0xac75fda2929b17efULL);
    QTest::newRow("one zero byte, seeded")
        << QByteArray(1, '\0') << quint64(2654435761U) << quint64(0x5014607643a9b4c3ULL);
    QTest::newRow("stripes, words, a word of 4 and bytes")
        << long771 << quint64(0) << quint64(0xe921a1b45bd779f8ULL);
}

void TestContentHash::referenceValues() {
    QFETCH(QByteArray, input);
    QFETCH(quint64, seed);
    QFETCH(quint64, hash);
    const FileBytes bytes = bytesOf(input);
    QCOMPARE(quint64(contentHash(bytes.data(), bytes.size(), seed)), hash);
    if (seed == 0) {
        QCOMPARE(quint64(contentHash(bytes)), hash);
    }
}

void TestContentHash::everyByteCounts() {
    FileBytes bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = std::uint8_t(i * 7);
    }
    const std::uint64_t base = contentHash(bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        FileBytes changed = bytes;
        changed[i] ^= 1;
        QVERIFY2(contentHash(changed) != base, qPrintable(QString::number(i)));
    }
    // Lengths count too: a zero byte more is another content.
    FileBytes longer = bytes;
    longer.push_back(0);
    QVERIFY(contentHash(longer) != base);
}

QTEST_GUILESS_MAIN(TestContentHash)
#include "test_content_hash.moc"
