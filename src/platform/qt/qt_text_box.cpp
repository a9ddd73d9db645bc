// SPDX-License-Identifier: MIT
#include "qt_text_box.h"

#include "qt_dump_font.h"
#include "qt_keys.h"
#include "qt_modifiers.h"
#include "qt_units.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

namespace bl {

namespace {

// The key code that keyDown reports: the system's virtual key numbers (letters and
// digits are their upper-case characters); 0 for keys without one.
int virtualKeyCode(const QKeyEvent& event) {
    return virtualKeyOf(event.key());
}

// The character code that keyPress gets: Backspace 8, Return 13, Escape 27,
// Ctrl+A to Ctrl+Z 1 to 26, otherwise the typed character; 0 for keys that type
// no character (arrows, Delete, function keys...), which raise no keyPress.
int characterCode(const QKeyEvent& event) {
    const int key = event.key();
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A &&
        key <= Qt::Key_Z) {
        return key - Qt::Key_A + 1;
    }
    const QString text = event.text();
    if (text.isEmpty()) {
        return 0;
    }
    char32_t code = text.at(0).unicode();
    if (text.at(0).isHighSurrogate() && text.size() > 1) {
        code = QChar::surrogateToUcs4(text.at(0), text.at(1));
    }
    if (code < 32 || code == 127) {
        return 0;
    }
    return static_cast<int>(code);
}

// Alt combinations are menu keys, not typing. AltGr is not Alt: the X11 and Wayland
// platforms report it as the group switch modifier.
bool altHeld(const QKeyEvent& event) {
    return event.modifiers().testFlag(Qt::AltModifier);
}

// The box has no undo or redo of its own; these keys are left to the window.
bool isUndoOrRedo(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo)) {
        return true;
    }
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    return (mods == Qt::ControlModifier && (key == Qt::Key_Z || key == Qt::Key_Y)) ||
           (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z);
}

// Keys that only modify others.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_Multi_key:
        return true;
    default:
        return false;
    }
}

// A key event that types `code` in place of the one pressed.
QKeyEvent keyEventFor(int code, const QKeyEvent& original) {
    int key = Qt::Key_unknown;
    QString text;
    switch (code) {
    case 8:
        key = Qt::Key_Backspace;
        text = QStringLiteral("\b");
        break;
    case 13:
        key = Qt::Key_Return;
        text = QStringLiteral("\r");
        break;
    case 27:
        key = Qt::Key_Escape;
        text = QString(QChar(27));
        break;
    default: {
        const char32_t c = static_cast<char32_t>(code);
        text = QString::fromUcs4(&c, 1);
        if (code >= 'a' && code <= 'z') {
            key = Qt::Key_A + (code - 'a');
        } else if (code >= 0x20 && code < 0x7F) {
            key = code; // Qt's key numbers are the ASCII codes here
        }
        break;
    }
    }
    const Qt::KeyboardModifiers mods =
        original.modifiers() & ~(Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    return QKeyEvent(QEvent::KeyPress, key, mods, text, original.isAutoRepeat(),
                     static_cast<quint16>(original.count()));
}

} // namespace

QtTextBox::QtTextBox(int maxLength, QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setMaxLength(maxLength);
    setFont(dumpCellFont(devicePixelRatioF()));
    // The box's own margin (2 px) would push the text off the cell it covers;
    // 1 px stays, as in the dump, where each character is centred in its cell.
    setTextMargins(-1, 0, -2, 0);
    QPalette pal = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, QColor(255, 255, 0));
        pal.setColor(group, QPalette::Text, QColor(0, 0, 0));
    }
    setPalette(pal);
    // A file dropped over an open editor is not typed into it.
    setAcceptDrops(false);
    // Its paint covers the whole box (qt_text_box_paint.cpp), so the caret's repaints
    // leave the surface under it alone.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QWidget::hide();
    // Every change of the text, typed or by code; setText raises its own. A hidden
    // box is changed by setText alone.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!settingText_ && !isHidden() && change) {
            change();
        }
    });
}

void QtTextBox::setOrigin(QPoint originPx) {
    origin_ = originPx;
    place();
}

void QtTextBox::move(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    place();
}

void QtTextBox::place() {
    setGeometry(origin_.x() + units::ptToPx(left_), origin_.y() + units::ptToPx(top_),
                units::spanPx(left_, width_), units::spanPx(top_, height_));
}

void QtTextBox::setText(const QString& text) {
    dropPreedit();
    const bool outer = settingText_;
    settingText_ = true;
    QLineEdit::setText(text);
    setCursorPosition(0);
    settingText_ = outer;
    if (change) {
        change();
    }
}

void QtTextBox::setVisible(bool visible) {
    // A preedit goes with the box, as a half-typed entry does: handing the focus on
    // would otherwise have the input method commit it into the box.
    if (!visible) {
        dropPreedit();
    }
    // QWidget::hide() moves the focus only in an active window, and only to a widget
    // of its Tab chain; a hidden box must never keep it.
    if (!visible && !isWindow() && window()->focusWidget() == this) {
        QWidget* to =
            heir_ && heir_->isVisibleTo(window()) && heir_->isEnabled() ? heir_.data() : window();
        to->setFocus(Qt::OtherFocusReason);
    }
    QLineEdit::setVisible(visible);
}

void QtTextBox::setFocus() {
    if (!isHidden()) {
        QWidget::setFocus(Qt::OtherFocusReason);
    }
}

bool QtTextBox::hasFocus() const {
    return !isHidden() && window()->focusWidget() == this;
}

int QtTextBox::selStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int QtTextBox::selLength() const {
    return hasSelectedText() ? selectionLength() : 0;
}

void QtTextBox::setSelection(int start, int length) {
    start = std::clamp(start, 0, static_cast<int>(QLineEdit::text().size()));
    if (length > 0) {
        QLineEdit::setSelection(start, length);
    } else {
        setCursorPosition(start);
    }
}

int QtTextBox::selectionEnd() const {
    return hasSelectedText() ? QLineEdit::selectionEnd() : cursorPosition();
}

bool QtTextBox::event(QEvent* event) {
    // QLineEdit claims its own undo and redo keys before the window's shortcuts see
    // them; these go by as in any widget.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isUndoOrRedo(*key) || altHeld(*key) || isWindowKey(*key)) {
            // NOLINTNEXTLINE(bugprone-parent-virtual-call): past QLineEdit on purpose
            return QWidget::event(event);
        }
    }
    return QLineEdit::event(event);
}

void QtTextBox::setWindowKeys(const QList<QKeySequence>& keys) {
    windowKeys_ = keys;
}

bool QtTextBox::isWindowKey(const QKeyEvent& event) const {
    const QKeySequence pressed(
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    return windowKeys_.contains(pressed);
}

// The line edit's own menu without Undo and Redo (known by their captions; newer
// Qt versions also name them). The menu of the Menu key is the window's: a context
// menu asked for from the keyboard (the X11 platform asks for one at that key) goes
// up to the window.
void QtTextBox::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString undo = QLineEdit::tr("&Undo");
    const QString redo = QLineEdit::tr("&Redo");
    for (QAction* action : menu->actions()) {
        const QString caption = action->text().section(QLatin1Char('\t'), 0, 0);
        const QString name = action->objectName();
        if (caption == undo || caption == redo || name == QStringLiteral("edit-undo") ||
            name == QStringLiteral("edit-redo")) {
            menu->removeAction(action);
            delete action;
        }
    }
    while (!menu->actions().isEmpty() && menu->actions().constFirst()->isSeparator()) {
        QAction* separator = menu->actions().constFirst();
        menu->removeAction(separator);
        delete separator;
    }
    menu->popup(event->globalPos());
    event->accept();
}

void QtTextBox::keyPressEvent(QKeyEvent* event) {
    // A hidden box takes no keys, whoever sends them.
    if (isHidden()) {
        event->ignore();
        return;
    }
    // A key the input method lets through while it composes ends the composition: the
    // preedit is dropped, not committed by the line edit's caret moves. A modifier
    // (Shift for a capital after a dead key) is part of composing.
    if (!isModifierKey(event->key())) {
        dropPreedit();
    }
    if (int vk = virtualKeyCode(*event); vk != 0 && keyDown) {
        keyDown(vk, formShiftBits(event->modifiers()));
        if (isHidden()) {
            return; // a page key turned the page
        }
        if (vk == 0) {
            event->accept(); // the form took it: a move to another byte
            return;
        }
    }
    if (altHeld(*event) || isUndoOrRedo(*event)) {
        event->ignore();
        return;
    }
    const int typed = characterCode(*event);
    if (typed == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    int code = typed;
    if (keyPress) {
        keyPress(code);
    }
    if (code == 0) {
        event->accept();
        return;
    }
    if (code == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent replaced = keyEventFor(code, *event);
    QLineEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

// What an input method sends: text committed (a dead key and a letter, a compose
// sequence, a word chosen) goes the way of typed keys, one character at a time, so
// keyPress sees it and it types over the byte; the preedit, the text still being
// composed, is shown at the caret and types nothing. The surrounding text is the
// byte's own: an input method replaces none of it.
void QtTextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (isHidden()) {
        event->ignore();
        return;
    }
    event->accept();
    // The input method answers a request to commit its preedit with another event, and
    // typing asks for one (the form's setSelection, a box that takes the focus); while
    // a commit is typed, that event is the preedit the commit has already replaced.
    if (typingCommit_ || droppingPreedit_) {
        return;
    }
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    // The line edit forgets the preedit it shows before anything else moves its caret:
    // it would otherwise ask the input method to commit it once more.
    clearPreeditShown();
    if (!commit.isEmpty()) {
        typingCommit_ = true;
        for (const uint code : commit.toUcs4()) {
            if (isHidden()) {
                break; // the commit of the last byte of a page, or a page key, hid it
            }
            const char32_t c = code;
            QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                            QString::fromUcs4(&c, 1));
            keyPressEvent(&typed);
        }
        typingCommit_ = false;
    }
    if (!preedit.isEmpty() && !isHidden()) {
        // Shown without taking the selection with it: a preedit is no typing yet.
        deselect();
        QList<QInputMethodEvent::Attribute> attributes;
        for (const QInputMethodEvent::Attribute& a : event->attributes()) {
            if (a.type != QInputMethodEvent::Selection) {
                attributes.append(a);
            }
        }
        QInputMethodEvent shown(preedit, attributes);
        QLineEdit::inputMethodEvent(&shown);
        preeditShown_ = true;
    }
}

void QtTextBox::clearPreeditShown() {
    if (!preeditShown_) {
        return;
    }
    preeditShown_ = false;
    QInputMethodEvent none;
    QLineEdit::inputMethodEvent(&none);
}

void QtTextBox::dropPreedit() {
    if (!preeditShown_) {
        return;
    }
    clearPreeditShown();
    // Some input methods (fcitx5) answer a reset by committing the preedit at once: that
    // commit is the preedit being dropped, not typing.
    droppingPreedit_ = true;
    QGuiApplication::inputMethod()->reset();
    droppingPreedit_ = false;
}

void QtTextBox::mousePressEvent(QMouseEvent* event) {
    dropPreedit();
    QLineEdit::mousePressEvent(event);
}

} // namespace bl
