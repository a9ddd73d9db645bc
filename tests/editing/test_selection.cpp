// SPDX-License-Identifier: MIT
// Selecting with the mouse, on the form over the in-memory controls: the tables of
// selection_table.h, which test_form_editing runs on the real widgets.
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
    void noFileLoaded_data() { tables::noFileLoadedRows(tables::kFake); }
    void noFileLoaded() { tables::noFileLoaded(openFakeForm); }
    // The form's own answer to a press on row 32, which the surface never delivers (it
    // lies on the frame below the drawing area) but which the procedure answers all the
    // same: the byte is selected, it has no cell on the page, and the user is told.
    void pressOnRow32_data();
    void pressOnRow32();
};

void TestSelection::pressOnRow32_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("hexEditor");
    QTest::addColumn<QString>("charEditor");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("offPageMessages");
    QTest::newRow("hex column") << 145.0 << "hidden"
                                << "hidden"
                                << "window" << 2;
    QTest::newRow("character column") << 391.0 << "hidden"
                                      << "[.] at 390,289 6x9"
                                      << "char" << 1;
}

void TestSelection::pressOnRow32() {
    QFETCH(double, x);
    FakeForm f(tables::withA());
    f.pic.mouseDown(kLeftButton, 0, static_cast<float>(x), 290.0F);
    QCOMPARE(f.selected(), 517);
    QTEST(f.hexEditor(), "hexEditor");
    QTEST(f.charEditor(), "charEditor");
    QTEST(f.focused(), "focus");
    QTEST(static_cast<int>(f.messages().count(QStringLiteral("Ughh sel off page?!"))),
          "offPageMessages");
    QCOMPARE(f.messages().size(), f.messages().count(QStringLiteral("Ughh sel off page?!")));
    QCOMPARE(f.bytes(), tables::withA());
}

QTEST_GUILESS_MAIN(TestSelection)
#include "test_selection.moc"
