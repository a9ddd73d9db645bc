// SPDX-License-Identifier: MIT
// Reaching a byte with the keyboard alone, on the form over the in-memory controls:
// the table of keyboard_moves_table.h, which test_form_moves runs on the real widgets.
#include "fake_form.h"
#include "keyboard_moves_table.h"

#include <QTest>

using namespace bl;
using namespace bl::editing_test;

class TestKeyboardMoves : public QObject {
    Q_OBJECT
private slots:
    void moves_data() { tables::keyboardMovesRows(tables::kFake); }
    void moves() { tables::keyboardMoves(openFakeForm); }
    void nothingBeforeAFile() { tables::keyboardMovesBeforeAFile(openFakeForm); }
};

QTEST_GUILESS_MAIN(TestKeyboardMoves)
#include "test_keyboard_moves.moc"
