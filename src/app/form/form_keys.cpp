#include "form_keys.h"

#include <QStringList>
#include <algorithm>

namespace bl {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

std::vector<KeyChord> commandKeys() {
    std::vector<KeyChord> keys;
    keys.reserve(kKeyBindings.size());
    for (const KeyBinding& b : kKeyBindings) {
        keys.push_back(b.key);
    }
    return keys;
}

std::optional<FormCommand> commandOf(KeyChord key) {
    for (const KeyBinding& b : kKeyBindings) {
        if (b.key == key) {
            return b.command;
        }
    }
    return std::nullopt;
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
    if ((key.key >= 'A' && key.key <= 'Z') || (key.key >= '0' && key.key <= '9')) {
        return text + QChar(key.key);
    }
    if (key.key >= kKeyF1 && key.key < kKeyF1 + 24) {
        return text + QStringLiteral("F%1").arg(key.key - kKeyF1 + 1);
    }
    if (key.key == kKeyApps) {
        return text + QStringLiteral("Menu");
    }
    return text + QStringLiteral("key %1").arg(key.key);
}

QString menuKeyText(FormCommand command) {
    for (const KeyBinding& b : kKeyBindings) {
        if (b.command == command) {
            return keyText(b.key);
        }
    }
    return QString();
}

QString commandHelp(FormCommand command) {
    switch (command) {
    case FormCommand::Open:
        return QStringLiteral("Open a file");
    case FormCommand::SaveChanges:
        return QStringLiteral("Save Changes (write the file in place)");
    case FormCommand::SaveAs:
        return QStringLiteral("Save As (write it under a new name)");
    case FormCommand::JumpTo:
        return QStringLiteral("JumpTo Offset (show the page that holds a hex offset)");
    case FormCommand::Menu:
        return QStringLiteral("the menu, at the selected byte");
    case FormCommand::Find:
        return QStringLiteral("Find hex bytes (4D 5A 90) or \"text\", after the selected byte");
    case FormCommand::FindNext:
        return QStringLiteral("Find the next match, round the file's end");
    case FormCommand::FindPrevious:
        return QStringLiteral("Find the match before, round the file's start");
    case FormCommand::Undo:
        return QStringLiteral("Undo (the byte typed last gets its old value back)");
    case FormCommand::Redo:
        return QStringLiteral("Redo (the byte undone last is typed again)");
    case FormCommand::KeyList:
        return QStringLiteral("these keys");
    }
    return QString();
}

QString keyListText() {
    QStringList lines{QStringLiteral("Anywhere in the window:")};
    std::vector<FormCommand> listed;
    for (const KeyBinding& b : kKeyBindings) {
        if (std::find(listed.begin(), listed.end(), b.command) != listed.end()) {
            continue;
        }
        listed.push_back(b.command);
        QStringList keys;
        for (const KeyBinding& other : kKeyBindings) {
            if (other.command == b.command) {
                keys << keyText(other.key);
            }
        }
        lines << keys.join(QStringLiteral(" or ")) + QStringLiteral(": ") + commandHelp(b.command);
    }
    lines << QString() << QStringLiteral("In the hex editor:")
          << QStringLiteral("0-9, A-F: type over the byte, one digit per key")
          << QStringLiteral("Page Up, Page Down: the page before, the page after") << QString()
          << QStringLiteral("In the character editor:")
          << QStringLiteral("a character: type over the byte") << QString()
          << QStringLiteral("On the scroll bar (Tab goes there):")
          << QStringLiteral("Page Up, Page Down, arrows: the page before, the page after")
          << QStringLiteral("Home, End: the first page, the last page");
    return lines.join(kCrLf);
}

} // namespace bl
