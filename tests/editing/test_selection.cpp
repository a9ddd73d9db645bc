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
};

QTEST_GUILESS_MAIN(TestSelection)
#include "test_selection.moc"
