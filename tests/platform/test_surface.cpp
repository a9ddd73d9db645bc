// SPDX-License-Identifier: MIT
// The dump surface, checked on its pixels: the cell grid of printed text at
// several device pixel ratios, line breaks, transparency, persistence, clearing,
// cell fills, and the mouse and drop events of the widget (a drop is a copy, and
// names are the system's bytes).
#include "code_pages.h"
#include "qt_paths.h"
#include "qt_surface.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <optional>

using namespace bl;

namespace {

const QRgb kGrey = qRgb(224, 224, 224);
const QRgb kYellowPx = qRgb(255, 255, 0);
const QChar kFullBlock(0x2588);

// Pixels per point on a canvas of a given ratio.
double scaleOf(qreal ratio) {
    return 4.0 / 3.0 * ratio;
}

// The smallest rectangle holding every pixel that differs from `background`
// inside `area`, or none.
std::optional<QRect> inkBounds(const QImage& img, const QRect& area, QRgb background) {
    QRect bounds;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (img.pixel(x, y) != background) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    if (bounds.isNull()) {
        return std::nullopt;
    }
    return bounds;
}

// The device-pixel rectangle of a cell of 6 x 9 points at (x, y) points.
QRect cellRect(double x, double y, qreal ratio, int cells = 1) {
    const double s = scaleOf(ratio);
    const int left = qRound(x * s), top = qRound(y * s);
    return QRect(left, top, qRound((x + 6 * cells) * s) - left, qRound((y + 9) * s) - top);
}

SurfaceCanvas plainCanvas(qreal ratio) {
    SurfaceCanvas canvas(QSize(629, 384), ratio);
    canvas.clear();
    return canvas;
}

// Every display character the dump can show, and a few more.
QString allCharacters() {
    QString s;
    for (int b = 1; b < 256; ++b) {
        s += oem437ToUnicode(static_cast<std::uint8_t>(b));
    }
    return s;
}

} // namespace

class TestSurface : public QObject {
    Q_OBJECT
private slots:
    void charactersLandOnTheirCells_data();
    void charactersLandOnTheirCells();
    void lineEqualsCharacterByCharacter_data();
    void lineEqualsCharacterByCharacter();
    void crLfStartsLineAtLeftEdge();
    void startUpSizesFitTheDrawingArea();
    void textIsTransparent();
    void drawingPersists();
    void clearWipesAndResetsPosition();
    void fillCellsCoversExactlyTheCells_data();
    void fillCellsCoversExactlyTheCells();
    void newPixelRatioRedrawsSharply();
    void widgetShowsTheCanvas();
    void mouseDownInPoints_data();
    void mouseDownInPoints();
    void dropPassesLocalFiles_data();
    void dropPassesLocalFiles();
};

// Full blocks in every other cell: each one's ink stays inside its own 6 x 9 pt
// cell, fills most of its height, and the cells between stay clean. A layout by
// the font's own advance (6 px at 96 dpi, not 8) fails this by the third cell.
void TestSurface::charactersLandOnTheirCells_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("1, top-left") << qreal(1) << 0.0 << 0.0;
    QTest::newRow("1, inside the page") << qreal(1) << 54.0 << 27.0;
    QTest::newRow("1.5") << qreal(1.5) << 54.0 << 27.0;
    QTest::newRow("2") << qreal(2) << 54.0 << 27.0;
}

void TestSurface::charactersLandOnTheirCells() {
    QFETCH(qreal, ratio);
    QFETCH(double, x);
    QFETCH(double, y);
    SurfaceCanvas canvas = plainCanvas(ratio);
    const int cells = 66;
    QString line;
    for (int k = 0; k < cells; ++k) {
        line += k % 2 == 0 ? kFullBlock : QChar(u' ');
    }
    canvas.setPosition(x, y);
    canvas.print(line);
    QCOMPARE(canvas.currentX(), x + 6.0 * cells);
    QCOMPARE(canvas.currentY(), y);

    const QImage& img = canvas.pixels();
    for (int k = 0; k < cells; ++k) {
        const QRect cell = cellRect(x + 6 * k, y, ratio);
        const auto ink = inkBounds(img, cell, kGrey);
        if (k % 2 == 1) {
            QVERIFY2(!ink, qPrintable(QStringLiteral("ink in empty cell %1").arg(k)));
            continue;
        }
        QVERIFY2(ink, qPrintable(QStringLiteral("no ink in cell %1").arg(k)));
        QVERIFY(ink->height() >= cell.height() * 0.85);
        QVERIFY(ink->width() >= cell.width() * 0.6);
    }
    // Nothing outside the row.
    QVERIFY(!inkBounds(img, QRect(0, 0, img.width(), cellRect(x, y, ratio).top()), kGrey));
    QVERIFY(!inkBounds(img, QRect(0, cellRect(x, y, ratio).bottom() + 1, img.width(), img.height()),
                       kGrey));
}

// A line printed in one go gives the same pixels as its characters printed one
// by one at x + 6k.
void TestSurface::lineEqualsCharacterByCharacter_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << qreal(1);
    QTest::newRow("1.25") << qreal(1.25);
    QTest::newRow("1.5") << qreal(1.5);
    QTest::newRow("2") << qreal(2);
    QTest::newRow("1.1, fractional cells") << qreal(1.1);
}

void TestSurface::lineEqualsCharacterByCharacter() {
    QFETCH(qreal, ratio);
    const QString all = allCharacters();
    SurfaceCanvas whole = plainCanvas(ratio);
    SurfaceCanvas single = plainCanvas(ratio);
    for (int row = 0; row < 4; ++row) {
        const QString line = all.mid(row * 64, 64);
        const double y = 9.0 * row;
        whole.setPosition(12, y);
        whole.print(line);
        for (int k = 0; k < line.size(); ++k) {
            single.setPosition(12 + 6.0 * k, y);
            single.print(line.mid(k, 1));
        }
    }
    QVERIFY(inkBounds(whole.pixels(), whole.pixels().rect(), kGrey)); // something drawn
    QCOMPARE(whole.pixels(), single.pixels());
}

void TestSurface::crLfStartsLineAtLeftEdge() {
    SurfaceCanvas canvas = plainCanvas(1);
    canvas.setPosition(30, 9);
    canvas.print(QStringLiteral("AB\r\nC\r\n\r\nDE"));
    QCOMPARE(canvas.currentX(), 12.0);
    QCOMPARE(canvas.currentY(), 36.0);

    // The same picture as each piece printed at its own place.
    SurfaceCanvas pieces = plainCanvas(1);
    pieces.setPosition(30, 9);
    pieces.print(QStringLiteral("AB"));
    pieces.setPosition(0, 18);
    pieces.print(QStringLiteral("C"));
    pieces.setPosition(0, 36);
    pieces.print(QStringLiteral("DE"));
    QCOMPARE(canvas.pixels(), pieces.pixels());

    // A lone CR or LF is no line break, and like a tab takes one blank cell:
    // what follows stays on its own cell.
    SurfaceCanvas controls = plainCanvas(1);
    controls.print(QStringLiteral("a\rb\nc\td"));
    QCOMPARE(controls.currentY(), 0.0);
    QCOMPARE(controls.currentX(), 42.0);
    SurfaceCanvas spaced = plainCanvas(1);
    spaced.print(QStringLiteral("a b c d"));
    QCOMPARE(controls.pixels(), spaced.pixels());
}

// The start-up screen: 6 line breaks at 20 points, then 12 at 12 points and one
// more line; the larger sizes use the face's own line height, and all of it
// stays inside the 288 points of the drawing area.
void TestSurface::startUpSizesFitTheDrawingArea() {
    SurfaceCanvas canvas = plainCanvas(1);
    canvas.setFontSize(20);
    const double title = canvas.lineHeight();
    canvas.print(QStringLiteral("Title"));
    // The larger size measures the text with its own advance.
    QVERIFY(canvas.currentX() > 5 * 6.0);
    canvas.print(QStringLiteral("\r\n").repeated(6));
    canvas.setFontSize(12);
    const double body = canvas.lineHeight();
    canvas.print(QStringLiteral("\r\n").repeated(12) + QStringLiteral("last"));
    QVERIFY(title > body);
    QVERIFY(body > 9 && body <= 12);
    QVERIFY(title > 12 && title <= 20);
    QCOMPARE(canvas.currentY(), 6 * title + 12 * body);
    QVERIFY(canvas.currentY() + body <= 288);

    canvas.setFontSize(9);
    QCOMPARE(canvas.lineHeight(), 9.0);
}

// Printing sets glyph pixels only: over a yellow cell exactly the pixels that
// the same text sets on grey change, and the rest stay yellow.
void TestSurface::textIsTransparent() {
    for (const qreal ratio : {1.0, 2.0}) {
        SurfaceCanvas onGrey = plainCanvas(ratio);
        onGrey.setPosition(144, 9);
        onGrey.print(QStringLiteral("4F "));

        SurfaceCanvas onYellow = plainCanvas(ratio);
        onYellow.fillCells(144, 9, 3, kYellow);
        onYellow.setPosition(144, 9);
        onYellow.setForeColor(kBlack);
        onYellow.print(QStringLiteral("4F "));

        const QRect cells = cellRect(144, 9, ratio, 3);
        int glyphPixels = 0;
        for (int y = cells.top(); y <= cells.bottom(); ++y) {
            for (int x = cells.left(); x <= cells.right(); ++x) {
                const bool glyph = onGrey.pixels().pixel(x, y) != kGrey;
                glyphPixels += glyph ? 1 : 0;
                QCOMPARE(onYellow.pixels().pixel(x, y) != kYellowPx, glyph);
            }
        }
        QVERIFY(glyphPixels > 10);
    }
}

// What is drawn stays through later prints, fills elsewhere and size changes,
// and a glyph printed over another keeps the old one's pixels.
void TestSurface::drawingPersists() {
    SurfaceCanvas canvas = plainCanvas(1);
    canvas.setPosition(0, 0);
    canvas.print(QStringLiteral("O"));
    const QImage first = canvas.pixels().copy(cellRect(0, 0, 1));

    canvas.setFontSize(12);
    canvas.setPosition(100, 100);
    canvas.print(QStringLiteral("elsewhere"));
    canvas.setFontSize(9);
    canvas.fillCells(54, 0, 3, kYellow);
    QCOMPARE(canvas.pixels().copy(cellRect(0, 0, 1)), first);

    canvas.setPosition(0, 0);
    canvas.print(QStringLiteral("-"));
    const QImage both = canvas.pixels().copy(cellRect(0, 0, 1));
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (first.pixel(x, y) != kGrey) {
                QCOMPARE(both.pixel(x, y), first.pixel(x, y));
            }
        }
    }
    QVERIFY(both != first); // the dash was added
}

void TestSurface::clearWipesAndResetsPosition() {
    const QImage picture(QStringLiteral(":/startup.png"));
    QCOMPARE(picture.size(), QSize(684, 576));
    QtSurface surface;
    QVERIFY(surface.canvas().hasPicture());

    surface.setPosition(54, 90);
    surface.print(QStringLiteral("XYZ"));
    surface.clear();
    QCOMPARE(surface.currentX(), 0.0);
    QCOMPARE(surface.currentY(), 0.0);
    // The start-up picture from the top-left corner, cut off at the edges.
    const QImage shown = surface.image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(629, 384));
    QCOMPARE(shown, picture.copy(0, 0, 629, 384).convertToFormat(QImage::Format_RGB32));

    surface.removePicture();
    surface.print(QStringLiteral("XYZ"));
    surface.clear();
    QVERIFY(!inkBounds(surface.image(), QRect(0, 0, 629, 384), kGrey));
    // Gone for good: a later clear does not bring it back either.
    surface.clear();
    QVERIFY(!inkBounds(surface.image(), QRect(0, 0, 629, 384), kGrey));
}

void TestSurface::fillCellsCoversExactlyTheCells_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("expected"); // device pixels of 3 cells at (54, 18)
    QTest::newRow("1") << qreal(1) << QRect(72, 24, 24, 12);
    QTest::newRow("1.5") << qreal(1.5) << QRect(108, 36, 36, 18);
    QTest::newRow("2") << qreal(2) << QRect(144, 48, 48, 24);
}

void TestSurface::fillCellsCoversExactlyTheCells() {
    QFETCH(qreal, ratio);
    QFETCH(QRect, expected);
    SurfaceCanvas canvas = plainCanvas(ratio);
    canvas.fillCells(54, 18, 3, kYellow);
    QCOMPARE(inkBounds(canvas.pixels(), canvas.pixels().rect(), kGrey), expected);
    QCOMPARE(canvas.pixels().pixel(expected.topLeft()), kYellowPx);
    QCOMPARE(canvas.pixels().pixel(expected.bottomRight()), kYellowPx);
    // The default colour is the background.
    canvas.fillCells(54, 18, 1, kDefaultColor);
    QCOMPARE(canvas.pixels().pixel(expected.topLeft()), kGrey);
}

// Moved to a screen of another ratio, the canvas draws everything again at that
// ratio: the same pixels as drawn there from the start, not a scaled copy.
void TestSurface::newPixelRatioRedrawsSharply() {
    auto draw = [](SurfaceCanvas& c) {
        c.clear();
        c.setPosition(54, 9);
        c.print(QStringLiteral("41 42 43"));
        c.fillCells(360, 9, 1, kYellow);
        c.setForeColor(kBlack);
        c.setPosition(360, 9);
        c.print(QStringLiteral("A"));
    };
    SurfaceCanvas moved(QSize(629, 384), 1);
    draw(moved);
    moved.setPixelRatio(2);
    SurfaceCanvas native(QSize(629, 384), 2);
    draw(native);
    QCOMPARE(moved.pixels().size(), QSize(1258, 768));
    QCOMPARE(moved.pixels(), native.pixels());
    QCOMPARE(moved.image().devicePixelRatio(), 2.0);
}

// The widget shows exactly the canvas inside its 2-pixel sunken frame.
void TestSurface::widgetShowsTheCanvas() {
    QtSurface surface;
    QCOMPARE(surface.frameWidth(), 2);
    QCOMPARE(surface.contentsRect(), QRect(2, 2, 629, 384));
    surface.removePicture();
    surface.clear();
    surface.setPosition(54, 9);
    surface.print(QStringLiteral("DEADBEEF"));
    surface.fillCells(144, 0, 3, kYellow);
    const QImage screen = surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(screen.copy(2, 2, 629, 384), surface.image().convertToFormat(QImage::Format_RGB32));
}

void TestSurface::mouseDownInPoints_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("at"); // in the widget, frame included
    QTest::addColumn<int>("expectedButton");
    QTest::addColumn<int>("expectedShift");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("left on byte 5")
        << int(Qt::LeftButton) << int(Qt::NoModifier) << QPoint(194, 2) << 1 << 0 << 144.0 << 0.0;
    QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier) << QPoint(3, 15) << 2 << 0
                           << 0.75 << 9.75;
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::NoModifier) << QPoint(10, 10) << 4
                            << 0 << 6.0 << 6.0;
    QTest::newRow("shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << QPoint(6, 6) << 1
                           << 1 << 3.0 << 3.0;
    QTest::newRow("ctrl+alt") << int(Qt::LeftButton) << int(Qt::ControlModifier | Qt::AltModifier)
                              << QPoint(6, 6) << 1 << 6 << 3.0 << 3.0;
    // The frame is not the drawing area: no press there reaches the form (0: none).
    QTest::newRow("on the top-left frame")
        << int(Qt::LeftButton) << int(Qt::NoModifier) << QPoint(0, 1) << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("on the bottom frame")
        << int(Qt::LeftButton) << int(Qt::NoModifier) << QPoint(100, 386) << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("on the right frame")
        << int(Qt::LeftButton) << int(Qt::NoModifier) << QPoint(631, 100) << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("last pixel inside") << int(Qt::LeftButton) << int(Qt::NoModifier)
                                       << QPoint(630, 385) << 1 << 0 << 471.0 << 287.25;
}

void TestSurface::mouseDownInPoints() {
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QPoint, at);
    QFETCH(int, expectedButton);
    QFETCH(int, expectedShift);
    QFETCH(double, x);
    QFETCH(double, y);
    QtSurface surface;
    std::vector<std::tuple<int, int, float, float>> seen;
    surface.mouseDown = [&](int b, int s, float mx, float my) { seen.emplace_back(b, s, mx, my); };
    QTest::mouseClick(&surface, static_cast<Qt::MouseButton>(button),
                      static_cast<Qt::KeyboardModifiers>(modifiers), at);
    if (expectedButton == 0) {
        QVERIFY(seen.empty());
        return;
    }
    QCOMPARE(seen.size(), std::size_t(1));
    QCOMPARE(std::get<0>(seen[0]), expectedButton);
    QCOMPARE(std::get<1>(seen[0]), expectedShift);
    QCOMPARE(std::get<2>(seen[0]), static_cast<float>(x));
    QCOMPARE(std::get<3>(seen[0]), static_cast<float>(y));
}

// A drag's data as the window system hands it over: the bytes the source wrote,
// read only when asked for (QMimeData::setData would parse a URI list at once).
class SourceData : public QMimeData {
public:
    SourceData(QByteArray uris, QString text) : uris_(std::move(uris)), text_(std::move(text)) {}
    QStringList formats() const override {
        QStringList f;
        if (!uris_.isEmpty()) {
            f << QStringLiteral("text/uri-list");
        }
        if (!text_.isEmpty()) {
            f << QStringLiteral("text/plain");
        }
        return f;
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (type == QLatin1String("text/uri-list") && !uris_.isEmpty()) {
            return uris_;
        }
        if (type == QLatin1String("text/plain") && !text_.isEmpty()) {
            return text_.toUtf8();
        }
        return {};
    }

private:
    QByteArray uris_;
    QString text_;
};

// A URI list as file managers write it: one URL a line, CR-LF after each.
QByteArray uriList(const QList<QByteArray>& urls) {
    QByteArray list;
    for (const QByteArray& url : urls) {
        list += url + "\r\n";
    }
    return list;
}

void TestSurface::dropPassesLocalFiles_data() {
    QTest::addColumn<QByteArray>("uris"); // the dragged text/uri-list, empty for none
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("possible");            // the actions the source offers
    QTest::addColumn<int>("modifiers");           // Shift proposes Move, Ctrl Copy, Ctrl+Shift Link
    QTest::addColumn<int>("action");              // the answer; IgnoreAction: refused
    QTest::addColumn<QList<QByteArray>>("files"); // the dropped list, as the system's bytes
    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const int none = int(Qt::NoModifier);
    const QByteArray a = QUrl::fromLocalFile(QStringLiteral("/tmp/one file.bin")).toEncoded();
    const QByteArray b = QUrl::fromLocalFile(QStringLiteral("/tmp/two.bin")).toEncoded();
    const QByteArray web("https://example.invalid/x.bin");
    QTest::newRow("three files, in order")
        << uriList({a, b, QUrl::fromLocalFile(QStringLiteral("/tmp/dir")).toEncoded()}) << QString()
        << all << none << int(Qt::CopyAction)
        << QList<QByteArray>{"/tmp/one file.bin", "/tmp/two.bin", "/tmp/dir"};
    QTest::newRow("web address first") << uriList({web, b}) << QString() << all << none
                                       << int(Qt::CopyAction) << QList<QByteArray>{"/tmp/two.bin"};
    QTest::newRow("no local files")
        << uriList({web}) << QString() << all << none << int(Qt::CopyAction) << QList<QByteArray>{};
    QTest::newRow("plain text") << QByteArray() << QStringLiteral("hello") << all << none
                                << int(Qt::IgnoreAction) << QList<QByteArray>{};

    // The source keeps its file: a proposed Move is answered with Copy, or Link.
    QTest::newRow("Shift-drag proposes Move, Copy offered")
        << uriList({b}) << QString() << int(Qt::CopyAction | Qt::MoveAction)
        << int(Qt::ShiftModifier) << int(Qt::CopyAction) << QList<QByteArray>{"/tmp/two.bin"};
    QTest::newRow("Move proposed, Link offered")
        << uriList({b}) << QString() << int(Qt::MoveAction | Qt::LinkAction)
        << int(Qt::ShiftModifier) << int(Qt::LinkAction) << QList<QByteArray>{"/tmp/two.bin"};
    QTest::newRow("Link proposed, Copy offered")
        << uriList({b}) << QString() << all << int(Qt::ControlModifier | Qt::ShiftModifier)
        << int(Qt::CopyAction) << QList<QByteArray>{"/tmp/two.bin"};
    QTest::newRow("only Move offered: refused")
        << uriList({b}) << QString() << int(Qt::MoveAction) << int(Qt::ShiftModifier)
        << int(Qt::IgnoreAction) << QList<QByteArray>{};

    // Names are bytes: a name that is not UTF-8 arrives as it is on disk.
    QTest::newRow("Latin-1 byte, escaped")
        << uriList({"file:///tmp/caf%E9.bin"}) << QString() << all << none << int(Qt::CopyAction)
        << QList<QByteArray>{"/tmp/caf\xE9.bin"};
    QTest::newRow("Latin-1 byte, written raw")
        << uriList({"file:///tmp/caf\xE9.bin"}) << QString() << all << none << int(Qt::CopyAction)
        << QList<QByteArray>{"/tmp/caf\xE9.bin"};
    QTest::newRow("UTF-8 and a stray byte")
        << uriList({"file:///tmp/%C3%A9t%C3%A9", "file:///tmp/a%FFb%20c"}) << QString() << all
        << none << int(Qt::CopyAction)
        << QList<QByteArray>{"/tmp/\xC3\xA9t\xC3\xA9", "/tmp/a\xFF"
                                                       "b c"};
    QTest::newRow("a comment line and a host")
        << uriList({"# from a file manager", "file://localhost/tmp/x.bin"}) << QString() << all
        << none << int(Qt::CopyAction) << QList<QByteArray>{"//localhost/tmp/x.bin"};
}

// The drop as Qt delivers it: enter, move, drop. The answer to each is the action
// the source is told; the dropped list reaches the form only for a taken drop.
void TestSurface::dropPassesLocalFiles() {
    QFETCH(QByteArray, uris);
    QFETCH(QString, text);
    QFETCH(int, possible);
    QFETCH(int, modifiers);
    QFETCH(int, action);
    QFETCH(QList<QByteArray>, files);
    QtSurface surface;
    std::vector<QList<QByteArray>> seen;
    surface.dropped = [&](const QStringList& f) {
        QList<QByteArray> bytes;
        for (const QString& name : f) {
            bytes << encodePath(name);
        }
        seen.push_back(bytes);
    };
    SourceData data(uris, text);
    const auto actions = static_cast<Qt::DropActions>(possible);
    const auto mods = static_cast<Qt::KeyboardModifiers>(modifiers);
    const bool taken = action != Qt::IgnoreAction;
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, mods);
    if (modifiers == Qt::ShiftModifier) {
        QCOMPARE(enter.proposedAction(), Qt::MoveAction); // what the source asks for
    }
    QCoreApplication::sendEvent(&surface, &enter);
    QCOMPARE(enter.isAccepted(), taken);
    QDragMoveEvent move(at + QPoint(5, 5), actions, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(&surface, &move);
    QCOMPARE(move.isAccepted(), taken);
    // Qt delivers no drop after a refused enter; one that comes anyway is refused too.
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(&surface, &drop);
    QCOMPARE(drop.isAccepted(), taken);
    if (!taken) {
        QVERIFY(seen.empty());
        return;
    }
    QCOMPARE(int(enter.dropAction()), action);
    QCOMPARE(int(move.dropAction()), action);
    QCOMPARE(int(drop.dropAction()), action);
    QCOMPARE(seen, std::vector<QList<QByteArray>>{files});
}

QTEST_MAIN(TestSurface)
#include "test_surface.moc"
