// SPDX-License-Identifier: MIT
// Turning pages through the real window and form, against drawing the same pixels
// straight onto an image, and the rate at which every page of a 16 MiB file is shown.
//
// A page turn is the scroll bar's value change: the surface is cleared, the page's 32
// lines are printed and every edited byte listed for the page is highlighted again (two
// cell fills and two prints per byte). The baselines draw the same 32 lines with one
// drawText each and the same 1024 fills and 1024 texts through a single painter, the
// texts either with drawText or as glyph runs laid out beforehand. At the end the page
// turn's time is printed as a multiple of each baseline's, with the count of pixels in
// which that baseline's drawing differs from the window's.
//
// A user turns pages by the scroll bar (an arrow or the trough clicked) or by the keys
// (Page Down, Page Up): the event loop runs between each press and its release, so each
// repaint they cause is done and counted. Printed for each way: the processor time per
// page and the dump surface's paints per turn.
#include "dump_text.h"
#include "files.h"
#include "frm_byteloom.h"
#include "qt_dump_font.h"
#include "qt_form_host.h"
#include "qt_surface.h"
#include "quiet_dialogs.h"
#include "recording_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QGlyphRun>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFileSize = 16'777'216;
constexpr int kPages = static_cast<int>(kFileSize / bl::kPageSize);
constexpr int kPageA = 1000;
constexpr int kPageB = 20000;
const QString kPath = QStringLiteral("/bench/sixteen.bin");

bl::FileBytes sampleBytes() {
    bl::FileBytes bytes(kFileSize);
    for (std::size_t i = 0; i < kFileSize; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    }
    return bytes;
}

const bl::FileBytes& fileBytes() {
    static const bl::FileBytes bytes = sampleBytes();
    return bytes;
}

// The one file there is, held in memory, so that loading costs no disk time.
class MemoryFiles : public bl::Files {
public:
    bool exists(const QString& path) override { return path == kPath; }
    bl::ReadResult readWhole(const QString& path) override {
        bl::ReadResult r;
        r.ok = path == kPath;
        if (r.ok) {
            r.bytes = fileBytes();
        }
        return r;
    }
    bl::SaveResult save(const QString&, const bl::FileBytes&, const bl::SaveOver&) override {
        return {};
    }
    // Nothing else ever changes it.
    bl::DiskCheck check(const QString& path, const bl::FileState& kept) override {
        bl::DiskCheck c;
        if (path == kPath) {
            c.kind = bl::DiskCheck::Kind::Same;
            c.now = kept;
        }
        return c;
    }
    bl::FileKind kindOf(const QString& path) override {
        return path == kPath ? bl::FileKind::Regular : bl::FileKind::None;
    }
    bl::FolderWrite mayWriteIn(const QString&) override { return bl::FolderWrite::No; }
};

// The program's window and form with the 16 MiB file loaded and shown.
struct Editor {
    bl::QtFormHost host;
    QuietDialogs dialogs;
    MemoryFiles files;
    bl::FrmByteloom form{
        {host,
         {host.picDisp(), host.txtEdit(), host.txtChr(), host.scroll(), host.mnuPopup(), dialogs},
         files}};

    Editor() {
        form.Form_Load(kPath);
        host.show();
        QCoreApplication::processEvents();
    }

    // Lists every byte of the page as edited once, in order: 512 highlights. Each byte
    // is committed on its page with the value it has.
    void editWholePage(int page) {
        turnTo(page);
        for (int i = 0; i < bl::kPageSize; ++i) {
            const std::int64_t offset = std::int64_t{page} * bl::kPageSize + i;
            form.context().commitByte(offset, fileBytes()[static_cast<std::size_t>(offset)]);
        }
    }

    void turnTo(int page) { host.scroll().setValue(page); }
    const QImage& pixels() const { return host.surface()->canvas().pixels(); }
};

QColor pixelAt(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// Whether the page shown has its last listed byte highlighted in both columns, at the
// screen position of the byte's cells (at a pixel ratio of 1).
bool lastByteHighlighted(const QImage& image) {
    const QColor yellow(255, 255, 0);
    // Row 31, column 15: hex cell at 324 pt (432 px), character cell at 450 pt (600 px).
    return pixelAt(image, 432, 31 * 12) == yellow && pixelAt(image, 600, 31 * 12) == yellow;
}

void BM_PageTurnWithEdits(benchmark::State& state) {
    Editor editor;
    editor.editWholePage(kPageA);
    editor.editWholePage(kPageB);
    editor.turnTo(kPageA);
    editor.turnTo(kPageB);
    if (!lastByteHighlighted(editor.pixels())) {
        state.SkipWithError("the edited bytes are not highlighted");
        return;
    }
    int next = kPageA;
    for (auto _ : state) {
        editor.turnTo(next);
        next = next == kPageA ? kPageB : kPageA;
        benchmark::DoNotOptimize(editor.pixels().constBits());
    }
    if (editor.dialogs.shown != 0) {
        state.SkipWithError("a page turn raised a message box");
    }
    state.counters["pages"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same, with the surface's repaint to the window's backing store after each turn.
void BM_PageTurnWithEditsAndRepaint(benchmark::State& state) {
    Editor editor;
    editor.editWholePage(kPageA);
    editor.editWholePage(kPageB);
    QFrame* surface = editor.host.surfaceWidget();
    int next = kPageA;
    for (auto _ : state) {
        editor.turnTo(next);
        surface->repaint();
        next = next == kPageA ? kPageB : kPageA;
    }
    state.counters["pages"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// What the page turn amounts to on screen, drawn directly: the page text split into
// lines, and for each listed byte the text of its hex cell ("HH ") and character cell,
// also as glyph runs laid out once beforehand.
struct PlainPage {
    QStringList lines;
    std::vector<QString> hexTexts;
    std::vector<QString> charTexts;
    std::vector<QGlyphRun> hexRuns;
    std::vector<QGlyphRun> charRuns;
};

constexpr int kCellW = 8; // px of a 6 x 9 point cell
constexpr int kCellH = 12;

// Glyphs of a text standing one to a cell, positioned from the baseline of the first.
QGlyphRun cellRun(const QRawFont& raw, const QString& text) {
    QGlyphRun run;
    run.setRawFont(raw);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    QList<QPointF> positions;
    for (qsizetype k = 0; k < glyphs.size(); ++k) {
        positions << QPointF(double(k * kCellW), 0);
    }
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

PlainPage plainPage(int page, const QRawFont& raw) {
    PlainPage p;
    const bl::NoticeSink quiet = [](const QString&) {};
    const std::int64_t top = std::int64_t{page} * bl::kPageSize;
    p.lines = bl::HexDumpByteArray(fileBytes(), top, bl::kPageSize - 1, quiet)
                  .split(QStringLiteral("\r\n"));
    for (int i = 0; i < bl::kPageSize; ++i) {
        const QString hex = bl::HexString(fileBytes(), top + i + 1);
        p.hexTexts.push_back(hex + QLatin1Char(' '));
        p.charTexts.push_back(bl::GetDisplayChar(hex));
        p.hexRuns.push_back(cellRun(raw, p.hexTexts.back()));
        p.charRuns.push_back(cellRun(raw, p.charTexts.back()));
    }
    return p;
}

// One painter for the page, the cell-spaced dump font set once, integer rectangles.
struct Baseline {
    QFont font = bl::dumpFace(bl::dumpPixelSize(bl::kCellHeight));
    QRawFont raw = QRawFont::fromFont(font);
    PlainPage a = plainPage(kPageA, raw);
    PlainPage b = plainPage(kPageB, raw);
    QImage image{QSize(629, 384), QImage::Format_RGB32};
    int inset = 0;
    int baseline = 0;

    Baseline() {
        const QFontMetricsF metrics(font);
        const double advance = metrics.horizontalAdvance(QLatin1Char('0'));
        font.setLetterSpacing(QFont::AbsoluteSpacing, kCellW - advance);
        inset = int(std::floor((kCellW - advance) / 2));
        baseline = int(std::round((kCellH - metrics.height()) / 2 + metrics.ascent()));
    }

    // The page's lines without highlights.
    void drawLines(QPainter& painter, const PlainPage& page) {
        image.fill(QColor(0xE0, 0xE0, 0xE0));
        painter.begin(&image);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 255));
        for (qsizetype row = 0; row < page.lines.size(); ++row) {
            painter.drawText(QPointF(inset, row * kCellH + baseline), page.lines[row]);
        }
    }

    // glyphRuns: the highlights from the prepared runs instead of drawText.
    void draw(const PlainPage& page, bool glyphRuns) {
        const QColor yellow(255, 255, 0);
        QPainter painter;
        drawLines(painter, page);
        painter.setPen(QColor(0, 0, 0));
        for (std::size_t i = 0; i < std::size_t(bl::kPageSize); ++i) {
            const int y = int(i / 16) * kCellH;
            const int hexX = 72 + 3 * kCellW * int(i % 16);
            const int charX = 480 + kCellW * int(i % 16);
            const QPointF hexAt(hexX + inset, y + baseline);
            const QPointF charAt(charX + inset, y + baseline);
            painter.fillRect(QRect(hexX, y, 3 * kCellW, kCellH), yellow);
            if (glyphRuns) {
                painter.drawGlyphRun(hexAt, page.hexRuns[i]);
            } else {
                painter.drawText(hexAt, page.hexTexts[i]);
            }
            painter.fillRect(QRect(charX, y, kCellW, kCellH), yellow);
            if (glyphRuns) {
                painter.drawGlyphRun(charAt, page.charRuns[i]);
            } else {
                painter.drawText(charAt, page.charTexts[i]);
            }
        }
    }
};

void runBaseline(benchmark::State& state, bool glyphRuns) {
    Baseline base;
    bool onA = true;
    for (auto _ : state) {
        base.draw(onA ? base.a : base.b, glyphRuns);
        onA = !onA;
        benchmark::DoNotOptimize(base.image.constBits());
    }
    state.counters["pages"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A page turn without edits, drawn directly: the background and 32 lines.
void BM_BaselineLinesOnly(benchmark::State& state) {
    Baseline base;
    bool onA = true;
    for (auto _ : state) {
        QPainter painter;
        base.drawLines(painter, onA ? base.a : base.b);
        painter.end();
        onA = !onA;
        benchmark::DoNotOptimize(base.image.constBits());
    }
    state.counters["pages"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Every text through drawText, as plain Qt code would do it.
void BM_BaselineDrawText(benchmark::State& state) {
    runBaseline(state, false);
}

// The highlights' texts as glyph runs prepared outside the loop: the cheapest drawing.
void BM_BaselineGlyphRuns(benchmark::State& state) {
    runBaseline(state, true);
}

// Every page of the file in turn, none edited: 32,768 page turns per iteration.
void BM_TurnThroughWholeFile(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        // Each page is looked at, as the screen would: the surface draws only then.
        for (int page = 1; page < kPages; ++page) {
            editor.turnTo(page);
            benchmark::DoNotOptimize(editor.pixels().constBits());
        }
        editor.turnTo(0);
        benchmark::DoNotOptimize(editor.pixels().constBits());
    }
    if (editor.host.scroll().maximum() != kPages - 1 || editor.dialogs.shown != 0) {
        state.SkipWithError("the file did not page as expected");
    }
    state.counters["pages"] =
        benchmark::Counter(double(state.iterations()) * kPages, benchmark::Counter::kIsRate);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    long paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// What the window does between two input events: the posted updates and their paints.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

enum class Way { Arrow, Trough, Keys };

// Processor time per page and surface paints per turn of each run, by way of turning.
struct WayRun {
    double cpuPerPage;
    double paintsPerTurn;
    double barPaintsPerTurn; // the scroll bar's own, its pressed arrow's look among them
};
std::map<Way, std::vector<WayRun>>& wayRuns() {
    static std::map<Way, std::vector<WayRun>> runs;
    return runs;
}

// The run of the least processor time: other programs' load only ever adds to it.
WayRun leastRun(const std::vector<WayRun>& runs) {
    return *std::min_element(runs.begin(), runs.end(), [](const WayRun& a, const WayRun& b) {
        return a.cpuPerPage < b.cpuPerPage;
    });
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
    settle();
}

void sendKey(QWidget* w, QEvent::Type type, Qt::Key key) {
    QKeyEvent event(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
    settle();
}

// One page down or up, the way a user turns it.
void turnAsUser(Editor& editor, Way way, bool down) {
    bl::QtScrollBar* bar = editor.host.scrollBarWidget();
    if (way == Way::Keys) {
        const Qt::Key key = down ? Qt::Key_PageDown : Qt::Key_PageUp;
        sendKey(bar, QEvent::KeyPress, key);
        sendKey(bar, QEvent::KeyRelease, key);
        return;
    }
    const QStyle::SubControl part =
        way == Way::Arrow ? (down ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine)
                          : (down ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage);
    const QPoint at = bar->partRect(part).center();
    sendMouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Pages A and A + 1 in turn, none edited, each turn shown on the window.
void BM_TurnAsUser(benchmark::State& state) {
    const auto way = static_cast<Way>(state.range(0));
    Editor editor;
    editor.turnTo(kPageA);
    settle();
    PaintCounter counter(editor.host.surfaceWidget());
    PaintCounter barCounter(editor.host.scrollBarWidget());
    bool down = true;
    const double cpuFrom = processSeconds();
    for (auto _ : state) {
        turnAsUser(editor, way, down);
        down = !down;
    }
    const double cpu = processSeconds() - cpuFrom;
    const int end = editor.host.scroll().value();
    if (end != (down ? kPageA : kPageA + 1) || editor.dialogs.shown != 0) {
        state.SkipWithError("the pages did not turn as expected");
        return;
    }
    if (counter.paints == 0) {
        state.SkipWithError("the surface never painted: the window is not on screen");
        return;
    }
    const auto turns = double(state.iterations());
    state.counters["paints/turn"] = double(counter.paints) / turns;
    state.counters["bar_paints/turn"] = double(barCounter.paints) / turns;
    state.counters["process_us/page"] = cpu / turns * 1e6;
    wayRuns()[way].push_back(
        {cpu / turns, double(counter.paints) / turns, double(barCounter.paints) / turns});
}

// The least run of each way (over the runs the library makes, repetitions included).
void printWays() {
    std::map<Way, WayRun> least;
    for (const auto& [way, runs] : wayRuns()) {
        least[way] = leastRun(runs);
    }
    const char* const names[] = {"scroll bar's arrows", "scroll bar's trough", "Page Down/Up"};
    for (const auto& [way, run] : least) {
        std::printf("turn by the %s: %.0f us of processor time per page, %.2f surface paints "
                    "per turn (the scroll bar's own: %.2f)\n",
                    names[static_cast<int>(way)], run.cpuPerPage * 1e6, run.paintsPerTurn,
                    run.barPaintsPerTurn);
    }
    const auto keys = least.find(Way::Keys);
    for (const Way way : {Way::Arrow, Way::Trough}) {
        const auto bar = least.find(way);
        if (bar != least.end() && keys != least.end() && keys->second.cpuPerPage > 0) {
            std::printf("%s / Page Down/Up, processor time per page: %.2f\n",
                        names[static_cast<int>(way)],
                        bar->second.cpuPerPage / keys->second.cpuPerPage);
        }
    }
}

// Pixels of page B where a baseline's drawing differs from what the window holds.
long differingPixels(bool glyphRuns) {
    Editor editor;
    editor.editWholePage(kPageB);
    editor.turnTo(kPageB);
    Baseline base;
    base.draw(base.b, glyphRuns);
    const QImage& shown = editor.pixels();
    if (shown.size() != base.image.size()) {
        return -1;
    }
    long differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(base.image.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            differing += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF) ? 1 : 0;
        }
    }
    return differing;
}

void printRatio(const RecordingReporter& reporter, const char* baseline, bool glyphRuns) {
    const double turn = reporter.seconds("BM_PageTurnWithEdits");
    const double base = reporter.seconds(baseline);
    if (turn <= 0 || base <= 0) {
        return;
    }
    std::printf("page turn / %s: %.2f (%.0f us / %.0f us%s); pixels differing: %ld of %d\n",
                baseline, turn / base, turn * 1e6, base * 1e6,
                reporter.isMedian(baseline) ? ", medians" : "", differingPixels(glyphRuns),
                629 * 384);
}

} // namespace

BENCHMARK(BM_PageTurnWithEdits)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PageTurnWithEditsAndRepaint)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BaselineDrawText)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BaselineGlyphRuns)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BaselineLinesOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TurnThroughWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TurnAsUser)
    ->ArgName("way")
    ->Arg(int(Way::Arrow))
    ->Arg(int(Way::Trough))
    ->Arg(int(Way::Keys))
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Offscreen unless another platform is named (xcb, in Xvfb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    const QFontInfo face(bl::dumpFace(bl::dumpPixelSize(bl::kCellHeight)));
    std::printf("dump face: %s, %d px\n", face.family().toUtf8().constData(), face.pixelSize());

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n");
    printRatio(reporter, "BM_BaselineGlyphRuns", true);
    printRatio(reporter, "BM_BaselineDrawText", false);
    const double whole = reporter.seconds("BM_TurnThroughWholeFile");
    const double lines = reporter.seconds("BM_BaselineLinesOnly");
    if (whole > 0 && lines > 0) {
        std::printf("page turn without edits / BM_BaselineLinesOnly: %.2f (%.0f us / %.0f us)\n",
                    whole / kPages / lines, whole / kPages * 1e6, lines * 1e6);
    }
    printWays();
    benchmark::Shutdown();
    return 0;
}
