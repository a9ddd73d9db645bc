// Turning pages through the real window and form, against the plainest drawing of the
// same pixels with QPainter, and the rate at which every page of a 16 MiB file is shown.
//
// A page turn is the scroll bar's value change: the surface is cleared, the page's 32
// lines are printed and every edited byte listed for the page is highlighted again (two
// cell fills and two prints per byte). The baseline draws the same 32 lines with one
// drawText each and the same 1024 fills and 1024 texts through a single painter.
#include "change_log.h"
#include "dump_text.h"
#include "files.h"
#include "frm_byteloom.h"
#include "qt_form_host.h"
#include "qt_surface.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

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

// Every message box is answered with OK and counted: a page turn should raise none.
class QuietDialogs : public bl::Dialogs {
public:
    int messageBox(const QString&, int, const QString&) override {
        ++shown;
        return bl::kAnswerOk;
    }
    QString inputBox(const QString&, const QString&) override { return {}; }
    bl::FileDialogAnswer openFileDialog(const bl::FileDialogRequest&) override { return {}; }
    bl::FileDialogAnswer saveFileDialog(const bl::FileDialogRequest&) override { return {}; }
    int shown = 0;
};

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
    bl::WriteResult writeWhole(const QString&, const bl::FileBytes&) override { return {}; }
};

// The program's window and form with the 16 MiB file loaded and shown.
struct Editor {
    bl::QtFormHost host;
    QuietDialogs dialogs;
    MemoryFiles files;
    bl::FrmByteloom form{{host, host.picDisp(), host.txtEdit(), host.txtChr(), host.scroll(),
                          host.mnuPopup(), dialogs, files}};

    Editor() {
        form.Form_Load(kPath);
        host.show();
        QCoreApplication::processEvents();
    }

    // Lists every byte of the page as edited once, in order: 512 highlights.
    void editWholePage(int page) {
        QString& list = form.context().st.PageChanges.at(static_cast<std::size_t>(page));
        list.clear();
        for (int i = 0; i < bl::kPageSize; ++i) {
            bl::appendChange(list, page * bl::kPageSize + i);
        }
        form.context().st.FileChanged = true;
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

// What the page turn amounts to on screen, drawn directly: the page text of both pages,
// split into lines, and each listed byte's two cells.
struct PlainPage {
    QStringList lines;
    std::vector<QString> hexTexts; // "HH " per listed byte
    std::vector<QString> charTexts;
};

PlainPage plainPage(int page) {
    PlainPage p;
    const bl::NoticeSink quiet = [](const QString&) {};
    p.lines = bl::HexDumpByteArray(fileBytes(), std::int64_t{page} * bl::kPageSize,
                                   bl::kPageSize - 1, quiet)
                  .split(QStringLiteral("\r\n"));
    for (int i = 0; i < bl::kPageSize; ++i) {
        const QString hex = bl::HexString(fileBytes(), std::int64_t{page} * bl::kPageSize + i + 1);
        p.hexTexts.push_back(hex + QLatin1Char(' '));
        p.charTexts.push_back(bl::GetDisplayChar(hex));
    }
    return p;
}

// One painter, the cell-spaced dump font set once, integer rectangles; cells of 8 x 12 px.
void drawPlainPage(QImage& image, const PlainPage& page, const QFont& font,
                   const QFontMetricsF& metrics) {
    const QColor background(0xE0, 0xE0, 0xE0);
    const QColor blue(0, 0, 255);
    const QColor yellow(255, 255, 0);
    const QColor black(0, 0, 0);
    const int cellW = 8;
    const int cellH = 12;
    const int inset =
        static_cast<int>(std::floor((cellW - metrics.horizontalAdvance(QLatin1Char('0'))) / 2));
    const int baseline =
        static_cast<int>(std::round((cellH - metrics.height()) / 2 + metrics.ascent()));

    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(blue);
    for (qsizetype row = 0; row < page.lines.size(); ++row) {
        painter.drawText(QPointF(inset, row * cellH + baseline), page.lines[row]);
    }
    painter.setPen(black);
    for (int i = 0; i < bl::kPageSize; ++i) {
        const int y = (i / 16) * cellH;
        const int hexX = 72 + 24 * (i % 16);
        const int charX = 480 + 8 * (i % 16);
        painter.fillRect(QRect(hexX, y, 3 * cellW, cellH), yellow);
        painter.drawText(QPointF(hexX + inset, y + baseline), page.hexTexts[std::size_t(i)]);
        painter.fillRect(QRect(charX, y, cellW, cellH), yellow);
        painter.drawText(QPointF(charX + inset, y + baseline), page.charTexts[std::size_t(i)]);
    }
}

struct Baseline {
    PlainPage a = plainPage(kPageA);
    PlainPage b = plainPage(kPageB);
    QFont font = bl::dumpFace(bl::dumpPixelSize(bl::kCellHeight));
    QImage image{QSize(629, 384), QImage::Format_RGB32};

    Baseline() {
        const QFontMetricsF plain(font);
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              8 - plain.horizontalAdvance(QLatin1Char('0')));
    }
    void draw(const PlainPage& page) { drawPlainPage(image, page, font, QFontMetricsF(font)); }
};

void BM_BaselinePlainDrawing(benchmark::State& state) {
    Baseline base;
    bool onA = true;
    for (auto _ : state) {
        base.draw(onA ? base.a : base.b);
        onA = !onA;
        benchmark::DoNotOptimize(base.image.constBits());
    }
    state.counters["pages"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Every page of the file in turn, none edited: 32,768 page turns per iteration.
void BM_TurnThroughWholeFile(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        for (int page = 1; page < kPages; ++page) {
            editor.turnTo(page);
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

// Console output plus the times of each benchmark, for the comparison printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            // With repetitions the median stands for the benchmark; otherwise the run.
            std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            if (run.run_type == Run::RT_Iteration && medians_.count(name) != 0) {
                continue;
            }
            times_[name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                medians_[name] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Real time per iteration in seconds, or a negative value when it did not run.
    double seconds(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? -1 : it->second;
    }
    bool isMedian(const std::string& name) const { return medians_.count(name) != 0; }

private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
};

// Whether the baseline draws what the window shows: the differing pixels of page B.
long differingPixels() {
    Editor editor;
    editor.editWholePage(kPageB);
    editor.turnTo(kPageB);
    Baseline base;
    base.draw(base.b);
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

} // namespace

BENCHMARK(BM_PageTurnWithEdits)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PageTurnWithEditsAndRepaint)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BaselinePlainDrawing)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TurnThroughWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    const QFontInfo face(bl::dumpFace(bl::dumpPixelSize(bl::kCellHeight)));
    std::printf("dump face: %s, %d px\n", face.family().toUtf8().constData(), face.pixelSize());

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double turn = reporter.seconds("BM_PageTurnWithEdits");
    const double plain = reporter.seconds("BM_BaselinePlainDrawing");
    if (turn > 0 && plain > 0) {
        std::printf("\npage turn with 512 highlights / plain drawing of the same: %.2f (%.1f us / "
                    "%.1f us%s)\n",
                    turn / plain, turn * 1e6, plain * 1e6,
                    reporter.isMedian("BM_PageTurnWithEdits") ? ", medians" : "");
        std::printf("pixels of page B where the plain drawing differs from the window: %ld\n",
                    differingPixels());
    }
    benchmark::Shutdown();
    return 0;
}
