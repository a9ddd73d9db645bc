// SPDX-License-Identifier: MIT
#pragma once
// The form's commands as one table: each row a command with its window keys, its
// popup menu caption (if it has one), its line in the list of keys (F1), whether it
// waits for a loaded file, and what runs it. The window's keys, the popup menu, the
// menu's shortcut column and the list of keys are all read from the table.
#include "keys.h"
#include "surface.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

namespace bl {

class FrmByteloom;

// The commands, named for the tests and the fuzzer that pick one.
enum class FormCommand {
    Open,        // a file chosen in the open dialog, loaded as a drop is
    SaveChanges, // the popup menu's commands
    SaveAs,
    JumpTo,
    Menu,         // the popup menu at the selected byte
    Find,         // the Find box, then the first match after the selected byte
    FindNext,     // the last query found again, forward
    FindPrevious, // and backward
    Undo,         // the last entry taken back
    Redo,         // the next entry taken back done again
    EditHex,      // an editor opened from the keyboard, on the selected byte
    EditChar,
    OpenEditor, // the hex editor, while none is shown
    FirstByte,  // the editor shown moved to the file's first byte
    LastByte,   // or to its last
    KeyList,    // the box that lists every key
};

struct FormCommandRow {
    FormCommand command;
    std::vector<KeyChord> keys; // the first is the one the menu shows
    QString caption;            // in the popup menu; empty: not in it
    QString help;               // its line in the list of keys
    bool needsFile;             // its keys do nothing before a file is loaded
    void (*run)(FrmByteloom& form);
};

using CommandTable = std::span<const FormCommandRow>;

// Every key of the table, for the window to take.
std::vector<KeyChord> commandKeys(CommandTable table);
// The row a key runs, or the row of a command; null for none.
const FormCommandRow* rowOfKey(CommandTable table, KeyChord key);
const FormCommandRow* rowOf(CommandTable table, FormCommand command);
// The popup menu: the rows with a caption, in table order; item `index` is the row
// menuRow returns (null past the last).
QStringList menuCaptions(CommandTable table);
// The menu's shortcut column: each item's first key, or empty text.
QStringList menuKeyTexts(CommandTable table);
const FormCommandRow* menuRow(CommandTable table, int index);
// A key as menus name it: "Ctrl+Shift+S", "F1", "Menu".
QString keyText(KeyChord key);
// The text of the box that lists every key: the rows in table order, each with its
// keys joined by " or ", then the editors' and the scroll bar's own keys.
QString keyListText(CommandTable table);

} // namespace bl
