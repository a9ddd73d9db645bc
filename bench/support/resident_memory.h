// SPDX-License-Identifier: MIT
#pragma once
// The process's memory as the kernel counts it, for the benchmarks that print it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// A kB figure of /proc/self/status ("VmHWM", "VmRSS"); -1 if it is missing.
inline long statusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) {
        return -1;
    }
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

} // namespace bench
