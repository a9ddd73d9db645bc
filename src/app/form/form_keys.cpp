// SPDX-License-Identifier: MIT
#include "form_keys.h"

namespace bl {

namespace {
// Turns the command table into the forms its users need: a flat list of chords, the row behind a
// key, command or menu item, the menu's two columns, and the text of the key list. Each function
// walks the rows in table order and keeps no state between calls. The row pointers handed out
// point into the caller's table, so they last only as long as its rows do. The menu functions must
// all skip the same rows, those with an empty caption, or an item's text, shortcut and command
// would drift apart.
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

std::vector<KeyChord> commandKeys(CommandTable table) {
    std::vector<KeyChord> keys;
    for (const FormCommandRow& row : table) {
        keys.insert(keys.end(), row.keys.begin(), row.keys.end());
    }
    return keys;
}

// The first match wins, so if two rows held the same chord, the later one could not be reached by
// it.
const FormCommandRow* rowOfKey(CommandTable table, KeyChord key) {
    for (const FormCommandRow& row : table) {
        for (const KeyChord k : row.keys) {
            if (k == key) {
                return &row;
            }
        }
    }
    return nullptr;
}

const FormCommandRow* rowOf(CommandTable table, FormCommand command) {
    for (const FormCommandRow& row : table) {
        if (row.command == command) {
            return &row;
        }
    }
    return nullptr;
}

QStringList menuCaptions(CommandTable table) {
    QStringList captions;
    for (const FormCommandRow& row : table) {
        if (!row.caption.isEmpty()) {
            captions << row.caption;
        }
    }
    return captions;
}

QStringList menuKeyTexts(CommandTable table) {
    QStringList keys;
    for (const FormCommandRow& row : table) {
        if (!row.caption.isEmpty()) {
            // A captioned row without keys still adds an empty entry, which keeps this list index
            // for index with menuCaptions.
            keys << (row.keys.empty() ? QString() : keyText(row.keys.front()));
        }
    }
    return keys;
}

// Counts captioned rows only: with captions "", "A", "", "B", index 1 gives the fourth row. A
// negative index matches nothing and gives null.
const FormCommandRow* menuRow(CommandTable table, int index) {
    int item = 0;
    for (const FormCommandRow& row : table) {
        if (row.caption.isEmpty()) {
            continue;
        }
        if (item == index) {
            return &row;
        }
        ++item;
    }
    return nullptr;
}

QString keyText(KeyChord key) {
    QString text;
    if (key.shift & kCtrlMask) {
        text += QStringLiteral("Ctrl+");
    }
    if (key.shift & kAltMask) {
        text += QStringLiteral("Alt+");
    }
    if (key.shift & kShiftMask) {
        text += QStringLiteral("Shift+");
    }
    // For these keys the code equals the character's own code, so it can be shown directly.
    if ((key.key >= 'A' && key.key <= 'Z') || (key.key >= '0' && key.key <= '9')) {
        return text + QChar(key.key);
    }
    // The upper bound is exclusive: kKeyF1 + 4 gives "F5", and kKeyF1 + 23 gives "F24", the last.
    if (key.key >= kKeyF1 && key.key < kKeyF1 + 24) {
        return text + QStringLiteral("F%1").arg(key.key - kKeyF1 + 1);
    }
    switch (key.key) {
    case kKeyApps:
        return text + QStringLiteral("Menu");
    case kKeyReturn:
        return text + QStringLiteral("Return");
    case kKeyEnter:
        return text + QStringLiteral("Enter");
    case kKeyHome:
        return text + QStringLiteral("Home");
    case kKeyEnd:
        return text + QStringLiteral("End");
    default:
        break;
    }
    return text + QStringLiteral("key %1").arg(key.key);
}

QString keyListText(CommandTable table) {
    QStringList lines{QStringLiteral("Anywhere in the window:")};
    for (const FormCommandRow& row : table) {
        QStringList keys;
        for (const KeyChord key : row.keys) {
            keys << keyText(key);
        }
        lines << keys.join(QStringLiteral(" or ")) + QStringLiteral(": ") + row.help;
    }
    // These keys are not in the table, so this text must be kept in step by hand with the code
    // that handles them. Each empty string leaves a blank line between groups.
    lines << QString() << QStringLiteral("In the hex editor:")
          << QStringLiteral("0-9, A-F: type over the byte, one digit per key")
          << QStringLiteral("Left, Right: the caret; past the last digit the next byte, "
                            "before the first the byte before")
          << QStringLiteral("Up, Down: the byte one row above, below")
          << QStringLiteral("Page Up, Page Down: the page before, the page after") << QString()
          << QStringLiteral("In the character editor:")
          << QStringLiteral("a character: type over the byte")
          << QStringLiteral("Left, Right: the byte before, the byte after")
          << QStringLiteral("Up, Down: the byte one row above, below") << QString()
          << QStringLiteral("On the scroll bar (Tab goes there):")
          << QStringLiteral("Page Up, Page Down, arrows: the page before, the page after")
          << QStringLiteral("Home, End: the first page, the last page");
    return lines.join(kCrLf);
}

} // namespace bl
