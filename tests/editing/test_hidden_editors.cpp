// SPDX-License-Identifier: MIT
// The editing procedures on their own (the form on in-memory controls): the key,
// change and page-key handlers of an editor do their work while it is shown and
// nothing at all while it is hidden, whatever its text and caret.
#include "fake_world.h"
#include "frm_byteloom.h"
#include "scripted_dialogs.h"

#include <QTest>

using namespace bl;
using namespace bl::fakes;

namespace {

const QString kPath = QStringLiteral("/data/file.bin");

using World = FakeWorld;

enum class Handler {
    HexKeyPress,
    CharKeyPress,
    HexChange,
    CharChange,
    HexPageKey,
    HexDown,
    CharDown
};

FileBytes counting(int size) {
    FileBytes b(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    return b;
}

} // namespace

Q_DECLARE_METATYPE(Handler)

class TestHiddenEditors : public QObject {
    Q_OBJECT
private slots:
    void handlers_data();
    void handlers();
};

void TestHiddenEditors::handlers_data() {
    QTest::addColumn<Handler>("handler");
    QTest::addColumn<bool>("hidden");
    const std::pair<const char*, Handler> handlers[] = {
        {"hex editor keyPress", Handler::HexKeyPress},
        {"character editor keyPress", Handler::CharKeyPress},
        {"hex editor change at caret 2", Handler::HexChange},
        {"character editor change at caret 1", Handler::CharChange},
        {"hex editor Page Down", Handler::HexPageKey},
        {"hex editor Down", Handler::HexDown},
        {"character editor Down", Handler::CharDown},
    };
    for (const auto& [name, handler] : handlers) {
        QTest::addRow("%s, shown", name) << handler << false;
        QTest::addRow("%s, hidden", name) << handler << true;
    }
}

void TestHiddenEditors::handlers() {
    QFETCH(Handler, handler);
    QFETCH(bool, hidden);
    World w;
    w.files.content[kPath] = counting(1500);
    w.form.loadfile(kPath);
    const bool hex = handler != Handler::CharKeyPress && handler != Handler::CharChange &&
                     handler != Handler::CharDown;
    FakeTextBox& box = hex ? w.txtEdit : w.txtChr;
    // Byte 3 of page 0, in its column.
    w.pic.mouseDown(kLeftButton, 0, hex ? 54 + 18 * 3 + 1 : 360 + 6 * 3 + 1, 3);
    QVERIFY(box.isVisible());
    if (hidden) {
        // A page change and back: the editor stays hidden over byte 3's cell.
        w.scroll.setValue(1);
        w.scroll.setValue(0);
        QVERIFY(!box.isVisible());
    }

    int key = hex ? '4' : 'Z';
    switch (handler) {
    case Handler::HexKeyPress:
    case Handler::CharKeyPress:
        box.keyPress(key);
        QCOMPARE(key, hidden ? 0 : (hex ? '4' : 'Z'));
        break;
    case Handler::HexChange:
    case Handler::CharChange:
        // A complete entry standing in the box, as typing would leave it.
        box.setText(hex ? QStringLiteral("4F") : QStringLiteral("Z"));
        box.setSelection(hex ? 2 : 1, 0);
        box.change();
        break;
    case Handler::HexPageKey:
        key = kKeyPageDown;
        box.keyDown(key, 0);
        break;
    case Handler::HexDown:
    case Handler::CharDown: {
        // A shown editor takes the key and moves to byte 19, a row down.
        key = kKeyDown;
        box.keyDown(key, 0);
        const bool moves = !hidden;
        QCOMPARE(key, moves ? 0 : kKeyDown);
        QCOMPARE(box.isVisible(), moves);
        QCOMPARE(box.top(), moves ? 10.0 : 1.0);
        QCOMPARE(w.form.state().SelectedOffset, moves ? 19 : 3);
        break;
    }
    }

    const FormState& st = w.form.state();
    const bool commits =
        !hidden && (handler == Handler::HexChange || handler == Handler::CharChange);
    QCOMPARE(st.FileBytes[3], commits ? std::uint8_t(hex ? 0x4F : 0x5A) : std::uint8_t(3));
    QCOMPARE(st.FileChanged, commits);
    QCOMPARE(st.History.pageChanges(0), commits ? QStringLiteral("3,") : QString());
    QCOMPARE(w.scroll.value(), !hidden && handler == Handler::HexPageKey ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestHiddenEditors)
#include "test_hidden_editors.moc"
