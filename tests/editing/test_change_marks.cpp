// SPDX-License-Identifier: MIT
// Edited bytes stay marked, on the form over the in-memory controls: the table of
// change_marks_table.h, which test_form_editing runs on the real widgets.
#include "change_marks_table.h"
#include "fake_form.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

class TestChangeMarks : public QObject {
    Q_OBJECT
private slots:
    void marks_data() { tables::changeMarksRows(tables::kFake); }
    void marks() { tables::changeMarks(openFakeForm); }
};

QTEST_GUILESS_MAIN(TestChangeMarks)
#include "test_change_marks.moc"
