// The top-level window: where its controls lie in points, the editors covering a
// byte's cell on screen, closing, and the popup menu.
#include "qt_form_host.h"
#include "qt_popup_menu.h"
#include "qt_surface.h"
#include "scroll_bar.h"
#include "surface.h"
#include "text_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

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
    void popupMenuGivesTheChosenIndex_data();
    void popupMenuGivesTheChosenIndex();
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
                              QStringLiteral("JumpTo Offset")});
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

QTEST_MAIN(TestFormHost)
#include "test_form_host.moc"
