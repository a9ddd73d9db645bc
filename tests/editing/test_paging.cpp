// SPDX-License-Identifier: MIT
// Turning pages, on the form over the in-memory controls: the table of paging_table.h,
// and a scroll bar whose range reaches past the data.
#include "fake_form.h"
#include "paging_table.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

class TestPaging : public QObject {
    Q_OBJECT
private slots:
    // The table of paging_table.h, which test_form_editing runs on the real widgets.
    void turning_data() { tables::pageTurnsRows(tables::kFake); }
    void turning() { tables::pageTurns(openFakeForm); }
    void pastTheDataFallsBack();
};

// A bar whose range reaches one page past the data (five whole pages, a sixth in the
// range): turning there says so, then shows the last page and ends the range there.
void TestPaging::pastTheDataFallsBack() {
    FakeForm f(FileBytes(5 * 512, 0x41));
    f.scroll.setMaximum(5);
    f.scrollTo(5);
    QCOMPARE(f.messages(), QStringList{QStringLiteral("Ughh one page to far man")});
    QCOMPARE(f.page(), 4);
    QCOMPARE(f.scroll.maximum(), 4);
    QCOMPARE(f.rowsShown(), 32);
    QVERIFY(f.row(0).startsWith(QStringLiteral("000800")));
}

QTEST_GUILESS_MAIN(TestPaging)
#include "test_paging.moc"
