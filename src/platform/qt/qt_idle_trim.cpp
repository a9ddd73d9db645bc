// SPDX-License-Identifier: MIT
#include "qt_idle_trim.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#include <time.h>
#endif

namespace bl {

#if defined(__GLIBC__)
namespace {

using namespace std::chrono_literals;

// Work done (processor time of the GUI thread) after which a trim is worth it: some
// fifty page turns. The caret's blinking costs next to nothing.
constexpr std::chrono::nanoseconds kWorkBeforeTrim = 100ms;
// Quiet time that ends a busy spell.
constexpr auto kQuiet = 500ms;

std::chrono::nanoseconds threadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace
#endif

void returnFreedMemoryWhenIdle() {
#if defined(__GLIBC__)
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) {
        return;
    }
    // The loop passes aboutToBlock once per round of events, busy or not. After enough
    // work each round starts a timer again, so it fires only once the loop has been quiet
    // for half a second. A trim takes about 0.1 ms.
    auto* quiet = new QTimer(dispatcher);
    quiet->setSingleShot(true);
    quiet->setInterval(kQuiet);
    auto trimmedAt = std::make_shared<std::chrono::nanoseconds>(threadTime());
    QObject::connect(quiet, &QTimer::timeout, quiet, [trimmedAt] {
        malloc_trim(0);
        *trimmedAt = threadTime();
    });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, quiet,
                     [quiet, trimmedAt] {
                         if (threadTime() - *trimmedAt >= kWorkBeforeTrim) {
                             quiet->start();
                         }
                     });
#endif
}

} // namespace bl
