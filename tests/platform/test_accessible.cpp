// SPDX-License-Identifier: MIT
// What a screen reader gets from the Qt widgets of the dump: the surface as a
// read-only document named "Dump" whose text is read line by line and whose
// characters are found on screen, the scroll bar named "Page" with its value's
// text. (The offscreen platform has no accessibility bridge and
// raises no accessibility events: those are tested over AT-SPI, tests/e2e.)
#include "qt_scroll_bar.h"
#include "qt_surface.h"

#include <QAccessibleValueInterface>
#include <QTest>

using namespace bl;

namespace {

const QString kLine0 = QStringLiteral("000000   41 42 43");
const QString kLine1 = QStringLiteral("000010   44 45");
const QString kLine2 = QStringLiteral("000020   46");

// Three dump lines on a surface that has dropped its start-up picture.
void printLines(QtSurface& surface) {
    surface.removePicture();
    surface.clear();
    surface.print(kLine0 + QStringLiteral("\r\n") + kLine1 + QStringLiteral("\r\n") + kLine2);
}

QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface) {
        qFatal("no accessible interface");
    }
    return iface;
}

enum class Way { At, Before, After };

} // namespace

class TestAccessible : public QObject {
    Q_OBJECT
private slots:
    void surfaceIsTheDumpDocument();
    void surfaceLines_data();
    void surfaceLines();
    void charactersAreWhereTheyShow_data();
    void charactersAreWhereTheyShow();
    void scrollBarIsThePage();
};

void TestAccessible::surfaceIsTheDumpDocument() {
    QtSurface surface;
    QAccessibleInterface* iface = accessible(&surface);
    QCOMPARE(iface->role(), QAccessible::Document);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Dump"));
    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().multiLine);
    QVERIFY(!iface->state().editable);
    // Before anything else it reads the start-up text.
    QtSurface startup;
    startup.setFontSize(20);
    startup.print(QStringLiteral("Hello\r\n"));
    startup.setFontSize(12);
    startup.print(QStringLiteral("Drop File here to edit"));
    QAccessibleTextInterface* text = accessible(&startup)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()),
             QStringLiteral("Hello\nDrop File here to edit"));
}

void TestAccessible::surfaceLines_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const int l1 = static_cast<int>(kLine0.size()) + 1;
    const int l2 = l1 + static_cast<int>(kLine1.size()) + 1;
    const int count = l2 + static_cast<int>(kLine2.size());
    const QString nl = QStringLiteral("\n");
    QTest::newRow("at the first character") << int(Way::At) << 0 << kLine0 + nl << 0 << l1;
    QTest::newRow("at a line feed: its line") << int(Way::At) << l1 - 1 << kLine0 + nl << 0 << l1;
    QTest::newRow("at the start of line 1") << int(Way::At) << l1 << kLine1 + nl << l1 << l2;
    QTest::newRow("at the last line: no line feed")
        << int(Way::At) << l2 + 3 << kLine2 << l2 << count;
    QTest::newRow("at the end of the text") << int(Way::At) << count << kLine2 << l2 << count;
    QTest::newRow("at -1, the end") << int(Way::At) << -1 << kLine2 << l2 << count;
    QTest::newRow("before line 1") << int(Way::Before) << l1 + 4 << kLine0 + nl << 0 << l1;
    QTest::newRow("before the first line: none") << int(Way::Before) << 3 << QString() << -1 << -1;
    QTest::newRow("after line 1") << int(Way::After) << l1 << kLine2 << l2 << count;
    QTest::newRow("after the last line: none") << int(Way::After) << l2 << QString() << -1 << -1;
    QTest::newRow("past the end: none") << int(Way::At) << count + 1 << QString() << -1 << -1;
}

// Line by line, as a reader moves through the dump: each line with its line feed.
void TestAccessible::surfaceLines() {
    QFETCH(int, way);
    QFETCH(int, offset);
    QtSurface surface;
    printLines(surface);
    QAccessibleTextInterface* text = accessible(&surface)->textInterface();
    QVERIFY(text);
    int start = -2;
    int end = -2;
    QString got;
    switch (static_cast<Way>(way)) {
    case Way::At:
        got = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        break;
    case Way::Before:
        got = text->textBeforeOffset(offset, QAccessible::LineBoundary, &start, &end);
        break;
    case Way::After:
        got = text->textAfterOffset(offset, QAccessible::LineBoundary, &start, &end);
        break;
    }
    QTEST(got, "text");
    QTEST(start, "start");
    QTEST(end, "end");
}

void TestAccessible::charactersAreWhereTheyShow_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("the first offset digit") << 0 << 0;
    QTest::newRow("the first digit of 41") << 0 << 9;
    QTest::newRow("the second digit of 45") << 1 << 13;
    QTest::newRow("the last character") << 2 << 10;
}

// A character's rectangle is its cell of the drawing area (8 x 12 pixels), and the
// point in its middle finds it again.
void TestAccessible::charactersAreWhereTheyShow() {
    QFETCH(int, line);
    QFETCH(int, column);
    QtSurface surface;
    surface.move(30, 40);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    printLines(surface);
    QAccessibleTextInterface* text = accessible(&surface)->textInterface();
    QVERIFY(text);
    const int offset = line * (static_cast<int>(kLine0.size()) + 1) +
                       (line == 2 ? static_cast<int>(kLine1.size() - kLine0.size()) : 0) + column;
    const QRect rect = text->characterRect(offset);
    const QPoint area = surface.mapToGlobal(surface.contentsRect().topLeft());
    QCOMPARE(rect, QRect(area + QPoint(8 * column, 12 * line), QSize(8, 12)));
    QCOMPARE(text->offsetAtPoint(rect.center()), offset);
    QVERIFY(text->offsetAtPoint(area + QPoint(8 * 30, 12 * 5)) == -1); // nothing shows there
}

// The bar is named "Page"; its value is the page and its value's text what the
// form gives, which is its description too (what the AT-SPI bridge hands readers).
void TestAccessible::scrollBarIsThePage() {
    QtScrollBar bar;
    bar.setMaximum(7);
    bar.valueText = [](int page) {
        return QStringLiteral("%1 to %2").arg(page * 512, 6, 16, QLatin1Char('0')).arg(page);
    };
    QAccessibleInterface* iface = accessible(&bar);
    QCOMPARE(iface->role(), QAccessible::ScrollBar);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Page"));
    bar.setValue(1);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("000200 to 1"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("000200 to 1"));
    QAccessibleValueInterface* value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 1);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 7);
    value->setCurrentValue(3); // a reader may turn the page too
    QCOMPARE(bar.value(), 3);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("000600 to 3"));
}

QTEST_MAIN(TestAccessible)
#include "test_accessible.moc"
