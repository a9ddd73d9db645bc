// SPDX-License-Identifier: MIT
// Keys at the real form: what is typed while no editor is shown changes nothing,
// a hidden editor hands the keyboard focus to the scroll bar, the editors have no
// undo of their own, and Alt+key is not typing.
#include "form_fixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionSlider>

using bl::test::FormFixture;

namespace {

// Every way an open editor disappears.
enum class Hide {
    PageDown,
    PageUp,
    ScrollArrow,
    ScrollTrough,
    OffsetsClick,
    GapClick,
    PastEndClick,
    JumpTo,
    SaveChanges,
    SaveAs,
    Drop,
    LastByteCommit,
};

constexpr int kFileSize = 2000; // pages 0 to 3; page 3 holds 464 bytes, 29 rows

QPoint scrollBarPart(bl::QtScrollBar* bar, QStyle::SubControl control) {
    return bar->partRect(control).center();
}

// The byte of the page shown that an editor is opened on before `how`.
int byteFor(Hide how) {
    return how == Hide::LastByteCommit ? kFileSize - 1 - 3 * 512 : 3;
}

int pageFor(Hide how) {
    switch (how) {
    case Hide::PageUp:
        return 1;
    case Hide::ScrollTrough:
        return 2;
    case Hide::PastEndClick:
    case Hide::LastByteCommit:
        return 3;
    default:
        return 0;
    }
}

// Does to the open editor what the user does in `how`.
void hideEditor(FormFixture& f, Hide how, bool charColumn) {
    switch (how) {
    case Hide::PageDown:
        QTest::keyClick(f.hexEditor(), Qt::Key_PageDown);
        break;
    case Hide::PageUp:
        QTest::keyClick(f.hexEditor(), Qt::Key_PageUp);
        break;
    case Hide::ScrollArrow:
        QTest::mouseClick(f.scrollBar(), Qt::LeftButton, Qt::NoModifier,
                          scrollBarPart(f.scrollBar(), QStyle::SC_ScrollBarAddLine));
        break;
    case Hide::ScrollTrough:
        QTest::mouseClick(f.scrollBar(), Qt::LeftButton, Qt::NoModifier,
                          scrollBarPart(f.scrollBar(), QStyle::SC_ScrollBarSubPage));
        break;
    case Hide::OffsetsClick:
        f.clickAt(20, 3);
        break;
    case Hide::GapClick:
        f.clickAt(350, 3);
        break;
    case Hide::PastEndClick:
        f.clickByte(16 * 30 + 5, charColumn);
        break;
    case Hide::JumpTo:
        f.menu.answers = {2};
        f.dialogs.answerInputs({QStringLiteral("600")});
        f.clickByte(100, false, Qt::RightButton);
        break;
    case Hide::SaveChanges:
        f.menu.answers = {0};
        f.clickByte(100, false, Qt::RightButton);
        break;
    case Hide::SaveAs:
        f.menu.answers = {1};
        f.dialogs.answerSaveDialogs({bl::FileDialogAnswer{true, f.path("copy.bin"), 1}});
        f.clickByte(100, false, Qt::RightButton);
        break;
    case Hide::Drop:
        f.form->picDisp_OLEDragDrop(
            {f.writeFile(QStringLiteral("other.bin"), FormFixture::counting(1500))});
        break;
    case Hide::LastByteCommit:
        FormFixture::type(charColumn ? QStringLiteral("Z") : QStringLiteral("00"));
        break;
    }
}

struct Snapshot {
    QByteArray memory;
    bool changed;
    std::vector<QString> lists;
    int page;
    QString file;
    QByteArray disk;
    qsizetype messages;
};

Snapshot snapshot(const FormFixture& f) {
    return {f.memory(),
            f.st().FileChanged,
            f.changeLists(),
            f.scrollBar()->value(),
            f.st().LoadedFile,
            FormFixture::readFile(f.st().LoadedFile),
            f.dialogs.messages().size()};
}

// A key with its modifiers and the text it types, as the X11 platform reports it.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
};

// Where two documents differ, for the failure message.
QString difference(const QByteArray& now, const QByteArray& was) {
    for (qsizetype i = 0; i < std::min(now.size(), was.size()); ++i) {
        if (now[i] != was[i]) {
            return QStringLiteral("offset %1 is %2, was %3")
                .arg(i)
                .arg(static_cast<unsigned char>(now[i]), 2, 16, QLatin1Char('0'))
                .arg(static_cast<unsigned char>(was[i]), 2, 16, QLatin1Char('0'));
        }
    }
    return now.size() == was.size() ? QString() : QStringLiteral("the length changed");
}

void press(QWidget* target, const Key& k) {
    QTest::sendKeyEvent(QTest::Click, target, k.key, k.text, k.mods);
}

} // namespace

Q_DECLARE_METATYPE(Hide)
Q_DECLARE_METATYPE(Key)

class FormKeys : public QObject {
    Q_OBJECT
private slots:
    void nothingTypedWithoutAnEditorChangesAnything_data();
    void nothingTypedWithoutAnEditorChangesAnything();
    void theScrollBarTakesTheFocusAndTurnsPages();
    void halfTypedEntryGoesWithItsEditor();
    void undoKeyIsNoEditorUndo();
    void editorMenuHasNoUndo();
    void altKeysAreNotTyping_data();
    void altKeysAreNotTyping();
};

void FormKeys::nothingTypedWithoutAnEditorChangesAnything_data() {
    QTest::addColumn<Hide>("how");
    QTest::addColumn<bool>("charColumn");
    const std::pair<const char*, Hide> ways[] = {
        {"Page Down", Hide::PageDown},
        {"Page Up", Hide::PageUp},
        {"scroll bar arrow", Hide::ScrollArrow},
        {"scroll bar trough", Hide::ScrollTrough},
        {"click on the offsets", Hide::OffsetsClick},
        {"click in the gap", Hide::GapClick},
        {"click past the end", Hide::PastEndClick},
        {"JumpTo", Hide::JumpTo},
        {"Save Changes", Hide::SaveChanges},
        {"Save As", Hide::SaveAs},
        {"drop of another file", Hide::Drop},
        {"commit of the last byte", Hide::LastByteCommit},
    };
    for (const auto& [name, how] : ways) {
        QTest::addRow("hex editor, %s", name) << how << false;
        // The character editor has no page keys.
        if (how != Hide::PageDown && how != Hide::PageUp) {
            QTest::addRow("character editor, %s", name) << how << true;
        }
    }
}

void FormKeys::nothingTypedWithoutAnEditorChangesAnything() {
    QFETCH(Hide, how);
    QFETCH(bool, charColumn);
    FormFixture f;
    f.load(FormFixture::counting(kFileSize));
    f.scrollBar()->setValue(pageFor(how));
    f.clickByte(byteFor(how), charColumn);
    QLineEdit* editor = charColumn ? f.charEditor() : f.hexEditor();
    QVERIFY(editor->hasFocus());

    hideEditor(f, how, charColumn);
    QVERIFY(!f.hexEditor()->isVisible());
    QVERIFY(!f.charEditor()->isVisible());
    const Snapshot before = snapshot(f);

    // Typed where the keyboard focus now is, then straight into the hidden editor.
    const QString keys = charColumn ? QStringLiteral("Z") : QStringLiteral("4f");
    FormFixture::type(keys);
    for (const QChar ch : keys) {
        QTest::keyClick(editor, ch.toLatin1());
    }

    const Snapshot after = snapshot(f);
    QVERIFY2(after.memory == before.memory, qPrintable(difference(after.memory, before.memory)));
    QCOMPARE(after.changed, before.changed);
    QCOMPARE(after.lists, before.lists);
    QCOMPARE(after.page, before.page);
    QCOMPARE(after.messages, before.messages);
    QVERIFY(!f.hexEditor()->isVisible());
    QVERIFY(!f.charEditor()->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.scrollBar()));
    // Closing asks about unsaved edits only when there were edits before the keys.
    f.form->Form_Unload();
    QCOMPARE(f.dialogs.messages().size() > after.messages, before.changed);
    QCOMPARE(FormFixture::readFile(f.st().LoadedFile), before.disk);
}

// Once a page change hid the editor, the keys are the scroll bar's: Page Up/Down
// and the arrows turn one page, typing does nothing.
void FormKeys::theScrollBarTakesTheFocusAndTurnsPages() {
    FormFixture f;
    f.load(FormFixture::counting(5 * 512));
    f.scrollBar()->setValue(1);
    f.clickByte(40);
    QTest::keyClick(f.hexEditor(), Qt::Key_PageDown);
    QCOMPARE(f.scrollBar()->value(), 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.scrollBar()));

    const std::pair<Qt::Key, int> steps[] = {{Qt::Key_PageDown, 3}, {Qt::Key_PageUp, 2},
                                             {Qt::Key_Down, 3},     {Qt::Key_Down, 4},
                                             {Qt::Key_Down, 4},     {Qt::Key_Up, 3}};
    for (const auto& [key, page] : steps) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(f.scrollBar()->value(), page);
        FormFixture::type(QStringLiteral("7"));
    }
    QVERIFY(!f.st().FileChanged);
    QVERIFY2(f.memory() == FormFixture::counting(5 * 512),
             qPrintable(difference(f.memory(), FormFixture::counting(5 * 512))));

    // A click on a byte gives the keys back to its editor.
    f.clickByte(2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.hexEditor()));
    FormFixture::type(QStringLiteral("5a"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[3 * 512 + 2]), 0x5A);
}

// One digit typed, the page turned: the second digit finds no editor, and the editor
// opened later shows its byte's own digits.
void FormKeys::halfTypedEntryGoesWithItsEditor() {
    FormFixture f;
    QByteArray data = FormFixture::counting(1024);
    data[5] = 0x41;
    f.load(data);
    f.clickByte(5);
    FormFixture::type(QStringLiteral("6"));
    QCOMPARE(f.hexEditor()->text(), QStringLiteral("61"));
    QTest::keyClick(f.hexEditor(), Qt::Key_PageDown);
    FormFixture::type(QStringLiteral("d"));
    QVERIFY2(f.memory() == data, qPrintable(difference(f.memory(), data)));
    QVERIFY(!f.st().FileChanged);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    QCOMPARE(f.scrollBar()->value(), 0);
    f.clickByte(5);
    QCOMPARE(f.hexEditor()->text(), QStringLiteral("41"));
    FormFixture::type(QStringLiteral("7e"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[5]), 0x7E);
    QCOMPARE(f.changes(0), QStringLiteral("5,"));
    QCOMPARE(f.changes(1), QString());
}

// Ctrl+Z in an editor is never the editor's own undo, which would put back what a
// key took away and so commit a value nobody typed: it is the program's, and takes
// back committed bytes only.
void FormKeys::undoKeyIsNoEditorUndo() {
    const auto press = [](QWidget* w, Qt::KeyboardModifiers mods, Qt::Key key = Qt::Key_Z) {
        QTest::keyClick(w, key, mods);
    };
    FormFixture f;
    QByteArray data = FormFixture::counting(1024);
    data[0x20] = 0x0A; // shown "."
    f.load(data);

    // Character editor: End and Backspace empty it; an editor's undo would put "."
    // back with the caret after it, a complete entry of 0x2E. Nothing is committed
    // yet, so the program's undo and redo find nothing and leave the box as it is.
    f.clickByte(0x20, true);
    QCOMPARE(f.charEditor()->text(), QStringLiteral("."));
    QTest::keyClick(f.charEditor(), Qt::Key_End);
    QTest::keyClick(f.charEditor(), Qt::Key_Backspace);
    press(f.charEditor(), Qt::ControlModifier);
    press(f.charEditor(), Qt::ControlModifier | Qt::ShiftModifier);
    press(f.charEditor(), Qt::ControlModifier, Qt::Key_Y);
    QCOMPARE(f.charEditor()->text(), QString());
    QVERIFY(f.charEditor()->isVisible());
    QVERIFY2(f.memory() == data, qPrintable(difference(f.memory(), data)));
    QVERIFY(!f.st().FileChanged);

    // Hex editor on the page's last byte, where the editor stays after the entry. The
    // undo takes the byte back and the editor shows it; a second finds nothing more.
    f.clickByte(511);
    FormFixture::type(QStringLiteral("ab"));
    QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("Ughh sel off page?!")});
    press(f.hexEditor(), Qt::ControlModifier);
    press(QApplication::focusWidget(), Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.hexEditor()));
    QCOMPARE(f.hexEditor()->text(), QStringLiteral("FF"));
    QVERIFY2(f.memory() == data, qPrintable(difference(f.memory(), data)));
    QCOMPARE(f.changes(0), QString());
    QVERIFY(!f.st().FileChanged);
    // Redo puts the entry back, once.
    press(f.hexEditor(), Qt::ControlModifier | Qt::ShiftModifier);
    press(QApplication::focusWidget(), Qt::ControlModifier, Qt::Key_Y);
    QCOMPARE(f.hexEditor()->text(), QStringLiteral("AB"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[511]), 0xAB);
    QCOMPARE(f.changes(0), QStringLiteral("511,511,511,"));
    QVERIFY(f.st().FileChanged);
    QCOMPARE(f.dialogs.messages().size(), 1);
}

// The editor's own right-click menu: no Undo or Redo, the clipboard entries stay.
void FormKeys::editorMenuHasNoUndo() {
    FormFixture f;
    f.load(FormFixture::counting(1024));
    f.clickByte(511);
    FormFixture::type(QStringLiteral("ab"));
    QCOMPARE(static_cast<unsigned char>(f.memory()[511]), 0xAB);

    const QPoint at = f.hexEditor()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.hexEditor()->mapToGlobal(at));
    QCoreApplication::sendEvent(f.hexEditor(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // Reads the menu's entries, uses Undo if it is there, and closes it.
    QStringList entries;
    QAction* undo = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            continue;
        }
        const QString name = a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        entries << name;
        if (name == QStringLiteral("Undo") && a->isEnabled()) {
            undo = a;
        }
    }
    if (undo) {
        undo->trigger();
    }
    menu->close();

    QVERIFY2(!entries.contains(QStringLiteral("Undo")), qPrintable(entries.join(u',')));
    QVERIFY2(!entries.contains(QStringLiteral("Redo")), qPrintable(entries.join(u',')));
    for (const char* kept : {"Cut", "Copy", "Paste", "Delete", "Select All"}) {
        QVERIFY2(entries.contains(QLatin1String(kept)), kept);
    }
    QCOMPARE(static_cast<unsigned char>(f.memory()[511]), 0xAB);
    QCOMPARE(f.hexEditor()->text(), QStringLiteral("AB"));
    QCOMPARE(f.changes(0), QStringLiteral("511,"));
}

void FormKeys::altKeysAreNotTyping_data() {
    QTest::addColumn<bool>("charColumn");
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<int>("stored"); // byte 5 afterwards; it starts as 0x41
    const auto alt = Qt::AltModifier;
    QTest::addRow("Alt+F, Alt+1 in the hex editor")
        << false << QList<Key>{{Qt::Key_F, alt, "f"}, {Qt::Key_1, alt, "1"}} << 0x41;
    QTest::addRow("Shift+Alt+F, Shift+Alt+A in the hex editor")
        << false
        << QList<Key>{{Qt::Key_F, alt | Qt::ShiftModifier, "F"},
                      {Qt::Key_A, alt | Qt::ShiftModifier, "A"}}
        << 0x41;
    QTest::addRow("Alt+Z in the character editor")
        << true << QList<Key>{{Qt::Key_Z, alt, "z"}} << 0x41;
    // AltGr comes as the group switch modifier on X11: it is typing.
    QTest::addRow("AltGr+Q in the character editor")
        << true << QList<Key>{{Qt::Key_At, Qt::GroupSwitchModifier, "@"}} << 0x40;
    QTest::addRow("a digit typed with AltGr in the hex editor")
        << false
        << QList<Key>{{Qt::Key_7, Qt::GroupSwitchModifier, "7"},
                      {Qt::Key_C, Qt::GroupSwitchModifier, "c"}}
        << 0x7C;
}

void FormKeys::altKeysAreNotTyping() {
    QFETCH(bool, charColumn);
    QFETCH(QList<Key>, keys);
    QFETCH(int, stored);
    FormFixture f;
    QByteArray data = FormFixture::counting(600);
    data[5] = 0x41;
    f.load(data);
    f.clickByte(5, charColumn);
    for (const Key& k : keys) {
        press(QApplication::focusWidget(), k);
    }
    QCOMPARE(static_cast<unsigned char>(f.memory()[5]), stored);
    QCOMPARE(f.st().FileChanged, stored != 0x41);
    if (stored == 0x41) {
        QCOMPARE(charColumn ? f.charEditor()->text() : f.hexEditor()->text(),
                 charColumn ? QStringLiteral("A") : QStringLiteral("41"));
        QCOMPARE(f.st().SelectedOffset, 5);
    }
}

QTEST_MAIN(FormKeys)
#include "test_form_keys.moc"
