// SPDX-License-Identifier: MIT
// Reaching a byte with the keyboard through the real widgets: the table of
// keyboard_moves_table.h, which test_keyboard_moves runs on the in-memory controls.
// Key events go to the widget with the focus, so the window's shortcuts (F2, Return,
// the keypad's Enter, Ctrl+Home and Ctrl+End, which the line edit would claim) and
// the editors' own arrows are what a user's keys do.
#include "keyboard_moves_table.h"
#include "qt_form.h"

class FormMoves : public QObject {
    Q_OBJECT
private slots:
    void moves_data() { bl::tables::keyboardMovesRows(bl::tables::kQt); }
    void moves() { bl::tables::keyboardMoves(bl::test::openQtForm); }
    void nothingBeforeAFile() { bl::tables::keyboardMovesBeforeAFile(bl::test::openQtForm); }
};

QTEST_MAIN(FormMoves)
#include "test_form_moves.moc"
