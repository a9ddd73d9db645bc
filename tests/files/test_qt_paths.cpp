// SPDX-License-Identifier: MIT
// File names as bytes: how bytes that are not UTF-8 travel inside a QString and come back,
// and how such names are shown.
#include "qt_paths.h"

#include <QRandomGenerator>
#include <QTest>

using namespace bl;

class TestQtPaths : public QObject {
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void roundTripOfRandomBytes();
    void validTextIsPlainUtf8();
    void readableShowsEscapesAsReplacement_data();
    void readableShowsEscapesAsReplacement();
    void strayNonEscapeSurrogatesEncodeAsReplacement();
};

namespace {

// Builds a QString from UTF-16 code units, so that lone surrogates can be written down.
QString units(std::initializer_list<char16_t> cs) {
    QString s;
    for (char16_t c : cs) {
        s.append(QChar(c));
    }
    return s;
}

} // namespace

void TestQtPaths::decodes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("decoded");
    const auto row = [](const char* name, const QByteArray& b, const QString& s) {
        QTest::newRow(name) << b << s;
    };
    row("empty", QByteArray(), QString());
    row("ascii", "/tmp/a b.bin", u"/tmp/a b.bin"_qs);
    row("latin-1 e-acute", "caf\xE9", units({'c', 'a', 'f', 0xDCE9}));
    row("utf-8 e-acute", "caf\xC3\xA9", units({'c', 'a', 'f', 0xE9}));
    row("three-byte euro", "\xE2\x82\xAC", units({0x20AC}));
    row("four-byte emoji", "\xF0\x9F\x98\x80", units({0xD83D, 0xDE00}));
    row("highest code point", "\xF4\x8F\xBF\xBF", units({0xDBFF, 0xDFFF}));
    row("above U+10FFFF", "\xF4\x90\x80\x80", units({0xDCF4, 0xDC90, 0xDC80, 0xDC80}));
    row("F5 lead", "\xF5\x80\x80\x80", units({0xDCF5, 0xDC80, 0xDC80, 0xDC80}));
    row("overlong slash C0", "\xC0\xAF", units({0xDCC0, 0xDCAF}));
    row("overlong slash C1", "\xC1\xBF", units({0xDCC1, 0xDCBF}));
    row("overlong three-byte", "\xE0\x80\xAF", units({0xDCE0, 0xDC80, 0xDCAF}));
    row("smallest three-byte", "\xE0\xA0\x80", units({0x0800}));
    row("overlong four-byte", "\xF0\x8F\xBF\xBF", units({0xDCF0, 0xDC8F, 0xDCBF, 0xDCBF}));
    row("smallest four-byte", "\xF0\x90\x80\x80", units({0xD800, 0xDC00}));
    row("encoded high surrogate", "\xED\xA0\x80", units({0xDCED, 0xDCA0, 0xDC80}));
    row("encoded escape itself", "\xED\xB3\xA9", units({0xDCED, 0xDCB3, 0xDCA9}));
    row("last before surrogates", "\xED\x9F\xBF", units({0xD7FF}));
    row("truncated two-byte", "a\xC3", units({'a', 0xDCC3}));
    row("truncated three-byte", "\xE2\x82", units({0xDCE2, 0xDC82}));
    row("truncated four-byte then ascii", "\xF0\x9F\x98z", units({0xDCF0, 0xDC9F, 0xDC98, 'z'}));
    row("stray continuation", "\x80x\xBF", units({0xDC80, 'x', 0xDCBF}));
    row("FE and FF", "\xFE\xFF", units({0xDCFE, 0xDCFF}));
    row("lead followed by lead", "\xC3\xC3\xA9", units({0xDCC3, 0xE9}));
    row("control and DEL stay", QByteArray("\x01\x1F\x7F", 3), units({0x01, 0x1F, 0x7F}));
    row("nul byte", QByteArray("a\0b", 3), units({'a', 0, 'b'}));
}

void TestQtPaths::decodes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, decoded);
    QCOMPARE(decodePath(bytes), decoded);
    QCOMPARE(encodePath(decoded), bytes);
}

// Byte strings biased towards the bytes that start and continue sequences, so that valid,
// truncated and invalid sequences all come up often.
void TestQtPaths::roundTripOfRandomBytes() {
    QRandomGenerator rng(8);
    static const unsigned char interesting[] = {0x00, 0x2F, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                                0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED,
                                                0xEF, 0xF0, 0xF4, 0xF5, 0xFE, 0xFF};
    for (int round = 0; round < 5000; ++round) {
        QByteArray b;
        const int len = rng.bounded(0, 24);
        for (int k = 0; k < len; ++k) {
            if (rng.bounded(2) == 0) {
                b.append(static_cast<char>(interesting[rng.bounded(int(sizeof interesting))]));
            } else {
                b.append(static_cast<char>(rng.bounded(256)));
            }
        }
        const QString s = decodePath(b);
        if (encodePath(s) != b) {
            QFAIL(
                qPrintable(QStringLiteral("round trip lost bytes %1").arg(QString(b.toHex(' ')))));
        }
        // Every escape stands for exactly one byte, so the text is never longer in units.
        QVERIFY(s.size() <= b.size());
    }
}

// Text made of valid code points decodes to itself, with no escape in it.
void TestQtPaths::validTextIsPlainUtf8() {
    QRandomGenerator rng(9);
    for (int round = 0; round < 2000; ++round) {
        QString s;
        const int len = rng.bounded(1, 12);
        for (int k = 0; k < len; ++k) {
            char32_t cp;
            do {
                cp = rng.bounded(4) == 0 ? rng.bounded(0x10000, 0x110000) : rng.bounded(1, 0x10000);
            } while (cp >= 0xD800 && cp <= 0xDFFF);
            s.append(QString::fromUcs4(&cp, 1));
        }
        const QByteArray utf8 = s.toUtf8();
        QCOMPARE(encodePath(s), utf8);
        QCOMPARE(decodePath(utf8), s);
    }
}

void TestQtPaths::readableShowsEscapesAsReplacement_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << u"/tmp/café"_qs << u"/tmp/café"_qs;
    QTest::newRow("escape") << units({'/', 'a', 0xDCE9}) << units({'/', 'a', 0xFFFD});
    QTest::newRow("pair kept") << units({0xD83D, 0xDE00}) << units({0xD83D, 0xDE00});
    QTest::newRow("lone high") << units({0xD83D, 'x'}) << units({0xFFFD, 'x'});
    QTest::newRow("two escapes") << units({0xDCC3, 0xDCC3}) << units({0xFFFD, 0xFFFD});
}

void TestQtPaths::readableShowsEscapesAsReplacement() {
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(readablePath(path), shown);
}

// A QString from elsewhere may hold a lone surrogate that is no escape: it has no bytes of
// its own, so it goes to the system as U+FFFD rather than as an invalid sequence.
void TestQtPaths::strayNonEscapeSurrogatesEncodeAsReplacement() {
    QCOMPARE(encodePath(units({'a', 0xD800, 'b'})), QByteArray("a\xEF\xBF\xBD"
                                                               "b"));
    QCOMPARE(encodePath(units({0xDC7F})), QByteArray("\xEF\xBF\xBD"));
    QCOMPARE(encodePath(units({0xDD00})), QByteArray("\xEF\xBF\xBD"));
}

QTEST_GUILESS_MAIN(TestQtPaths)
#include "test_qt_paths.moc"
