// SPDX-License-Identifier: MIT
// How often the dump surface paints for one page turn, through the real widgets: once,
// whatever turned the page (the scroll bar's arrows, trough, thumb and wheel, the page
// keys, the keys that move an editor across a page's edge, the jump command, Find, undo
// and redo, a load). The event loop runs between a press and its release, as it does for a
// user, so a repaint that the release alone causes is counted too.
#include "form_fixture.h"
#include "qt_surface.h"

#include <QMimeData>
#include <QStyle>
#include <QUrl>
#include <QWheelEvent>
#include <functional>

using bl::test::FormFixture;
using bl::test::UserStep;

namespace {

constexpr int kFileSize = 5 * 512 - 100; // pages 0 to 4, the last of 412 bytes

using Steps = std::function<void(FormFixture&)>;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Lets the event loop do what is waiting: posted events, the repaints among them.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QWidget* keyTarget(FormFixture& f) {
    return QApplication::focusWidget() ? QApplication::focusWidget() : &f.host;
}

// A key pressed and let go, the event loop running in between.
Steps key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return [k, mods](FormFixture& f) {
        QWidget* target = keyTarget(f);
        QTest::keyPress(target, k, mods);
        settle();
        QTest::keyRelease(keyTarget(f), k, mods);
        settle();
    };
}

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
    settle();
}

// A left click on a part of the scroll bar.
Steps clickBar(QStyle::SubControl part) {
    return [part](FormFixture& f) {
        const QPoint at = f.scrollBar()->partRect(part).center();
        mouse(f.scrollBar(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(f.scrollBar(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    };
}

// The thumb dragged down by `pixels`, a move every 4 pixels.
Steps dragThumb(int pixels) {
    return [pixels](FormFixture& f) {
        bl::QtScrollBar* bar = f.scrollBar();
        const QPoint from = bar->partRect(QStyle::SC_ScrollBarSlider).center();
        mouse(bar, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int dy = 4; dy <= pixels; dy += 4) {
            mouse(bar, QEvent::MouseMove, from + QPoint(0, dy), Qt::LeftButton);
        }
        mouse(bar, QEvent::MouseButtonRelease, from + QPoint(0, pixels), Qt::NoButton);
    };
}

// One notch of a mouse wheel over the scroll bar (down: towards the file's end).
Steps wheel(bool down) {
    return [down](FormFixture& f) {
        bl::QtScrollBar* bar = f.scrollBar();
        const QPointF at = bar->rect().center();
        QWheelEvent event(at, bar->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar, &event);
        settle();
    };
}

// A left click on a byte's hex or character cell of the page shown.
Steps clickByte(int onPage, bool charColumn = false) {
    return [onPage, charColumn](FormFixture& f) {
        const int row = onPage / 16;
        const int col = onPage % 16;
        const QPoint at =
            f.surfacePoint(charColumn ? 360 + 6 * col + 1 : 54 + 18 * col + 1, 9 * row + 3);
        mouse(f.host.surfaceWidget(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(f.host.surfaceWidget(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    };
}

Steps toPage(int page) {
    return [page](FormFixture& f) {
        f.scrollBar()->setValue(page);
        settle();
    };
}

Steps focusBar() {
    return [](FormFixture& f) {
        f.scrollBar()->setFocus(Qt::TabFocusReason);
        settle();
    };
}

Steps type(const char* keys) {
    return [keys](FormFixture&) {
        FormFixture::type(QString::fromLatin1(keys));
        settle();
    };
}

// Ctrl+G with the offset typed into the input box.
Steps jumpTo(const char* offset) {
    return [offset](FormFixture& f) {
        f.dialogs.answerInputs({QString::fromLatin1(offset)});
        key(Qt::Key_G, Qt::ControlModifier)(f);
    };
}

// Ctrl+F with the query typed into the input box.
Steps find(const char* query) {
    return [query](FormFixture& f) {
        f.dialogs.playAtInputs({UserStep::typeAndOk(QString::fromLatin1(query))});
        key(Qt::Key_F, Qt::ControlModifier)(f);
    };
}

// Another file dropped on the dump, as the window system drops it.
Steps dropFile() {
    return [](FormFixture& f) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(
            f.writeFile(QStringLiteral("other.bin"), FormFixture::counting(kFileSize)))});
        f.dropAt(f.host.surfaceWidget()->geometry().center(), data, Qt::CopyAction, Qt::NoModifier);
        settle();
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

Steps nothing() {
    return [](FormFixture&) {};
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class PageTurnPaints : public QObject {
    Q_OBJECT
private slots:
    void onePaintPerTurn_data();
    void onePaintPerTurn();
};

void PageTurnPaints::onePaintPerTurn_data() {
    QTest::addColumn<Steps>("before"); // brings the form where the turn starts, uncounted
    QTest::addColumn<Steps>("turn");
    QTest::addColumn<int>("page"); // the page shown after the turn
    QTest::addColumn<int>("paints");
    const auto row = [](const char* name, Steps before, Steps turn, int page, int paints = 1) {
        QTest::newRow(name) << before << turn << page << paints;
    };
    using S = QStyle;
    row("scroll bar: trough below the thumb", toPage(2), clickBar(S::SC_ScrollBarAddPage), 3);
    row("scroll bar: trough above the thumb", toPage(2), clickBar(S::SC_ScrollBarSubPage), 1);
    row("scroll bar: down arrow", toPage(2), clickBar(S::SC_ScrollBarAddLine), 3);
    row("scroll bar: up arrow", toPage(2), clickBar(S::SC_ScrollBarSubLine), 1);
    row("scroll bar: down arrow with the hex editor open", seq({toPage(2), clickByte(40)}),
        clickBar(S::SC_ScrollBarAddLine), 3);
    row("scroll bar: thumb dragged", nothing(), dragThumb(120), -1);
    row("scroll bar: wheel down", toPage(2), wheel(true), 3);
    row("scroll bar: wheel up", toPage(2), wheel(false), 1);
    row("scroll bar: down arrow on the last page (no turn)", toPage(4),
        clickBar(S::SC_ScrollBarAddLine), 4, 0);
    row("scroll bar's keys: Page Down", seq({toPage(2), focusBar()}), key(Qt::Key_PageDown), 3);
    row("scroll bar's keys: Page Up", seq({toPage(2), focusBar()}), key(Qt::Key_PageUp), 1);
    row("scroll bar's keys: End", seq({toPage(2), focusBar()}), key(Qt::Key_End), 4);
    row("scroll bar's keys: Home", seq({toPage(2), focusBar()}), key(Qt::Key_Home), 0);
    row("hex editor: Page Down", seq({toPage(2), clickByte(40)}), key(Qt::Key_PageDown), 3);
    row("hex editor: Page Up", seq({toPage(2), clickByte(40)}), key(Qt::Key_PageUp), 1);
    row("hex editor: Down from the last row", seq({toPage(2), clickByte(500)}), key(Qt::Key_Down),
        3);
    row("character editor: Up from the first row", seq({toPage(2), clickByte(3, true)}),
        key(Qt::Key_Up), 1);
    row("Ctrl+End", seq({toPage(1), clickByte(7)}), key(Qt::Key_End, Qt::ControlModifier), 4);
    row("Ctrl+Home", seq({toPage(3), clickByte(7, true)}), key(Qt::Key_Home, Qt::ControlModifier),
        0);
    row("jump to an offset", toPage(0), jumpTo("600"), 3);
    row("Find: a hit on a later page", seq({toPage(1), clickByte(500)}), find("05 06"), 2);
    row("undo on another page", seq({toPage(1), clickByte(5), type("ab"), toPage(4)}),
        key(Qt::Key_Z, Qt::ControlModifier), 1);
    row("redo on another page",
        seq({toPage(1), clickByte(5), type("ab"), key(Qt::Key_Z, Qt::ControlModifier), toPage(3)}),
        key(Qt::Key_Y, Qt::ControlModifier), 1);
    // Loading shows page 0 through the scroll bar and draws it once more.
    row("a file dropped (after a save)", seq({toPage(3), key(Qt::Key_S, Qt::ControlModifier)}),
        dropFile(), 0);
}

void PageTurnPaints::onePaintPerTurn() {
    QFETCH(Steps, before);
    QFETCH(Steps, turn);
    QFETCH(int, page);
    QFETCH(int, paints);
    FormFixture f;
    f.load(FormFixture::counting(kFileSize));
    // An edited byte on every page, so that each drawing highlights one.
    for (int p = 4; p >= 0; --p) {
        f.scrollBar()->setValue(p);
        f.form->context().commitByte(p * 512 + 17, 0xEE);
    }
    QCOMPARE(f.changes(3), QStringLiteral("1553,"));
    settle();
    before(f);
    settle();
    const int from = f.scrollBar()->value();
    PaintCounter counter(f.host.surfaceWidget());
    turn(f);
    settle();
    const int shown = f.scrollBar()->value();
    if (page >= 0) {
        QCOMPARE(shown, page);
    } else {
        QVERIFY2(shown > from, "the drag turned no page");
    }
    QCOMPARE(counter.paints, paints);
    // The page turned to is the one drawn.
    const QString top = QStringLiteral("%1").arg(shown * 512, 6, 16, QLatin1Char('0')).toUpper();
    QVERIFY2(f.host.surface()->readerText().startsWith(top),
             qPrintable(f.host.surface()->readerText().left(20)));
    QVERIFY(f.dialogs.messages().isEmpty());
}

QTEST_MAIN(PageTurnPaints)
#include "test_page_turn_paints.moc"
