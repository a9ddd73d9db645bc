// SPDX-License-Identifier: MIT
// Preloaded into the program by end-to-end tests (LD_PRELOAD): kills the process in the
// middle of a save, when a write into the file named by KILL_AT_WRITE_OF reaches the
// offset KILL_AT_OFFSET. The part of that write before the offset is written first, so
// whatever order a save writes in, the bytes before the offset can be new and the bytes
// from it on are old.
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);
using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);

WriteFn realWrite() {
    static const auto fn = reinterpret_cast<WriteFn>(::dlsym(RTLD_NEXT, "write"));
    return fn;
}
PwriteFn realPwrite() {
    static const auto fn = reinterpret_cast<PwriteFn>(::dlsym(RTLD_NEXT, "pwrite"));
    return fn;
}

bool isTarget(int fd) {
    const char* target = std::getenv("KILL_AT_WRITE_OF");
    if (target == nullptr) {
        return false;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n < 0) {
        return false;
    }
    path[n] = '\0';
    char wanted[PATH_MAX];
    return ::realpath(target, wanted) != nullptr && std::strcmp(path, wanted) == 0;
}

// How many of n bytes written at offset may go before the process is killed: n when the
// write stays before the offset (or is not into the file).
size_t allowed(int fd, off_t offset, size_t n) {
    const char* at = std::getenv("KILL_AT_OFFSET");
    if (at == nullptr || !isTarget(fd)) {
        return n;
    }
    const off_t limit = std::atoll(at);
    if (offset + off_t(n) <= limit) {
        return n;
    }
    return offset < limit ? size_t(limit - offset) : 0;
}

[[noreturn]] void die() {
    ::kill(::getpid(), SIGKILL);
    std::abort();
}

} // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    const size_t first = offset < 0 ? n : allowed(fd, offset, n);
    if (first == n) {
        return realWrite()(fd, buf, n);
    }
    realWrite()(fd, buf, first);
    die();
}

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
    const size_t first = allowed(fd, offset, n);
    if (first == n) {
        return realPwrite()(fd, buf, n, offset);
    }
    realPwrite()(fd, buf, first, offset);
    die();
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
    return pwrite(fd, buf, n, offset);
}
