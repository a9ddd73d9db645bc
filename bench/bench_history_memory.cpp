// SPDX-License-Identifier: MIT
// What the undo history costs in memory per byte typed: 1,000,000 bytes are typed
// over a 16 MiB file (as a user types: runs of neighbouring bytes, here a run of
// 64 bytes in every 256, so that every page holds changes), and the
// process's anonymous resident memory (RssAnon: the heap, not the program's code) is read
// from /proc/self/status before, while every
// byte is highlighted, and after the save (the history marked saved; malloc_trim,
// as the program's idle trim does, gives the freed memory back to the system).
//
// Printed: resident memory at each point and the bytes per typed byte while
// highlighted and after the save. The exit code is 1 when they are above 16 and 8.
//
//   build/bench/bench/bench_history_memory [BYTES]   (default 1000000)
#include "edit_history.h"
#include "resident_memory.h"

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

constexpr long kDefaultBytes = 1'000'000;
constexpr std::int32_t kFileSize = 16 * 1024 * 1024;
constexpr std::int32_t kRun = 64;
constexpr std::int32_t kRunEvery = 256;
constexpr double kHighlightedBudget = 16.0;
constexpr double kSavedBudget = 8.0;

std::int32_t offsetOfTyped(long n) {
    const auto run = static_cast<std::int32_t>(n / kRun);
    const auto within = static_cast<std::int32_t>(n % kRun);
    return (run * kRunEvery + within) % kFileSize;
}

double perByte(long kbAfter, long kbBefore, long bytes) {
    return static_cast<double>(kbAfter - kbBefore) * 1024.0 / static_cast<double>(bytes);
}

} // namespace

int main(int argc, char** argv) {
    const long bytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : kDefaultBytes;
    if (bytes <= 0) {
        std::fprintf(stderr, "usage: bench_history_memory [BYTES]\n");
        return 2;
    }
    malloc_trim(0);
    const long before = bench::statusKb("RssAnon");
    bl::EditHistory history(static_cast<std::size_t>(bytes));
    for (long n = 0; n < bytes; ++n) {
        history.record(offsetOfTyped(n), 0x00, static_cast<std::uint8_t>(n), bl::EditColumn::Hex);
    }
    // Every page's change list read, as drawing the pages does.
    std::size_t listed = 0;
    for (std::int32_t page = 0; page < kFileSize / 512; ++page) {
        listed += history.changesOfPage(page).size();
    }
    const long highlighted = bench::statusKb("RssAnon");
    history.markSaved();
    malloc_trim(0);
    const long saved = bench::statusKb("RssAnon");

    const double whileHighlighted = perByte(highlighted, before, bytes);
    const double afterSave = perByte(saved, before, bytes);
    std::printf("typed bytes         %ld (%zu in the change lists)\n", bytes, listed);
    std::printf("RssAnon before      %ld kB\n", before);
    std::printf("RssAnon highlighted   %ld kB  (%.1f bytes per typed byte, budget %.0f)\n",
                highlighted, whileHighlighted, kHighlightedBudget);
    std::printf("RssAnon after save   %ld kB  (%.1f bytes per typed byte, budget %.0f)\n", saved,
                afterSave, kSavedBudget);
    return whileHighlighted <= kHighlightedBudget && afterSave <= kSavedBudget ? 0 : 1;
}
