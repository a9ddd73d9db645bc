// SPDX-License-Identifier: MIT
// What a screen reader is told, on the form over the in-memory controls: the table of
// reader_names_table.h, which test_form_reader runs on the real widgets.
#include "fake_form.h"
#include "reader_names_table.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

class TestReaderNames : public QObject {
    Q_OBJECT
private slots:
    void namesAndValues_data() { tables::readerNamesRows(tables::kFake); }
    void namesAndValues() { tables::readerNames(openFakeForm); }
};

QTEST_MAIN(TestReaderNames)
#include "test_reader_names.moc"
