// SPDX-License-Identifier: MIT
// A library that tests preload (LD_PRELOAD) into a process that saves, to make one call of
// the C library fail or wait, without a seam in the program itself. It stands in front of
// the calls a save makes: open (open, openat and their 64-bit names), write, pwrite (and
// pwrite64), fsync, fdatasync, fallocate, ftruncate, linkat, rename (rename, renameat,
// renameat2), fchown, fchmod, fsetxattr and close. Calls are counted per family from the
// moment the process calls bl_syscall_faults_arm(1) until it calls
// bl_syscall_faults_arm(0).
//
//   BL_FAULT=FAMILY:N:ERRNO   the Nth call of FAMILY fails with ERRNO (a number), doing
//                             nothing; "fault FAMILY N" goes to standard error
//   BL_PAUSE=FAMILY:N         before the Nth call of FAMILY, "pause FAMILY N" goes to
//                             standard output and the call waits for a line on standard
//                             input (another user's step at that very moment)
//   BL_TRACE=1                every counted call goes to standard error as "call FAMILY N"
//                             (for finding the count of a call when writing a test)
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Each wrapper below stands in for a C library function of the same name and first asks failsNow,
// with the counter of its family. While the library is armed, failsNow numbers the call, traces
// it, waits if the pause rule picks it, and says whether the fault rule does. A call picked to
// fail returns -1 with errno set; the others go on to the real function, which next looks up. The
// rules are read from the environment on the first armed call and then stay as they are. The
// wrappers share the armed flag, the rules and the counters.
struct Rule {
    // Left empty it matches no counter, since each of those has a name, so a rule that was not set
    // does nothing.
    char family[32] = {};
    long count = 0;
    int err = 0;
};

// Starts false, so what the process opens and writes while it loads passes through uncounted.
std::atomic<bool> armed{false};
Rule fault;
// unistd.h declares a function of this name too, so the bare name works only inside this
// namespace.
Rule pause;
bool trace = false;
bool parsed = false;

// Splits "rename:2:5" at its colons: the first ends the family "rename", strtol reads the count 2
// and leaves end on the second colon, and the 5 after it becomes err. A text without a colon
// leaves the rule unset.
void parseRule(const char* text, Rule& rule, bool withErrno) {
    if (text == nullptr) {
        return;
    }
    const char* colon = std::strchr(text, ':');
    // At most 31 characters are taken, so the last byte keeps its zero and strcmp finds an end.
    if (colon == nullptr || colon - text >= long(sizeof rule.family)) {
        return;
    }
    std::memcpy(rule.family, text, std::size_t(colon - text));
    char* end = nullptr;
    // Text that is no number gives 0, which no call matches, as the first one is number 1.
    rule.count = std::strtol(colon + 1, &end, 10);
    if (withErrno && end != nullptr && *end == ':') {
        rule.err = int(std::strtol(end + 1, nullptr, 10));
    }
}

void parseOnce() {
    if (!parsed) {
        parsed = true;
        parseRule(std::getenv("BL_FAULT"), fault, true);
        parseRule(std::getenv("BL_PAUSE"), pause, false);
        // Being set is enough, whatever the value: BL_TRACE=0 turns the trace on as well.
        trace = std::getenv("BL_TRACE") != nullptr;
    }
}

// Straight to the kernel: these must not count, or fail, themselves.
void say(int fd, const char* family, long n, const char* what) {
    // Ample for the longest line: a word of five letters, a family of nine, a number of up to 19
    // digits, two spaces and the newline.
    char line[96];
    const int len = std::snprintf(line, sizeof line, "%s %s %ld\n", what, family, n);
    if (len > 0) {
        ::syscall(SYS_write, fd, line, std::size_t(len));
    }
}

// Takes one byte at a time, so that nothing after the newline is swallowed and a later reader
// still finds it. The end of input or a failed read also ends the wait.
void waitForLine() {
    char c = 0;
    while (::syscall(SYS_read, 0, &c, 1) == 1 && c != '\n') {
    }
}

// The name is both what the rules are compared with and what the messages print.
struct Counter {
    const char* family;
    // Atomic, so that calls from several threads each get their own number. Nothing sets it back:
    // after three calls, disarming and arming again makes the next one number 4.
    std::atomic<long> calls{0};
};

Counter openCalls{"open"}, writeCalls{"write"}, pwriteCalls{"pwrite"}, fsyncCalls{"fsync"},
    fdatasyncCalls{"fdatasync"}, fallocateCalls{"fallocate"}, ftruncateCalls{"ftruncate"},
    linkatCalls{"linkat"}, renameCalls{"rename"}, fchownCalls{"fchown"}, fchmodCalls{"fchmod"},
    fsetxattrCalls{"fsetxattr"}, closeCalls{"close"};

// Counts the call; true (with errno set) when it is to fail.
bool failsNow(Counter& c) {
    if (!armed.load()) {
        return false;
    }
    // Done only once armed, so a process may still set the variables itself before it arms.
    parseOnce();
    const long n = ++c.calls;
    if (trace) {
        say(2, c.family, n, "call");
    }
    // The pause comes before the fault, so both may name the same call: with rename:1 in one and
    // rename:1:5 in the other, the call waits for its line and then fails with 5.
    if (std::strcmp(pause.family, c.family) == 0 && pause.count == n) {
        say(1, c.family, n, "pause");
        waitForLine();
    }
    if (std::strcmp(fault.family, c.family) == 0 && fault.count == n) {
        say(2, c.family, n, "fault");
        // Set after the message, whose own system call could change errno.
        errno = fault.err;
        return true;
    }
    return false;
}

// RTLD_NEXT searches the libraries loaded after this one; an ordinary lookup could find the
// wrapper itself and recurse without end. F is the pointer type of the function wanted, and must
// match its real signature.
template <typename F> F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Only these flags bring a mode argument, and reading one that was not passed is undefined.
// O_TMPFILE includes the bit of O_DIRECTORY, so all its bits are compared: opening a plain folder
// must not look like it.
bool takesMode(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

extern "C" {

// Must stay visible and unmangled, so that the process can find it by name.
__attribute__((visibility("default"))) void bl_syscall_faults_arm(int on) {
    armed.store(on != 0);
}

// The argument names both the wrapper and, through #name, the function looked up, so open64 goes
// on to the real open64. The mode is passed on in every case; the real function ignores it when
// the flags call for none.
#define BL_OPEN(name)                                                                              \
    __attribute__((visibility("default"))) int name(const char* path, int flags, ...) {            \
        mode_t mode = 0;                                                                           \
        if (takesMode(flags)) {                                                                    \
            va_list args;                                                                          \
            va_start(args, flags);                                                                 \
            mode = va_arg(args, mode_t);                                                           \
            va_end(args);                                                                          \
        }                                                                                          \
        if (failsNow(openCalls)) {                                                                 \
            return -1;                                                                             \
        }                                                                                          \
        static const auto real = next<int (*)(const char*, int, ...)>(#name);                      \
        return real(path, flags, mode);                                                            \
    }
// The four open names share one counter: after an open and an openat, an open64 is number 3 of
// "open".
BL_OPEN(open)
BL_OPEN(open64)

#define BL_OPENAT(name)                                                                            \
    __attribute__((visibility("default"))) int name(int dir, const char* path, int flags, ...) {   \
        mode_t mode = 0;                                                                           \
        if (takesMode(flags)) {                                                                    \
            va_list args;                                                                          \
            va_start(args, flags);                                                                 \
            mode = va_arg(args, mode_t);                                                           \
            va_end(args);                                                                          \
        }                                                                                          \
        if (failsNow(openCalls)) {                                                                 \
            return -1;                                                                             \
        }                                                                                          \
        static const auto real = next<int (*)(int, const char*, int, ...)>(#name);                 \
        return real(dir, path, flags, mode);                                                       \
    }
BL_OPENAT(openat)
BL_OPENAT(openat64)

__attribute__((visibility("default"))) ssize_t write(int fd, const void* buf, size_t n) {
    // Counts calls, not bytes, and on whatever descriptor: data written in three pieces counts
    // three times. A call picked to fail returns before the real write, so no byte of it arrives.
    if (failsNow(writeCalls)) {
        return -1;
    }
    // Looked up once, by the first call that gets this far, and kept for later ones; C++ makes
    // this safe between threads.
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, buf, n);
}

__attribute__((visibility("default"))) ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    if (failsNow(pwriteCalls)) {
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return real(fd, buf, n, at);
}

// A symbol of its own in the C library, which programs built for large files may call in place of
// pwrite; the two count together.
__attribute__((visibility("default"))) ssize_t pwrite64(int fd, const void* buf, size_t n,
                                                        off_t at) {
    if (failsNow(pwriteCalls)) {
        return -1;
    }
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    return real(fd, buf, n, at);
}

__attribute__((visibility("default"))) int fdatasync(int fd) {
    if (failsNow(fdatasyncCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int)>("fdatasync");
    return real(fd);
}

// Counted apart from fdatasync, so a rule for one never picks the other.
__attribute__((visibility("default"))) int fsync(int fd) {
    if (failsNow(fsyncCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

__attribute__((visibility("default"))) int fallocate(int fd, int mode, off_t at, off_t len) {
    if (failsNow(fallocateCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int, int, off_t, off_t)>("fallocate");
    return real(fd, mode, at, len);
}

__attribute__((visibility("default"))) int fallocate64(int fd, int mode, off_t at, off_t len) {
    if (failsNow(fallocateCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int, int, off_t, off_t)>("fallocate64");
    return real(fd, mode, at, len);
}

__attribute__((visibility("default"))) int ftruncate(int fd, off_t len) {
    if (failsNow(ftruncateCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    return real(fd, len);
}

__attribute__((visibility("default"))) int ftruncate64(int fd, off_t len) {
    if (failsNow(ftruncateCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int, off_t)>("ftruncate64");
    return real(fd, len);
}

__attribute__((visibility("default"))) int linkat(int fromDir, const char* from, int toDir,
                                                  const char* to, int flags) {
    if (failsNow(linkatCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return real(fromDir, from, toDir, to, flags);
}

__attribute__((visibility("default"))) int rename(const char* from, const char* to) {
    if (failsNow(renameCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

__attribute__((visibility("default"))) int renameat(int fromDir, const char* from, int toDir,
                                                    const char* to) {
    if (failsNow(renameCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromDir, from, toDir, to);
}

// Shares its count with rename and renameat, so a rule need not know which of the three the
// program uses.
__attribute__((visibility("default"))) int renameat2(int fromDir, const char* from, int toDir,
                                                     const char* to, unsigned flags) {
    if (failsNow(renameCalls)) {
        return -1;
    }
    static const auto real =
        next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}

__attribute__((visibility("default"))) int fchown(int fd, uid_t uid, gid_t gid) {
    if (failsNow(fchownCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int, uid_t, gid_t)>("fchown");
    return real(fd, uid, gid);
}

__attribute__((visibility("default"))) int fchmod(int fd, mode_t mode) {
    if (failsNow(fchmodCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int, mode_t)>("fchmod");
    return real(fd, mode);
}

// The attribute's name plays no part in the count: each attribute set, an ACL among them, adds
// one.
__attribute__((visibility("default"))) int fsetxattr(int fd, const char* name, const void* value,
                                                     size_t size, int flags) {
    if (failsNow(fsetxattrCalls)) {
        return -1;
    }
    static const auto real = next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    return real(fd, name, value, size, flags);
}

__attribute__((visibility("default"))) int close(int fd) {
    if (failsNow(closeCalls)) {
        // The descriptor goes all the same, as the kernel's close always lets it go.
        const int err = errno;
        static const auto real = next<int (*)(int)>("close");
        real(fd);
        // The real close may have changed errno; the caller must see the rule's.
        errno = err;
        return -1;
    }
    static const auto real = next<int (*)(int)>("close");
    return real(fd);
}

} // extern "C"
