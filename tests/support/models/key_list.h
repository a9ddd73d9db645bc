// SPDX-License-Identifier: MIT
#pragma once
// The list of keys F1 shows, as the user reads it: the rows of README's Keys table,
// each key's help cut to its first clause, then the editors' and the scroll bar's own
// keys. Kept as literals so that a change of the program's list shows here.
#include <QString>

namespace bl::test {

inline const QString kKeyList = QStringLiteral(
    "Anywhere in the window:\r\n"
    "Ctrl+O: Open a file\r\n"
    "Ctrl+S: Save Changes (write the file in place)\r\n"
    "Ctrl+Shift+S: Save As (write it under a new name)\r\n"
    "Ctrl+G: JumpTo Offset (show the page that holds a hex offset)\r\n"
    "Menu or Shift+F10: the menu, at the selected byte\r\n"
    "Ctrl+F: Find hex bytes (4D 5A 90) or \"text\", after the selected byte\r\n"
    "F3: Find the next match, round the file's end\r\n"
    "Shift+F3: Find the match before, round the file's start\r\n"
    "Ctrl+Z: Undo (the byte typed last gets its old value back)\r\n"
    "Ctrl+Y or Ctrl+Shift+Z: Redo (the byte undone last is typed again)\r\n"
    "F2: the hex editor, on the selected byte (on the page's first byte when that is not on "
    "the page shown)\r\n"
    "Shift+F2: the character editor, the same way\r\n"
    "Return or Enter: the hex editor as F2 opens it, while no editor is open\r\n"
    "Ctrl+Home: the open editor to the file's first byte\r\n"
    "Ctrl+End: the open editor to the file's last byte\r\n"
    "F1: these keys\r\n"
    "\r\n"
    "In the hex editor:\r\n"
    "0-9, A-F: type over the byte, one digit per key\r\n"
    "Left, Right: the caret; past the last digit the next byte, before the first the byte "
    "before\r\n"
    "Up, Down: the byte one row above, below\r\n"
    "Page Up, Page Down: the page before, the page after\r\n"
    "\r\n"
    "In the character editor:\r\n"
    "a character: type over the byte\r\n"
    "Left, Right: the byte before, the byte after\r\n"
    "Up, Down: the byte one row above, below\r\n"
    "\r\n"
    "On the scroll bar (Tab goes there):\r\n"
    "Page Up, Page Down, arrows: the page before, the page after\r\n"
    "Home, End: the first page, the last page");

} // namespace bl::test
