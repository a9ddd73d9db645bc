// SPDX-License-Identifier: MIT
// A save written into a 16 MiB file: the whole file written over the old bytes (as saves
// in place were written before they had a journal) against the journaled write of only
// the ranges that differ, for a few edited bytes and for a file changed throughout. Each
// iteration saves the other of two documents, so that every save has something to write.
#include "qt_save_journal.h"
#include "recording_reporter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kSize = 16'777'216;

bl::FileBytes pattern(int seed) {
    bl::FileBytes b(kSize);
    for (std::size_t i = 0; i < kSize; ++i) {
        b[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9) + std::size_t(seed) * 7);
    }
    return b;
}

// A 16 MiB file on disk and the journals' folder, made once for all benchmarks.
struct Fixture {
    QTemporaryDir dir{QDir::tempPath() + "/bench_save_journal-XXXXXX"};
    QByteArray file = QFile::encodeName(dir.filePath("f.bin"));
    bl::FileBytes first = pattern(1);
    bl::FileBytes edited = first; // three bytes changed, far apart
    bl::FileBytes other = pattern(2);

    Fixture() {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache")));
        for (const std::size_t at : {std::size_t(100), kSize / 2, kSize - 1}) {
            edited[at] = static_cast<std::uint8_t>(~edited[at]);
        }
    }
    // The file holding `bytes`, opened for writing.
    int openWith(const bl::FileBytes& bytes) const {
        QFile f(QString::fromLocal8Bit(file));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(bytes.data()), qint64(kSize)) != qint64(kSize)) {
            std::abort();
        }
        f.close();
        return ::open(file.constData(), O_WRONLY | O_CLOEXEC);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// As the write in place was before: room reserved for the whole file, every byte written
// from the start, cut to length, synced.
bool writeWholeInPlace(int fd, const bl::FileBytes& bytes) {
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 ||
        ::lseek(fd, 0, SEEK_SET) != 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return false;
        }
        done += std::size_t(n);
    }
    return ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// Arg 0: a few bytes edited; 1: every byte changed.
const bl::FileBytes& otherDocument(bool everything, bool odd) {
    const Fixture& f = fixture();
    if (!odd) {
        return f.first;
    }
    return everything ? f.other : f.edited;
}

void BM_WholeWriteInPlace(benchmark::State& state) {
    const bool everything = state.range(0) != 0;
    const int fd = fixture().openWith(fixture().first);
    bool odd = true;
    for (auto _ : state) {
        if (!writeWholeInPlace(fd, otherDocument(everything, odd))) {
            state.SkipWithError("the write failed");
        }
        odd = !odd;
    }
    ::close(fd);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

void BM_JournaledWriteInPlace(benchmark::State& state) {
    const bool everything = state.range(0) != 0;
    const int fd = fixture().openWith(fixture().first);
    struct stat st {};
    ::fstat(fd, &st);
    bool odd = true;
    for (auto _ : state) {
        const bl::WriteResult w = bl::writeJournaled(fd, st, otherDocument(everything, odd));
        if (!w.ok) {
            state.SkipWithError(qPrintable(w.error));
        }
        odd = !odd;
    }
    ::close(fd);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

} // namespace

// Saving waits on the disk, so wall-clock time is what counts.
BENCHMARK(BM_WholeWriteInPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JournaledWriteInPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char* arg : {"0", "1"}) {
        const double before = reporter.seconds(std::string("BM_WholeWriteInPlace/") + arg);
        const double after = reporter.seconds(std::string("BM_JournaledWriteInPlace/") + arg);
        if (before > 0 && after > 0) {
            std::printf("%s: journaled %.2f ms, whole write %.2f ms (%.2f times)\n",
                        arg[0] == '0' ? "three bytes edited" : "every byte changed", after * 1e3,
                        before * 1e3, after / before);
        }
    }
    benchmark::Shutdown();
    return 0;
}
