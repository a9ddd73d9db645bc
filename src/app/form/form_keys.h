#pragma once
// The window's own keys: which command each runs, and the texts that name them in
// the popup menu's shortcut column and in the list of keys (F1).
#include "keys.h"
#include "surface.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace bl {

// What a window key does. Every command has its line in the list of keys
// (commandHelp), which the compiler holds to this list.
enum class FormCommand {
    Open,        // a file chosen in the open dialog, loaded as a drop is
    SaveChanges, // the popup menu's commands, 0 to 2
    SaveAs,
    JumpTo,
    Menu,         // the popup menu at the selected byte
    Find,         // the Find box, then the first match after the selected byte
    FindNext,     // the last query found again, forward
    FindPrevious, // and backward
    Undo,         // the last entry taken back
    Redo,         // the next entry taken back done again
    KeyList,      // the box that lists every key
};

struct KeyBinding {
    KeyChord key;
    FormCommand command;
};

// The window's keys. A key is one row; the list of keys shows the commands in the
// order of their first row, the keys of one command on its line.
inline constexpr std::array kKeyBindings{
    KeyBinding{{'O', kCtrlMask}, FormCommand::Open},
    KeyBinding{{'S', kCtrlMask}, FormCommand::SaveChanges},
    KeyBinding{{'S', kCtrlMask | kShiftMask}, FormCommand::SaveAs},
    KeyBinding{{'G', kCtrlMask}, FormCommand::JumpTo},
    KeyBinding{{kKeyApps, 0}, FormCommand::Menu},
    KeyBinding{{kKeyF10, kShiftMask}, FormCommand::Menu},
    KeyBinding{{'F', kCtrlMask}, FormCommand::Find},
    KeyBinding{{kKeyF3, 0}, FormCommand::FindNext},
    KeyBinding{{kKeyF3, kShiftMask}, FormCommand::FindPrevious},
    KeyBinding{{'Z', kCtrlMask}, FormCommand::Undo},
    KeyBinding{{'Y', kCtrlMask}, FormCommand::Redo},
    KeyBinding{{'Z', kCtrlMask | kShiftMask}, FormCommand::Redo},
    KeyBinding{{kKeyF1, 0}, FormCommand::KeyList},
};

// Every key of the table, for the window to take.
std::vector<KeyChord> commandKeys();
// The command of a key; none for a key not in the table.
std::optional<FormCommand> commandOf(KeyChord key);
// A key as menus name it: "Ctrl+Shift+S", "F1", "Menu".
QString keyText(KeyChord key);
// The keys of a command, as the menu's shortcut column shows them: the first key
// bound to it, or empty text.
QString menuKeyText(FormCommand command);
// What a command does, as the list of keys says it.
QString commandHelp(FormCommand command);
// The text of the box that lists every key.
QString keyListText();

} // namespace bl
