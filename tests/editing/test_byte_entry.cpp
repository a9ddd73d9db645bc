// SPDX-License-Identifier: MIT
// Typing over bytes, on the form over the in-memory controls: the tables of
// byte_entry_table.h, which test_form_editing runs on the real widgets.
#include "byte_entry_table.h"
#include "fake_form.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

class TestByteEntry : public QObject {
    Q_OBJECT
private slots:
    void hexEditor_data() { tables::hexEntryRows(tables::kFake); }
    void hexEditor() { tables::hexEntry(openFakeForm); }
    void charEditor_data() { tables::charEntryRows(tables::kFake); }
    void charEditor() { tables::charEntry(openFakeForm); }
    void endOfPageAndFile_data() { tables::endOfPageAndFileRows(tables::kFake); }
    void endOfPageAndFile() { tables::endOfPageAndFile(openFakeForm); }
};

QTEST_GUILESS_MAIN(TestByteEntry)
#include "test_byte_entry.moc"
