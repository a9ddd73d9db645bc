// SPDX-License-Identifier: MIT
// Building the text of a page of the dump, the work done on every page change.
#include "dump_text.h"

#include <benchmark/benchmark.h>

namespace {

bl::FileBytes sampleBytes(std::size_t n) {
    bl::FileBytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    return bytes;
}

// A full page from the middle of a 64 KiB file.
void BM_FullPage(benchmark::State& state) {
    const bl::FileBytes bytes = sampleBytes(64 * 1024);
    const bl::NoticeSink quiet;
    for (auto _ : state) {
        QString text = bl::HexDumpByteArray(bytes, 512 * 40, 511, quiet);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * 512);
}
BENCHMARK(BM_FullPage);

// The last page of a file that ends 300 bytes into it.
void BM_PartialLastPage(benchmark::State& state) {
    const bl::FileBytes bytes = sampleBytes(512 * 7 + 300);
    const bl::NoticeSink quiet;
    for (auto _ : state) {
        QString text = bl::HexDumpByteArray(bytes, 512 * 7, 511, quiet);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * 300);
}
BENCHMARK(BM_PartialLastPage);

// The same page through the byte-text route, for comparison.
void BM_FullPageViaByteTexts(benchmark::State& state) {
    const bl::FileBytes bytes = sampleBytes(512);
    const bl::NoticeSink quiet;
    for (auto _ : state) {
        QStringList texts;
        texts.reserve(512);
        for (std::int64_t i = 1; i <= 512; ++i) {
            texts << bl::HexString(bytes, i);
        }
        QString text = bl::HexDump(texts, 0, quiet);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * 512);
}
BENCHMARK(BM_FullPageViaByteTexts);

} // namespace

BENCHMARK_MAIN();
