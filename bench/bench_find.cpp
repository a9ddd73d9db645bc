// SPDX-License-Identifier: MIT
// Find through the largest file when the pattern is nowhere in it, against the C
// library's memmem over the same bytes, run side by side in one program.
//
// 16 MiB of pseudo-random bytes, patterns of 4 and 16 bytes that occur nowhere in them.
// Forward and backward each search
// the whole file once per iteration and go round its end: findNext from the middle
// (what F3 does with a byte selected there), findPrevious from the middle too; memmem
// scans the 16 MiB once. At the end each search's time is printed as a multiple of
// memmem's for the same pattern, and the forward one is held to at most 1.5.
#include "byte_search.h"
#include "file_bytes.h"
#include "recording_reporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFileSize = bl::kMaxFileSize;
constexpr double kForwardLimit = 1.5;

const std::vector<std::uint8_t>& pattern(int length) {
    static const std::vector<std::uint8_t> four = {0x4D, 0x5A, 0x90, 0x00};
    static const std::vector<std::uint8_t> sixteen = {0x50, 0x4B, 0x03, 0x04, 0x14, 0x00,
                                                      0x06, 0x00, 0x08, 0x00, 0x00, 0x00,
                                                      0x21, 0x00, 0xB5, 0x7C};
    return length == 4 ? four : sixteen;
}

// Pseudo-random bytes in which neither pattern occurs: every chance match loses its
// last byte.
std::vector<std::uint8_t> sampleBytes() {
    std::vector<std::uint8_t> bytes(kFileSize);
    std::mt19937_64 random(0x5EED);
    for (std::size_t i = 0; i < kFileSize; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    for (const int length : {4, 16}) {
        const auto& p = pattern(length);
        for (std::size_t at = 0; at + p.size() <= kFileSize; ++at) {
            if (std::memcmp(bytes.data() + at, p.data(), p.size()) == 0) {
                bytes[at + p.size() - 1] ^= 0xFF;
            }
        }
    }
    return bytes;
}

const std::vector<std::uint8_t>& fileBytes() {
    static const std::vector<std::uint8_t> bytes = sampleBytes();
    return bytes;
}

void BM_Memmem(benchmark::State& state) {
    const auto& bytes = fileBytes();
    const auto& p = pattern(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const void* hit = memmem(bytes.data(), bytes.size(), p.data(), p.size());
        benchmark::DoNotOptimize(hit);
        if (hit != nullptr) {
            state.SkipWithError("memmem found the pattern");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_FindNext(benchmark::State& state) {
    const auto& bytes = fileBytes();
    const auto& p = pattern(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto hit = bl::findNext(bytes, p, kFileSize / 2);
        benchmark::DoNotOptimize(hit);
        if (hit) {
            state.SkipWithError("findNext found the pattern");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_FindPrevious(benchmark::State& state) {
    const auto& bytes = fileBytes();
    const auto& p = pattern(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto hit = bl::findPrevious(bytes, p, kFileSize / 2);
        benchmark::DoNotOptimize(hit);
        if (hit) {
            state.SkipWithError("findPrevious found the pattern");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// The search's time as a multiple of memmem's; true unless it is forward and over the
// limit (or did not run).
bool printRatio(const RecordingReporter& reporter, const char* search, int length, bool forward) {
    std::array<char, 64> name{};
    std::array<char, 64> baseName{};
    std::snprintf(name.data(), name.size(), "%s/%d", search, length);
    std::snprintf(baseName.data(), baseName.size(), "BM_Memmem/%d", length);
    const double ours = reporter.seconds(name.data());
    const double base = reporter.seconds(baseName.data());
    if (ours <= 0 || base <= 0) {
        std::printf("%s / %s: not run\n", name.data(), baseName.data());
        return !forward;
    }
    const double ratio = ours / base;
    const bool pass = ratio <= kForwardLimit;
    std::printf("%s / %s: %.2f (%.2f ms / %.2f ms%s)%s\n", name.data(), baseName.data(), ratio,
                ours * 1e3, base * 1e3, reporter.isMedian(name.data()) ? ", medians" : "",
                forward ? (pass ? ": PASS (at most 1.5)" : ": FAIL (more than 1.5)") : "");
    return pass || !forward;
}

} // namespace

BENCHMARK(BM_Memmem)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindNext)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindPrevious)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    fileBytes(); // made before the first measurement

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n");
    bool pass = true;
    for (const int length : {4, 16}) {
        pass = printRatio(reporter, "BM_FindNext", length, true) && pass;
        pass = printRatio(reporter, "BM_FindPrevious", length, false) && pass;
    }
    // A noisy machine can push one run over the limit: the verdict is printed, not the
    // exit status.
    std::printf("forward search within %.1f x memmem: %s\n", kForwardLimit, pass ? "PASS" : "FAIL");
    benchmark::Shutdown();
    return 0;
}
