// SPDX-License-Identifier: MIT
// Memory over a long session: the real window and form turn 100,000 pages of an
// 8 MiB file the way the user does, and the process's resident memory is read
// from /proc/self/status after the first 1,000 turns and at the end.
//
// A turn is a real click on an arrow of the scroll bar (down through the file,
// then up again at either end), or now and then Page Down / Page Up typed into
// an open editor. Every 25 turns a byte is clicked, in the hex or the character
// column by turns, so that an editor opens and paints itself. After every turn
// and click the events are processed, so the surface draws the page and copies
// it to the window's backing store as on screen.
//
// Printed: peak (VmHWM) and current (VmRSS) resident memory at 1,000 turns and
// at the end, and whether the end's VmRSS is within 10 % of the 1,000-turn one;
// the exit code is 1 when it is not.
//
//   build/bench/bench/bench_memory [TURNS]     (default 100000, offscreen)
//   QT_QPA_PLATFORM=xcb build/bench/bench/bench_memory   (in a real window)
#include "dialogs.h"
#include "frm_byteloom.h"
#include "page_model.h"
#include "qt_files.h"
#include "qt_form_host.h"
#include "quiet_dialogs.h"
#include "resident_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr qsizetype kFileSize = 8 * 1024 * 1024;
constexpr int kPages = static_cast<int>(kFileSize / bl::kPageSize);
constexpr long kDefaultTurns = 100'000;
constexpr long kEarlyTurns = 1'000;
constexpr int kClickEvery = 25;
constexpr double kAllowedGrowth = 0.10;

struct Memory {
    long hwmKb;
    long rssKb;
};

Memory memoryNow() {
    return {bench::statusKb("VmHWM"), bench::statusKb("VmRSS")};
}

// Counts the paints of a widget, to show that the turns were drawn.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
    long paints = 0;
};

void click(QWidget* widget, QPoint at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void typeKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

QPoint arrowOf(bl::QtScrollBar* bar, bool down) {
    return bar->partRect(down ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine).center();
}

// A byte's cell on the surface, in pixels of the surface widget (cells of 8 x 12
// px: hex at 72 + 24c, characters at 480 + 8c, inside the 2 px frame).
QPoint byteCell(int row, int column, bool charColumn) {
    const int x = charColumn ? 480 + 8 * column + 4 : 72 + 24 * column + 8;
    return QPoint(2 + x, 2 + 12 * row + 6);
}

void printFigures(const char* when, long turns, const Memory& m) {
    std::printf("%-6s %7ld turns: VmHWM %8.1f MB  VmRSS %8.1f MB\n", when, turns, m.hwmKb / 1024.0,
                m.rssKb / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const long turns = argc > 1 ? std::strtol(argv[1], nullptr, 10) : kDefaultTurns;
    if (turns < kEarlyTurns) {
        std::fprintf(stderr, "usage: %s [TURNS >= %ld]\n", argv[0], kEarlyTurns);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("several.bin"));
    {
        QByteArray bytes(kFileSize, Qt::Uninitialized);
        for (qsizetype i = 0; i < kFileSize; ++i) {
            bytes[i] = static_cast<char>(i * 131 + (i >> 9));
        }
        QFile file(path);
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != kFileSize) {
            std::fprintf(stderr, "cannot write the sample file\n");
            return 2;
        }
    }

    bl::QtFormHost host;
    // A click after turning back a page raises the form's notice that the byte
    // selected before is off the page; nothing else should raise a box.
    QuietDialogs dialogs;
    bl::QtFiles files;
    bl::FrmByteloom form(
        {host,
         {host.picDisp(), host.txtEdit(), host.txtChr(), host.scroll(), host.mnuPopup(), dialogs},
         files});
    form.Form_Load(path);
    host.show();
    QApplication::processEvents();

    bl::QtScrollBar* bar = host.scrollBarWidget();
    QWidget* surface = host.surfaceWidget();
    QLineEdit* hexEditor = host.hexEditorWidget();
    QLineEdit* charEditor = host.charEditorWidget();
    if (bar->maximum() != kPages - 1) {
        std::fprintf(stderr, "the file did not load: %d pages\n", bar->maximum() + 1);
        return 2;
    }
    PaintCounter surfacePaints;
    PaintCounter editorPaints;
    surface->installEventFilter(&surfacePaints);
    hexEditor->installEventFilter(&editorPaints);
    charEditor->installEventFilter(&editorPaints);

    std::printf("%ld page turns of a %lld MiB file (%d pages), platform %s\n", turns,
                static_cast<long long>(kFileSize >> 20), kPages,
                qPrintable(QGuiApplication::platformName()));
    printFigures("start", 0, memoryNow());

    QElapsedTimer clock;
    clock.start();
    bool down = true;
    bool charColumn = false;
    long wrongTurns = 0;
    Memory early{};
    for (long turn = 1; turn <= turns; ++turn) {
        const int before = bar->value();
        if ((before == bar->maximum() && down) || (before == 0 && !down)) {
            down = !down;
        }
        if (hexEditor->isVisible()) {
            // The hex editor turns the page itself on Page Down / Page Up; the
            // character editor has no page keys, so the arrow hides it.
            typeKey(hexEditor, down ? Qt::Key_PageDown : Qt::Key_PageUp);
        } else {
            click(bar, arrowOf(bar, down));
        }
        QApplication::processEvents();
        if (bar->value() != before + (down ? 1 : -1) || hexEditor->isVisible() ||
            charEditor->isVisible()) {
            ++wrongTurns;
        }
        if (turn % kClickEvery == 0) {
            const int row = static_cast<int>(turn / kClickEvery % 32);
            const int column = static_cast<int>(turn % 16);
            click(surface, byteCell(row, column, charColumn));
            charColumn = !charColumn;
            QApplication::processEvents();
        }
        if (turn == kEarlyTurns) {
            early = memoryNow();
            printFigures("early", turn, early);
        } else if (turn % 20'000 == 0 && turn != turns) {
            printFigures("", turn, memoryNow());
        }
    }
    const double seconds = clock.elapsed() / 1000.0;
    const Memory end = memoryNow();
    printFigures("end", turns, end);

    std::printf("surface paints %ld, editor paints %ld, boxes answered %d, %.1f s (%.0f us "
                "per turn)\n",
                surfacePaints.paints, editorPaints.paints, dialogs.shown, seconds,
                seconds * 1e6 / turns);
    const long clicks = turns / kClickEvery;
    if (wrongTurns != 0 || dialogs.shown > clicks || surfacePaints.paints < turns ||
        editorPaints.paints == 0) {
        std::printf("the turns did not go as the user's would: %ld did not turn one page\n",
                    wrongTurns);
        return 2;
    }
    const double growth = double(end.rssKb - early.rssKb) / double(early.rssKb);
    const bool flat = growth <= kAllowedGrowth;
    std::printf("VmRSS at %ld turns is %+.1f %% of that at %ld turns: %s (limit %+.0f %%)\n", turns,
                growth * 100, kEarlyTurns, flat ? "flat" : "GROWS", kAllowedGrowth * 100);
    return flat ? 0 : 1;
}
