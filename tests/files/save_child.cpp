// SPDX-License-Identifier: MIT
// Saves one buffer through QtFiles::writeWhole, for tests that kill a save part way or that
// save as another user.
// Usage: save_child [--as UID:GID[:GROUP,...]] [--cache DIR] [--named-copy] [--guarded]
//                   PATH SIZE SEED
//        save_child [--as UID:GID[:GROUP,...]] [--cache DIR] --read PATH
//        save_child [--as UID:GID[:GROUP,...]] [--cache DIR] --look PATH
// --as drops root's privileges first: that user, that group, those supplementary groups.
// --cache DIR: the cache folder, where the journals of saves in place go; as another user
// without it, a private one of its own that goes when the child ends.
// --named-copy saves as on a file system without unnamed temporary files.
// --guarded reads the file first, prints "loaded" and waits for a line on standard input
// (another program's turn), then saves over the very file it read, as Save Changes does.
// A save prints "ready" just before it starts and "done MICROSECONDS" after it ("done
// MICROSECONDS in place" when it wrote into the file itself), and with --guarded then
// "after: same" or "after: changed" (what a next save would find); a read prints
// "read SIZE", with " finished" after it when it finished an interrupted save; a look
// (the guard's, with nothing kept) "look KIND DETAIL", KIND one of same, changed, gone,
// link, cannot.
// Exit 0 on success; 1 with "failed: REASON" on stderr otherwise, 4 with "link: TARGET"
// when a link was not written through, 5 with "changed" when the file is not the one read.
// A fault library preloaded by the tests (tests/files/syscall_faults) counts the calls
// of the save alone.
#include "qt_files.h"
#include "qt_paths.h"
#include "save_pattern.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <grp.h>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Becomes the user named by "UID:GID[:GROUP,GROUP...]".
bool becomeUser(const char* ids) {
    const QStringList fields = QString::fromLatin1(ids).split(QLatin1Char(':'));
    if (fields.size() < 2 || fields.size() > 3) {
        return false;
    }
    const auto uid = static_cast<uid_t>(fields[0].toUInt());
    const auto gid = static_cast<gid_t>(fields[1].toUInt());
    std::vector<gid_t> groups;
    if (fields.size() == 3) {
        for (const QString& g : fields[2].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            groups.push_back(static_cast<gid_t>(g.toUInt()));
        }
    }
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
           ::setresuid(uid, uid, uid) == 0 && ::geteuid() == uid;
}

// Starts or stops the counting of a preloaded fault library, when there is one.
void armFaults(int on) {
    using Arm = void (*)(int);
    if (const auto arm = reinterpret_cast<Arm>(::dlsym(RTLD_DEFAULT, "bl_syscall_faults_arm"))) {
        arm(on);
    }
}

int usage() {
    std::fprintf(stderr, "usage: save_child [--as UID:GID[:GROUP,...]] [--cache DIR] "
                         "[--named-copy] [--guarded] PATH SIZE SEED\n"
                         "       save_child [--as UID:GID[:GROUP,...]] [--cache DIR] --read "
                         "PATH\n"
                         "       save_child [--as UID:GID[:GROUP,...]] [--cache DIR] --look "
                         "PATH\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int arg = 1;
    bool asOther = false;
    if (arg + 1 < argc && QByteArray(argv[arg]) == "--as") {
        asOther = true;
        if (!becomeUser(argv[arg + 1])) {
            std::perror("save_child: cannot become that user");
            return 3;
        }
        arg += 2;
    }
    std::optional<QTemporaryDir> ownCache;
    if (arg + 1 < argc && QByteArray(argv[arg]) == "--cache") {
        qputenv("XDG_CACHE_HOME", argv[arg + 1]);
        arg += 2;
    } else if (asOther) {
        // The caller's cache belongs to root: another user's journals go elsewhere.
        ownCache.emplace(QStringLiteral("/tmp/save-child-cache-XXXXXX"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(ownCache->path()));
    }
    bl::QtFiles files;
    if (arg + 2 == argc && QByteArray(argv[arg]) == "--read") {
        const bl::ReadResult r = files.readWhole(bl::decodePath(argv[arg + 1]));
        if (!r.ok) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(r.error));
            return 1;
        }
        std::printf("read %zu%s\n", r.bytes.size(), r.finishedSave ? " finished" : "");
        return 0;
    }
    if (arg + 2 == argc && QByteArray(argv[arg]) == "--look") {
        const bl::DiskCheck c = files.check(bl::decodePath(argv[arg + 1]), bl::FileState{});
        static const char* const kinds[] = {"same", "changed", "gone", "link", "cannot"};
        std::printf("look %s %s\n", kinds[int(c.kind)], qPrintable(c.detail));
        return 0;
    }
    if (arg < argc && QByteArray(argv[arg]) == "--named-copy") {
        bl::SaveFaults faults;
        faults.noUnnamedFiles = true;
        files.setWriteFaults(faults);
        ++arg;
    }
    bool guarded = false;
    if (arg < argc && QByteArray(argv[arg]) == "--guarded") {
        guarded = true;
        ++arg;
    }
    if (arg + 3 != argc) {
        return usage();
    }
    const QString path = bl::decodePath(argv[arg]);
    const bl::FileBytes bytes =
        savePattern(std::strtoull(argv[arg + 1], nullptr, 10), std::atoi(argv[arg + 2]));
    bl::SaveOver over;
    if (guarded) {
        const bl::ReadResult read = files.readWhole(path);
        if (!read.ok) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(read.error));
            return 1;
        }
        over = bl::SaveOver{bl::SaveOver::Kind::File, read.state};
        std::printf("loaded\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    armFaults(1);
    const bl::SaveResult r = files.save(path, bytes, over);
    armFaults(0);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    switch (r.kind) {
    case bl::SaveResult::Kind::Written:
        break;
    case bl::SaveResult::Kind::LinkChanged:
        std::fprintf(stderr, "link: %s\n", qPrintable(r.detail));
        return 4;
    case bl::SaveResult::Kind::ChangedSinceChecked:
        std::fprintf(stderr, "changed\n");
        return 5;
    case bl::SaveResult::Kind::Failed:
        std::fprintf(stderr, "failed: %s\n", qPrintable(r.detail));
        return 1;
    }
    std::printf("done %lld%s\n", static_cast<long long>(micros), r.inPlace ? " in place" : "");
    if (guarded) {
        // What a next Save Changes would find: the file as this save left it, or not.
        const bool same = files.check(path, r.state).kind == bl::DiskCheck::Kind::Same;
        std::printf("after: %s\n", same ? "same" : "changed");
    }
    return 0;
}
