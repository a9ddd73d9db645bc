// SPDX-License-Identifier: MIT
// Loading and saving a 16 MiB file through QtFiles, against the plainest way of doing the
// same with system calls: a single read into a buffer, and a copy written out and synced.
#include "content_hash.h"
#include "qt_files.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kSize = 16'777'216;

// A folder on disk with a 16 MiB source file, made once for all benchmarks.
struct Fixture {
    QTemporaryDir dir{QDir::tempPath() + "/bench_files-XXXXXX"};
    QString source = dir.filePath("source.bin");
    bl::FileBytes bytes;

    Fixture() {
        bytes.resize(kSize);
        for (std::size_t i = 0; i < kSize; ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
        }
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(bytes.data()), qint64(kSize)) != qint64(kSize)) {
            std::abort();
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ReadWhole(benchmark::State& state) {
    bl::QtFiles files;
    const QString path = fixture().source;
    for (auto _ : state) {
        bl::ReadResult r = files.readWhole(path);
        if (!r.ok || r.bytes.size() != kSize) {
            state.SkipWithError("readWhole failed");
        }
        benchmark::DoNotOptimize(r.bytes.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

// open, fstat, one read into a buffer of that size, close.
void BM_PlainRead(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(fixture().source);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        std::vector<std::uint8_t> buf(static_cast<std::size_t>(st.st_size));
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        ::close(fd);
        if (n != ssize_t(kSize)) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

void BM_WriteWhole(benchmark::State& state) {
    bl::QtFiles files;
    const QString target = fixture().dir.filePath("saved.bin");
    const bl::FileBytes& bytes = fixture().bytes;
    for (auto _ : state) {
        const bl::WriteResult w = files.writeWhole(target, bytes);
        if (!w.ok) {
            state.SkipWithError("writeWhole failed");
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

// What `cp source target && sync target` does: read the file in blocks, write them over an
// existing target, and sync it.
void BM_CopyAndFsync(benchmark::State& state) {
    const QByteArray source = QFile::encodeName(fixture().source);
    const QByteArray target = QFile::encodeName(fixture().dir.filePath("copied.bin"));
    std::vector<char> block(128 * 1024);
    for (auto _ : state) {
        const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::size_t total = 0;
        for (;;) {
            const ssize_t n = ::read(in, block.data(), block.size());
            if (n <= 0) {
                break;
            }
            if (::write(out, block.data(), std::size_t(n)) != n) {
                break;
            }
            total += std::size_t(n);
        }
        const bool synced = ::fsync(out) == 0;
        ::close(in);
        ::close(out);
        if (total != kSize || !synced) {
            state.SkipWithError("copy failed");
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

} // namespace

// Saving waits on the disk, so wall-clock time is what counts.
// The hash the guard keeps of a file's bytes, over 16 MiB in memory: what loading and
// each save add to their work.
void BM_ContentHash(benchmark::State& state) {
    const bl::FileBytes& bytes = fixture().bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bl::contentHash(bytes));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

// The guard's look at an unchanged 16 MiB file (identity, then its bytes read again and
// hashed), as before every Save Changes and at each activation of the window.
void BM_CheckUnchanged(benchmark::State& state) {
    bl::QtFiles files;
    const QString path = fixture().source;
    const bl::ReadResult read = files.readWhole(path);
    for (auto _ : state) {
        const bl::DiskCheck c = files.check(path, read.state);
        if (c.kind != bl::DiskCheck::Kind::Same) {
            state.SkipWithError("check did not find the file as kept");
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

BENCHMARK(BM_ReadWhole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContentHash)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CopyAndFsync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
