// SPDX-License-Identifier: MIT
// The file layer on names made of any bytes, of any length, and links among them: the
// input builds a folder of files, folders and symbolic links (relative, absolute,
// chains, loops, dangling), then reads, looks and saves through the names, and puts
// links where files were. Whatever the names: a name turns into the same bytes again
// (decodePath, encodePath); a save that was told which file it may write over never
// writes another one (a file outside the folder that links lead to keeps its bytes); a
// save that says it wrote left exactly those bytes, which its state then finds as kept;
// nothing of the save's own is left in the folder.
#include "content_hash.h"
#include "qt_files.h"
#include "qt_paths.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& name, const QString& said = {}) {
    std::fprintf(stderr, "fuzz_file_names: %s (name %s; the save said: %s)\n", what,
                 name.toHex().constData(), said.toUtf8().constData());
    std::abort();
}

QString said(const bl::SaveResult& r) {
    static const char* const kinds[] = {"written", "failed", "link changed", "changed"};
    return QString::fromLatin1(kinds[int(r.kind)]) + (r.inPlace ? " in place " : " ") + r.detail;
}

// The input, read a byte at a time; zeros once it runs out.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool more() const { return at_ < size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

QByteArray readRaw(const QByteArray& name) {
    QByteArray all;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return all;
    }
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        all.append(buf, n);
    }
    ::close(fd);
    return all;
}

void removeAll(const QByteArray& dir) {
    if (DIR* d = ::opendir(dir.constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray n(e->d_name);
            if (n == "." || n == "..") {
                continue;
            }
            const QByteArray at = dir + '/' + n;
            struct stat st {};
            if (::lstat(at.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
                removeAll(at);
                ::rmdir(at.constData());
            } else {
                ::unlink(at.constData());
            }
        }
        ::closedir(d);
    }
}

// A name of one folder entry: any bytes but '/' and NUL, 1 to 255 of them.
QByteArray entryName(Input& in) {
    const int kind = in.byte() % 8;
    if (kind == 0) {
        return QByteArray(1 + in.byte() % 255, char('a' + in.byte() % 26)); // long ones
    }
    QByteArray n;
    const int length = 1 + in.byte() % 12;
    for (int i = 0; i < length; ++i) {
        char c = char(in.byte());
        if (c == '/' || c == '\0') {
            c = char(0x80 + in.byte() % 0x80);
        }
        n.append(c);
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QByteArray root = [] {
        QByteArray r = QFile::encodeName(QDir::tempPath()) + "/fuzz_file_names-" +
                       QByteArray::number(::getpid());
        ::mkdir(r.constData(), 0700);
        return r;
    }();
    const QByteArray folder = root + "/f";
    const QByteArray outside = root + "/outside.bin";
    const QByteArray untouched = "bytes that only a save through a link to them may write";
    removeAll(root);
    ::mkdir(folder.constData(), 0700);
    {
        const int fd = ::open(outside.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, untouched.constData(), untouched.size()) != untouched.size()) {
            std::abort();
        }
        ::close(fd);
    }

    Input in(data, size);
    std::vector<QByteArray> names;
    bl::QtFiles files;
    for (int step = 0; step < 24 && in.more(); ++step) {
        const int what = in.byte() % 6;
        if (what == 0 || names.empty()) {
            // A new entry: a file, a folder, or a link (to another entry, to a chain of
            // them, outside the folder, or to nothing).
            const QByteArray name = folder + '/' + entryName(in);
            const QString decoded = bl::decodePath(name);
            if (bl::encodePath(decoded) != name) {
                fail("a name does not come back as the same bytes", name);
            }
            const int kind = in.byte() % 5;
            if (kind == 0) {
                ::mkdir(name.constData(), 0700);
            } else if (kind <= 2 || names.empty()) {
                const QByteArray bytes(1 + in.byte() % 64, char(in.byte()));
                const int fd =
                    ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (fd >= 0) {
                    (void)::write(fd, bytes.constData(), bytes.size());
                    ::close(fd);
                }
            } else {
                const QByteArray& other = names[in.byte() % names.size()];
                const QByteArray target = kind == 3       ? other.mid(folder.size() + 1)
                                          : in.byte() % 2 ? outside
                                                          : name;
                ::symlink(target.constData(), name.constData()); // a link to itself: a loop
            }
            names.push_back(name);
            continue;
        }
        const QByteArray& name = names[in.byte() % names.size()];
        const QString path = bl::decodePath(name);
        const bl::ReadResult read = files.readWhole(path);
        if (what == 1) {
            continue;
        }
        // Someone puts a link to the file outside where the name was (a name that led
        // there already stays as it is).
        const bool swapped =
            what == 2 && read.ok && read.state.linkTarget != bl::decodePath(outside);
        if (swapped) {
            removeAll(name);
            ::rmdir(name.constData());
            ::unlink(name.constData());
            ::symlink(outside.constData(), name.constData());
        }
        bl::SaveOver over;
        if (read.ok) {
            over = bl::SaveOver{bl::SaveOver::Kind::File, read.state};
        } else if (in.byte() % 2 == 0) {
            over.kind = bl::SaveOver::Kind::Nothing;
        } else {
            continue; // Save As over anything may write anywhere the user chose
        }
        const bl::FileBytes bytes(1 + in.byte() % 200, std::uint8_t(in.byte()));
        const QByteArray outsideBefore = readRaw(outside);
        const bl::SaveResult r = files.save(path, bytes, over);
        // Only a file loaded through a link to it may be written there.
        const bool loadedOutside =
            read.ok && read.state.linkTarget == bl::decodePath(outside) && !swapped;
        if (readRaw(outside) != outsideBefore && !loadedOutside) {
            fail("a save wrote a file it was not told it may write", name, said(r));
        }
        if (swapped && r.kind != bl::SaveResult::Kind::LinkChanged) {
            fail("a link put where the file was did not stop the save", name, said(r));
        }
        if (r.kind == bl::SaveResult::Kind::Written) {
            const bl::ReadResult again = files.readWhole(path);
            if (!again.ok || again.bytes != bytes) {
                fail("a save that said it wrote left other bytes", name);
            }
            if (r.state.hash != bl::contentHash(bytes) ||
                files.check(path, r.state).kind != bl::DiskCheck::Kind::Same) {
                fail("the state a save gave is not what is there", name);
            }
        }
        if (DIR* d = ::opendir(folder.constData())) {
            while (const dirent* e = ::readdir(d)) {
                if (QByteArray(e->d_name).startsWith(".byteloom-")) {
                    fail("a save left its copy behind", name);
                }
            }
            ::closedir(d);
        }
    }
    return 0;
}
