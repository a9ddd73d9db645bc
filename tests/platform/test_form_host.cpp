// SPDX-License-Identifier: MIT
// The top-level window: where its controls lie in points, the editors covering a
// byte's cell on screen, closing, the popup menu (at the pointer or at a point of
// the dump, with its keys shown), drops anywhere on the window and the caption of a
// name that is not UTF-8.
#include "keys.h"
#include "qt_form_host.h"
#include "qt_paths.h"
#include "qt_popup_menu.h"
#include "qt_surface.h"
#include "scroll_bar.h"
#include "surface.h"
#include "text_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

using namespace bl;

namespace {

const QRgb kYellowPx = qRgb(255, 255, 0);

// The rectangle of a cell of the drawing area (points) in the window's pixels.
QRect cellOnWindow(const QtFormHost& host, double x, double y, int cells) {
    const QPoint origin =
        host.surfaceWidget()->geometry().topLeft() + host.surfaceWidget()->contentsRect().topLeft();
    const int left = qRound(x * 4 / 3), top = qRound(y * 4 / 3);
    return QRect(origin.x() + left, origin.y() + top, qRound((x + 6 * cells) * 4 / 3) - left,
                 qRound((y + 9) * 4 / 3) - top);
}

} // namespace

class TestFormHost : public QObject {
    Q_OBJECT
private slots:
    void controlsLieWhereTheFormExpects();
    void editorsCoverTheirByteOnScreen_data();
    void editorsCoverTheirByteOnScreen();
    void closingRaisesUnloadOnce();
    void becomingActiveRaisesActivated();
    void popupMenuGivesTheChosenIndex_data();
    void popupMenuGivesTheChosenIndex();
    void popupMenuFromTheKeyboardOpensAtThePoint_data();
    void popupMenuFromTheKeyboardOpensAtThePoint();
    void menuShowsItsKeysWithoutTakingThem();
    void dropAnywhereIsADropOnTheDump_data();
    void dropAnywhereIsADropOnTheDump();
    void captionShowsNamesReadably_data();
    void captionShowsNamesReadably();
};

// The drawing area holds exactly the 32 rows of a page; the scroll bar overlaps
// the surface's right edge, clear of the dump text that ends at 456 points.
void TestFormHost::controlsLieWhereTheFormExpects() {
    QtFormHost host;
    QCOMPARE(host.caption(), QStringLiteral("Byteloom"));
    QCOMPARE(host.size(), QSize(633, 389));
    // A bigger window moves and stretches nothing.
    host.resize(900, 700);
    QCOMPARE(host.size(), QSize(900, 700));
    QCOMPARE(host.surfaceWidget()->geometry(), QRect(0, 0, 633, 388));
    QCOMPARE(host.surfaceWidget()->contentsRect().size(), QSize(629, 384));
    QCOMPARE(host.surfaceImage().size(), QSize(629, 384));
    QCOMPARE(host.scrollBarWidget()->geometry(), QRect(616, 0, 17, 388));
    QVERIFY(host.scrollBarWidget()->geometry().left() > qRound(456 * 4.0 / 3));
    QVERIFY(!host.scroll().isVisible());
    QVERIFY(!host.txtEdit().isVisible());
    QVERIFY(!host.txtChr().isVisible());
    QCOMPARE(host.hexEditorWidget()->maxLength(), 2);
    QCOMPARE(host.charEditorWidget()->maxLength(), 1);
    QCOMPARE(host.scroll().value(), 0);
    QCOMPARE(host.scroll().maximum(), 10);
}

void TestFormHost::editorsCoverTheirByteOnScreen_data() {
    QTest::addColumn<bool>("hex");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("cellX");
    QTest::addColumn<double>("cellY");
    QTest::newRow("hex editor on byte 5") << true << 144.0 << 1.0 << 15.0 << 144.0 << 0.0;
    QTest::newRow("char editor on byte 5") << false << 390.0 << 1.0 << 6.0 << 390.0 << 0.0;
    QTest::newRow("hex editor on the last byte")
        << true << 324.0 << 280.0 << 15.0 << 324.0 << 279.0;
}

// Placed as the form places them (1 point below the row's top), the editors sit
// over the byte's cell in the window, above the surface, and give back exactly
// the numbers they were placed with.
void TestFormHost::editorsCoverTheirByteOnScreen() {
    QFETCH(bool, hex);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, width);
    QFETCH(double, cellX);
    QFETCH(double, cellY);
    QtFormHost host;
    host.picDisp().removePicture();
    host.picDisp().clear();
    TextBox& box = hex ? host.txtEdit() : host.txtChr();
    QWidget* widget = hex ? static_cast<QWidget*>(host.hexEditorWidget())
                          : static_cast<QWidget*>(host.charEditorWidget());
    box.move(left, top, width, 9);
    box.setText(hex ? QStringLiteral("41") : QStringLiteral("A"));
    box.show();
    QCOMPARE(box.left(), left);
    QCOMPARE(box.top(), top);
    QCOMPARE(box.width(), width);
    QCOMPARE(box.height(), 9.0);

    const QRect cell = cellOnWindow(host, cellX, cellY, 1);
    const QRect editor = widget->geometry();
    QCOMPARE(editor.left(), cell.left());
    QCOMPARE(editor.height(), 12);
    QVERIFY(editor.top() > cell.top() && editor.top() <= cell.top() + 2);
    QCOMPARE(editor.width(), qRound(width * 4 / 3));

    // On screen the editor's yellow lies over the cell: the editor is above the
    // surface in the stacking order.
    const QImage shot = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint inside(editor.right() - 1, editor.center().y());
    QCOMPARE(shot.pixel(inside), kYellowPx);
    QVERIFY(host.surfaceImage().pixel(inside - cellOnWindow(host, 0, 0, 1).topLeft()) != kYellowPx);
}

void TestFormHost::closingRaisesUnloadOnce() {
    QtFormHost host;
    int unloads = 0;
    bool visibleDuringUnload = false;
    host.unload = [&] {
        ++unloads;
        visibleDuringUnload = host.isVisible();
    };
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(host.close());
    QCOMPARE(unloads, 1);
    QVERIFY(visibleDuringUnload);
    QVERIFY(!host.isVisible());
}

// Each time the window becomes the active one, activated is raised once, after Qt has
// handled the activation (it is posted), and only if the window is still active then.
void TestFormHost::becomingActiveRaisesActivated() {
    QtFormHost host;
    int raised = 0;
    bool activeThen = false;
    host.activated = [&] {
        ++raised;
        activeThen = host.isActiveWindow();
    };
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QTRY_COMPARE(raised, 1);
    QVERIFY(activeThen);

    // Another window of the program takes the activation, then the user comes back.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCoreApplication::processEvents();
    QCOMPARE(raised, 1);
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QTRY_COMPARE(raised, 2);

    // Raised after the event, not from inside it.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&host, &activate);
    QCOMPARE(raised, 2);
    QCoreApplication::processEvents();
    QCOMPARE(raised, 3);

    // An activation that is over when its turn comes (the window is not the active one
    // then) raises nothing.
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCoreApplication::processEvents();
    QApplication::sendEvent(&host, &activate);
    QCoreApplication::processEvents();
    QCOMPARE(raised, 3);
}

void TestFormHost::popupMenuGivesTheChosenIndex_data() {
    QTest::addColumn<int>("downs"); // Down presses before the last key
    QTest::addColumn<int>("lastKey");
    QTest::addColumn<int>("expected");
    QTest::newRow("first item") << 1 << int(Qt::Key_Return) << 0;
    QTest::newRow("third item") << 3 << int(Qt::Key_Return) << 2;
    QTest::newRow("dismissed") << 2 << int(Qt::Key_Escape) << -1;
}

void TestFormHost::popupMenuGivesTheChosenIndex() {
    QFETCH(int, downs);
    QFETCH(int, lastKey);
    QFETCH(int, expected);
    QtFormHost host;
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    host.mnuPopup().setItems({QStringLiteral("Save Changes"), QStringLiteral("Save As"),
                              QStringLiteral("JumpTo Offset")},
                             {});
    QStringList shown;
    QTimer::singleShot(0, &host, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            return;
        }
        for (QAction* a : menu->actions()) {
            shown << a->text();
        }
        for (int i = 0; i < downs; ++i) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QTest::keyClick(menu, static_cast<Qt::Key>(lastKey));
    });
    // Should the menu not be found, this ends the wait instead of hanging the test.
    QTimer::singleShot(5000, &host, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    });
    QCOMPARE(host.mnuPopup().popup(), expected);
    QCOMPARE(shown, (QStringList{QStringLiteral("Save Changes"), QStringLiteral("Save As"),
                                 QStringLiteral("JumpTo Offset")}));
}

void TestFormHost::popupMenuFromTheKeyboardOpensAtThePoint_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("below byte 5's hex cell") << 144.0 << 9.0;
    QTest::newRow("the page's top-left corner") << 0.0 << 0.0;
    QTest::newRow("below the last row's byte 15") << 324.0 << 288.0;
}

// The menu's top-left corner lies on the point of the drawing area it was given.
void TestFormHost::popupMenuFromTheKeyboardOpensAtThePoint() {
    QFETCH(double, x);
    QFETCH(double, y);
    QtFormHost host;
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    host.mnuPopup().setItems({QStringLiteral("Save Changes"), QStringLiteral("Save As"),
                              QStringLiteral("JumpTo Offset")},
                             {});
    QPoint shownAt(-1, -1);
    QTimer::singleShot(0, &host, [&] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            shownAt = menu->mapToGlobal(QPoint(0, 0));
            menu->close();
        }
    });
    QCOMPARE(host.mnuPopup().popupAt(x, y), -1);
    const QRect cell = cellOnWindow(host, x, y, 1);
    QCOMPARE(shownAt, host.mapToGlobal(cell.topLeft()));
}

// The shortcut column shows each item's key, the captions stay as they are, and the
// key still runs once, as the window's: the menu's copy of it is no second shortcut.
void TestFormHost::menuShowsItsKeysWithoutTakingThem() {
    QtFormHost host;
    host.setCommandKeys({{'S', kCtrlMask}, {'S', kCtrlMask | kShiftMask}, {'G', kCtrlMask}});
    std::vector<KeyChord> commands;
    host.keyCommand = [&](KeyChord key) { commands.push_back(key); };
    host.mnuPopup().setItems(
        {QStringLiteral("Save Changes"), QStringLiteral("Save As"),
         QStringLiteral("JumpTo Offset")},
        {QStringLiteral("Ctrl+S"), QStringLiteral("Ctrl+Shift+S"), QStringLiteral("Ctrl+G")});
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QStringList captions;
    QStringList keys;
    for (QAction* a : host.popupMenuWidget()->actions()) {
        captions << a->text();
        keys << a->shortcut().toString(QKeySequence::NativeText);
        QVERIFY(a->isShortcutVisibleInContextMenu());
    }
    QCOMPARE(captions, (QStringList{QStringLiteral("Save Changes"), QStringLiteral("Save As"),
                                    QStringLiteral("JumpTo Offset")}));
    QCOMPARE(keys, (QStringList{QStringLiteral("Ctrl+S"), QStringLiteral("Ctrl+Shift+S"),
                                QStringLiteral("Ctrl+G")}));
    int triggered = 0;
    for (QAction* a : host.popupMenuWidget()->actions()) {
        connect(a, &QAction::triggered, &host, [&] { ++triggered; });
    }
    QTest::keyClick(&host, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&host, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(commands, (std::vector<KeyChord>{
                           {'S', kCtrlMask}, {'S', kCtrlMask | kShiftMask}, {'G', kCtrlMask}}));
    QCOMPARE(triggered, 0);
}

void TestFormHost::dropAnywhereIsADropOnTheDump_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("files"); // a file's URL and its text, or text alone
    QTest::addColumn<int>("modifiers");
    const QStringList places{
        QStringLiteral("dump"),       QStringLiteral("surface frame"),
        QStringLiteral("hex editor"), QStringLiteral("char editor"),
        QStringLiteral("scroll bar"), QStringLiteral("strip below the surface")};
    for (const QString& place : places) {
        QTest::addRow("file on the %s", qPrintable(place)) << place << true << int(Qt::NoModifier);
        QTest::addRow("file on the %s, Shift-drag", qPrintable(place))
            << place << true << int(Qt::ShiftModifier);
        QTest::addRow("text on the %s", qPrintable(place)) << place << false << int(Qt::NoModifier);
    }
}

// A drag as the window system delivers it to the window: it enters over the dump,
// moves to a place and is dropped there. Wherever that is, a file is a drop on the
// dump, taken as a copy; text is refused, and an open editor's text never changes.
void TestFormHost::dropAnywhereIsADropOnTheDump() {
    QFETCH(QString, place);
    QFETCH(bool, files);
    QFETCH(int, modifiers);
    QtFormHost host;
    host.txtEdit().move(144, 1, 15, 9);
    host.txtEdit().setText(QStringLiteral("41"));
    host.txtEdit().show();
    host.txtChr().move(390, 10, 6, 9);
    host.txtChr().setText(QStringLiteral("A"));
    host.txtChr().show();
    host.scroll().show();
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    int changes = 0;
    host.txtEdit().change = [&] { ++changes; };
    host.txtChr().change = [&] { ++changes; };
    std::vector<QStringList> dropped;
    host.picDisp().dropped = [&](const QStringList& f) { dropped.push_back(f); };

    const QMap<QString, QPoint> at{
        {QStringLiteral("dump"), QPoint(100, 100)},
        {QStringLiteral("surface frame"), QPoint(1, 200)},
        {QStringLiteral("hex editor"), host.hexEditorWidget()->geometry().center()},
        {QStringLiteral("char editor"), host.charEditorWidget()->geometry().center()},
        {QStringLiteral("scroll bar"), host.scrollBarWidget()->geometry().center()},
        {QStringLiteral("strip below the surface"),
         QPoint(300, host.surfaceWidget()->geometry().bottom() + 1)},
    };
    const QPoint target = at.value(place);
    QVERIFY(host.rect().contains(target));
    // The target is where the row says: an editor row lands on the editor.
    QWidget* under = host.childAt(target);
    if (place.endsWith(QLatin1String("editor"))) {
        QCOMPARE(under, place.startsWith(QLatin1String("hex"))
                            ? static_cast<QWidget*>(host.hexEditorWidget())
                            : static_cast<QWidget*>(host.charEditorWidget()));
    }
    if (place == QLatin1String("strip below the surface")) {
        QCOMPARE(under, nullptr);
    }

    QMimeData data;
    const QString name = QStringLiteral("/tmp/dropped file.bin");
    if (files) {
        data.setUrls({QUrl::fromLocalFile(name)});
    }
    data.setText(files ? QUrl::fromLocalFile(name).toString() : QStringLiteral("4F"));
    const auto actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const auto mods = static_cast<Qt::KeyboardModifiers>(modifiers);
    QWindow* window = host.windowHandle();
    QDragEnterEvent enter(QPoint(100, 100), actions, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(target, actions, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(QPointF(target), actions, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(window, &drop);

    QCOMPARE(host.txtEdit().text(), QStringLiteral("41"));
    QCOMPARE(host.txtChr().text(), QStringLiteral("A"));
    QCOMPARE(changes, 0);
    if (!files) {
        QVERIFY(!drop.isAccepted());
        QVERIFY(dropped.empty());
        return;
    }
    QVERIFY(move.isAccepted());
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(dropped, std::vector<QStringList>{QStringList{name}});
}

void TestFormHost::captionShowsNamesReadably_data() {
    QTest::addColumn<QByteArray>("path"); // as the system's bytes
    QTest::addColumn<QString>("title");   // what the title bar shows
    QTest::newRow("ASCII") << QByteArray("/tmp/a.bin") << QStringLiteral("Editing /tmp/a.bin");
    QTest::newRow("UTF-8") << QByteArray("/tmp/caf\xC3\xA9.bin")
                           << QStringLiteral("Editing /tmp/caf\u00E9.bin");
    QTest::newRow("a Latin-1 byte")
        << QByteArray("/tmp/caf\xE9.bin") << QStringLiteral("Editing /tmp/caf\uFFFD.bin");
    QTest::newRow("two stray bytes")
        << QByteArray("/tmp/\xFF\xFE") << QStringLiteral("Editing /tmp/\uFFFD\uFFFD");
}

// The title bar shows a name whose bytes are not UTF-8 readably; the form reads
// back exactly the caption it set, so the path in it still names the file.
void TestFormHost::captionShowsNamesReadably() {
    QFETCH(QByteArray, path);
    QFETCH(QString, title);
    QtFormHost host;
    const QString caption = QStringLiteral("Editing ") + decodePath(path);
    host.setCaption(caption);
    QCOMPARE(host.windowTitle(), title);
    QCOMPARE(host.caption(), caption);
    QCOMPARE(encodePath(host.caption()), QByteArray("Editing ") + path);
}

QTEST_MAIN(TestFormHost)
#include "test_form_host.moc"
