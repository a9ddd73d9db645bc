// SPDX-License-Identifier: MIT
// Whole-number conversion: halves to even, and saturation instead of wrap-around.
#include "whole_number.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace bl;

// Checks the conversion of doubles to 32-bit and 16-bit whole numbers through tables of value and
// expected result. Values halfway between two integers go to the even one, and results outside the
// target range stop at its nearest limit.
class TestWholeNumber : public QObject {
    Q_OBJECT
private slots:
    void toWhole32_data();
    void toWhole32();
    void toWhole16_data();
    void toWhole16();
};

// Halves appear with an even and an odd lower neighbour, since rounding them up would also turn
// 3.5 into 4 but would make 2.5 a 3.
void TestWholeNumber::toWhole32_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("2.5 to even 2") << 2.5 << 2;
    QTest::newRow("3.5 to even 4") << 3.5 << 4;
    QTest::newRow("0.5 to 0") << 0.5 << 0;
    QTest::newRow("-2.5 to -2") << -2.5 << -2;
    QTest::newRow("-3.5 to -4") << -3.5 << -4;
    QTest::newRow("8.6 up") << 8.6 << 9;
    QTest::newRow("8.4999 down") << 8.4999 << 8;
    QTest::newRow("-0.6") << -0.6 << -1;
    QTest::newRow("max stays") << 2147483647.0 << std::numeric_limits<int>::max();
    QTest::newRow("above max saturates") << 1e10 << std::numeric_limits<int>::max();
    QTest::newRow("below min saturates") << -1e10 << std::numeric_limits<int>::min();
    QTest::newRow("infinity saturates")
        << std::numeric_limits<double>::infinity() << std::numeric_limits<int>::max();
    // NaN has no nearest limit to stop at, so its result is fixed separately as 0.
    QTest::newRow("NaN is 0") << std::nan("") << 0;
}

void TestWholeNumber::toWhole32() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(bl::toWhole32(value), expected);
}

void TestWholeNumber::toWhole16_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("71.9") << 71.9 << 72;
    QTest::newRow("340.5 to even 340") << 340.5 << 340;
    QTest::newRow("359.5 to even 360") << 359.5 << 360;
    QTest::newRow("-32768.4") << -32768.4 << -32768;
    QTest::newRow("32767.4") << 32767.4 << 32767;
    // The tie goes to the even 32768, one past the largest 16-bit value, and is then held at
    // 32767. Narrowing without that limit would wrap to -32768.
    QTest::newRow("32767.5 saturates") << 32767.5 << 32767;
    QTest::newRow("40000 saturates") << 40000.0 << 32767;
    QTest::newRow("-40000 saturates") << -40000.0 << -32768;
}

void TestWholeNumber::toWhole16() {
    QFETCH(double, value);
    QFETCH(int, expected);
    // Widened to int to match the type of the expected column; QCOMPARE wants both sides alike.
    QCOMPARE(int{bl::toWhole16(value)}, expected);
}

QTEST_APPLESS_MAIN(TestWholeNumber)
#include "test_whole_number.moc"
