// SPDX-License-Identifier: MIT
// Reaching a byte with the keyboard through the real widgets: key events go to the
// widget with the focus, so the window's shortcuts (F2, Return, the keypad's Enter,
// Ctrl+Home and Ctrl+End, which the line edit would claim) and the editors' own
// arrows are what a user's keys do.
#include "form_fixture.h"

#include <functional>

using bl::test::FormFixture;

namespace {

constexpr int kFileSize = 1500; // pages 0 to 2, the last of 476 bytes

using Steps = std::function<void(FormFixture&)>;

void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // With no widget focused the key goes to the window itself.
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        target = QApplication::activeWindow();
    }
    if (!target) {
        qFatal("no window is active");
    }
    QTest::keyClick(target, key, mods);
}

Steps keys(std::initializer_list<Qt::Key> list, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const std::vector<Qt::Key> ks(list);
    return [ks, mods](FormFixture&) {
        for (const Qt::Key k : ks) {
            press(k, mods);
        }
    };
}

Steps seq(std::initializer_list<Steps> list) {
    const std::vector<Steps> steps(list);
    return [steps](FormFixture& f) {
        for (const Steps& s : steps) {
            s(f);
        }
    };
}

Steps hexAt(int offset) {
    return [offset](FormFixture& f) { f.clickByte(offset); };
}
Steps chrAt(int offset) {
    return [offset](FormFixture& f) { f.clickByte(offset, true); };
}
Steps type(const char* text) {
    return [text](FormFixture&) { FormFixture::type(QString::fromLatin1(text)); };
}
Steps toPage(int page) {
    return [page](FormFixture& f) { f.scrollBar()->setValue(page); };
}

// What the user sees: the page, the editor shown ("hex", "char" or "none") over
// which byte of the page with what text and where its caret stands, and which
// widget has the focus.
struct Seen {
    int page;
    QString editor;
    int onPage;
    QString text;
    int caret;
    QString focus;
    friend bool operator==(const Seen&, const Seen&) = default;
};

QString describe(const Seen& s) {
    return QStringLiteral("page %1, %2 editor on %3 [%4] caret %5, focus %6")
        .arg(s.page)
        .arg(s.editor)
        .arg(s.onPage)
        .arg(s.text)
        .arg(s.caret)
        .arg(s.focus);
}

Seen seen(FormFixture& f) {
    const QWidget* focus = QApplication::focusWidget();
    const QString focusName = focus == f.hexEditor()    ? QStringLiteral("hex")
                              : focus == f.charEditor() ? QStringLiteral("char")
                              : focus == f.scrollBar()  ? QStringLiteral("bar")
                                                        : QStringLiteral("window");
    QLineEdit* box = f.hexEditor()->isVisible()    ? f.hexEditor()
                     : f.charEditor()->isVisible() ? f.charEditor()
                                                   : nullptr;
    if (!box) {
        return {f.scrollBar()->value(), QStringLiteral("none"), -1, QString(), 0, focusName};
    }
    const bool hex = box == f.hexEditor();
    const bl::TextBox& tb = hex ? f.host.txtEdit() : f.host.txtChr();
    const double column = hex ? (tb.left() - 54) / 18 : (tb.left() - 360) / 6;
    const int onPage = static_cast<int>((tb.top() - 1) / 9) * 16 + static_cast<int>(column);
    return {f.scrollBar()->value(),
            hex ? QStringLiteral("hex") : QStringLiteral("char"),
            onPage,
            box->text(),
            box->cursorPosition(),
            focusName};
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class FormMoves : public QObject {
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
};

void FormMoves::moves_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("expected"); // describe(Seen)
    QTest::addColumn<QString>("stored");   // bytes that differ from the file's: "5:0A"
    const auto row = [](const char* name, Steps steps, Seen s, const char* stored = "") {
        QTest::newRow(name) << steps << describe(s) << QString::fromLatin1(stored);
    };
    const QString hex = QStringLiteral("hex");
    const QString chr = QStringLiteral("char");

    row("F2 after the load", keys({Qt::Key_F2}), {0, hex, 0, "00", 0, hex});
    row("Return on the scroll bar after Page Down",
        seq({hexAt(5), keys({Qt::Key_PageDown, Qt::Key_Return})}), {1, hex, 0, "00", 0, hex});
    row("the keypad's Enter after the load", keys({Qt::Key_Enter}, Qt::KeypadModifier),
        {0, hex, 0, "00", 0, hex});
    row("Shift+F2 in the hex editor", seq({hexAt(65), keys({Qt::Key_F2}, Qt::ShiftModifier)}),
        {0, chr, 65, "A", 0, chr});
    row("Down, Down", seq({hexAt(5), keys({Qt::Key_Down, Qt::Key_Down})}),
        {0, hex, 37, "25", 0, hex});
    row("Right within the byte, Down keeps the caret",
        seq({hexAt(5), keys({Qt::Key_Right, Qt::Key_Down})}), {0, hex, 21, "15", 1, hex});
    row("Right twice: the next byte", seq({hexAt(5), keys({Qt::Key_Right, Qt::Key_Right})}),
        {0, hex, 6, "06", 0, hex});
    row("Left from the first digit, then a digit typed over the last",
        seq({hexAt(6), keys({Qt::Key_Left}), type("a")}), {0, hex, 6, "06", 0, hex}, "5:0A");
    row("half-typed, Down: nothing stored", seq({hexAt(5), type("7"), keys({Qt::Key_Down})}),
        {0, hex, 21, "15", 1, hex});
    row("Down from the page's last row", seq({hexAt(500), keys({Qt::Key_Down})}),
        {1, hex, 4, "04", 0, hex});
    row("Left from the page's first byte", seq({toPage(1), hexAt(0), keys({Qt::Key_Left})}),
        {0, hex, 511, "FF", 1, hex});
    row("Ctrl+End in the hex editor", seq({hexAt(5), keys({Qt::Key_End}, Qt::ControlModifier)}),
        {2, hex, 475, "DB", 0, hex});
    row("Ctrl+End, Ctrl+Home in the character editor",
        seq({chrAt(65), keys({Qt::Key_End, Qt::Key_Home}, Qt::ControlModifier)}),
        {0, chr, 0, ".", 0, chr});
    row("character Right, Left, Left",
        seq({chrAt(65), keys({Qt::Key_Right, Qt::Key_Left, Qt::Key_Left})}),
        {0, chr, 64, "@", 0, chr});
    row("character Up from the page's first row", seq({toPage(1), chrAt(3), keys({Qt::Key_Up})}),
        {0, chr, 499, QString(QChar(0x2264)), 0, chr});
    row("Right at the file's last byte",
        seq({toPage(2), hexAt(475), keys({Qt::Key_Right, Qt::Key_Right})}),
        {2, hex, 475, "DB", 1, hex});
}

void FormMoves::moves() {
    QFETCH(Steps, steps);
    QFETCH(QString, expected);
    QFETCH(QString, stored);
    FormFixture f;
    f.load(FormFixture::counting(kFileSize));
    steps(f);
    QCOMPARE(describe(seen(f)), expected);
    QStringList differ;
    const QByteArray now = f.memory();
    for (int i = 0; i < now.size(); ++i) {
        if (static_cast<unsigned char>(now[i]) != (i & 0xFF)) {
            differ << QStringLiteral("%1:%2")
                          .arg(i)
                          .arg(static_cast<unsigned char>(now[i]), 2, 16, QLatin1Char('0'))
                          .toUpper();
        }
    }
    QCOMPARE(differ.join(QLatin1Char(' ')), stored);
    QVERIFY(f.dialogs.messages().isEmpty());
}

QTEST_MAIN(FormMoves)
#include "test_form_moves.moc"
