// SPDX-License-Identifier: MIT
// The page scroll bar: when change is raised, in which order when nested, and the
// steps of a real click.
#include "qt_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace bl;

// Drives a QtScrollBar through its setters and through mouse events, and records what its change
// callback sees. Most tests set up the bar, attach a handler that logs value(), act, and then
// compare the log, so a missing, extra or late call shows up as a different list. The mouse tests
// ask the bar for the rectangles of its parts and aim at those, so they depend on no fixed pixel
// positions.
class TestScrollBar : public QObject {
    Q_OBJECT
private slots:
    void changeIsSynchronousAndOnlyForNewValues();
    void changeNestedInsideChange();
    void loweringMaximumBelowValueRaisesChange();
    void clicksStepByOnePage_data();
    void clicksStepByOnePage();
    void draggingTheThumbChangesOnRelease();
};

namespace {

// Takes a point in the widget's own coordinates. sendEvent delivers before it returns, so the
// caller can check the bar right after each step. `buttons` is what is still held after the event:
// the left button for a press, none for the release.
void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

void TestScrollBar::changeIsSynchronousAndOnlyForNewValues() {
    QtScrollBar bar;
    std::vector<int> seen;
    // Reading value() inside the handler also checks that the new value is in place before change
    // is raised.
    bar.change = [&] { seen.push_back(bar.value()); };
    bar.setValue(3);
    QCOMPARE(seen, std::vector<int>{3}); // already there, no event loop needed
    bar.setValue(3);
    QCOMPARE(seen, std::vector<int>{3});
    bar.setValue(0);
    bar.setValue(25); // above the maximum: held at 10
    QCOMPARE(seen, (std::vector<int>{3, 0, 10}));
}

// The paging recovery: a handler that lowers the value runs the handler again
// before it goes on.
void TestScrollBar::changeNestedInsideChange() {
    QtScrollBar bar;
    bar.setMaximum(100);
    std::vector<QString> trace;
    int depth = 0;
    bar.change = [&] {
        ++depth;
        trace.push_back(QStringLiteral("enter %1 at %2").arg(bar.value()).arg(depth));
        // Only 7 sets a new value, so the nested run at 6 ends the recursion at depth 2. Were
        // change queued instead, "after nested" would be logged before "enter 6".
        if (bar.value() == 7) {
            bar.setValue(6);
            trace.push_back(QStringLiteral("after nested, value %1").arg(bar.value()));
        }
        --depth;
    };
    bar.setValue(7);
    const std::vector<QString> expected{QStringLiteral("enter 7 at 1"),
                                        QStringLiteral("enter 6 at 2"),
                                        QStringLiteral("after nested, value 6")};
    QCOMPARE(trace, expected);
}

void TestScrollBar::loweringMaximumBelowValueRaisesChange() {
    QtScrollBar bar;
    bar.setMaximum(100);
    bar.setValue(40);
    std::vector<int> seen;
    // Attached after the set-up, so that the move to 40 is not logged.
    bar.change = [&] { seen.push_back(bar.value()); };
    bar.setMaximum(50); // the value stays inside: nothing
    QVERIFY(seen.empty());
    // One below the value: 40 is pulled down to 39 and change reports it once.
    bar.setMaximum(39);
    QCOMPARE(seen, std::vector<int>{39});
    QCOMPARE(bar.maximum(), 39);
}

void TestScrollBar::clicksStepByOnePage_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("expected");
    QTest::newRow("down arrow") << int(QStyle::SC_ScrollBarAddLine) << 6;
    QTest::newRow("up arrow") << int(QStyle::SC_ScrollBarSubLine) << 4;
    QTest::newRow("trough below the thumb") << int(QStyle::SC_ScrollBarAddPage) << 6;
    QTest::newRow("trough above the thumb") << int(QStyle::SC_ScrollBarSubPage) << 4;
}

void TestScrollBar::clicksStepByOnePage() {
    QFETCH(int, control);
    QFETCH(int, expected);
    QtScrollBar bar;
    bar.resize(17, 388);
    bar.setMaximum(100);
    // Away from 0, so there is trough above the thumb to click; one step either way gives 4 or 6.
    bar.setValue(5);
    std::vector<int> seen;
    bar.change = [&] { seen.push_back(bar.value()); };

    const QRect area = bar.partRect(static_cast<QStyle::SubControl>(control));
    QVERIFY(area.isValid());
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, area.center());
    QCOMPARE(seen, std::vector<int>{expected});
}

// No page is drawn while the thumb moves: the value changes once, on release.
void TestScrollBar::draggingTheThumbChangesOnRelease() {
    QtScrollBar bar;
    bar.resize(17, 388);
    bar.setMaximum(10);
    std::vector<int> seen;
    bar.change = [&] { seen.push_back(bar.value()); };

    const QRect thumb = bar.partRect(QStyle::SC_ScrollBarSlider);
    const QRect groove = bar.partRect(QStyle::SC_ScrollBarGroove);
    QVERIFY(thumb.isValid() && groove.isValid());
    const QPoint from = thumb.center();
    // Half the groove is far enough to leave position 0 on a range of 0 to 10.
    const QPoint to(from.x(), from.y() + groove.height() / 2);
    sendMouse(&bar, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int y = from.y(); y <= to.y(); y += 10) {
        sendMouse(&bar, QEvent::MouseMove, QPoint(from.x(), y), Qt::LeftButton);
    }
    QVERIFY(seen.empty());
    // The thumb did follow the mouse, so the empty log above is not just a drag that missed it.
    QVERIFY(bar.sliderPosition() > 0);
    sendMouse(&bar, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCOMPARE(seen.size(), std::size_t(1));
    // Compared with the thumb's own position, as the exact value depends on the style's
    // measurements.
    QCOMPARE(seen.front(), bar.sliderPosition());
    QVERIFY(seen.front() > 0);
}

QTEST_MAIN(TestScrollBar)
#include "test_scroll_bar.moc"
