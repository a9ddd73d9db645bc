// SPDX-License-Identifier: MIT
// Selecting with the mouse, on the form over the in-memory controls: the tables of
// selection_table.h, and what a press does before a file is loaded.
#include "fake_form.h"
#include "selection_table.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

class TestSelection : public QObject {
    Q_OBJECT
private slots:
    // The tables of selection_table.h, which test_form_editing runs on the real widgets.
    void onePress_data() { tables::onePressRows(tables::kFake); }
    void onePress() { tables::onePress(openFakeForm); }
    void sequences_data() { tables::pressSequencesRows(tables::kFake); }
    void sequences() { tables::pressSequences(openFakeForm); }
    void noFileLoaded_data();
    void noFileLoaded();
};

// Before a file is loaded every press is ignored: nothing drawn, no menu.
void TestSelection::noFileLoaded_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("left") << kLeftButton;
    QTest::newRow("right") << kRightButton;
    QTest::newRow("middle") << kMiddleButton;
}

void TestSelection::noFileLoaded() {
    QFETCH(int, button);
    FakeForm f;
    const int clears = f.pic.clears();
    f.press(145, 3, button);
    f.press(391, 3, button, kShiftMask);
    QCOMPARE(f.menu.shown, 0);
    QCOMPARE(f.hexEditor(), QStringLiteral("hidden"));
    QCOMPARE(f.charEditor(), QStringLiteral("hidden"));
    QCOMPARE(f.pic.clears(), clears);
    QCOMPARE(f.pic.fillAt(24, 0), 0x00E0E0E0);
    QCOMPARE(f.pic.fillAt(65, 0), 0x00E0E0E0);
    QCOMPARE(f.selected(), -1);
    QVERIFY(f.messages().isEmpty());
}

QTEST_GUILESS_MAIN(TestSelection)
#include "test_selection.moc"
