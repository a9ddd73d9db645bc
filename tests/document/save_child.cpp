// Saves one buffer through QtFiles::writeWhole, for tests that kill a save part way.
// Usage: save_child PATH SIZE SEED. Prints "ready" just before the save starts and
// "done MICROSECONDS" after it; exits 0 when the save succeeded.
#include "qt_files.h"
#include "save_pattern.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: save_child PATH SIZE SEED\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const bl::FileBytes bytes =
        savePattern(std::strtoull(argv[2], nullptr, 10), std::atoi(argv[3]));
    bl::QtFiles files;
    std::printf("ready\n");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const bl::WriteResult r = files.writeWhole(path, bytes);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    if (!r.ok) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("done %lld\n", static_cast<long long>(micros));
    return 0;
}
