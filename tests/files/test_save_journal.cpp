// SPDX-License-Identifier: MIT
// The journal of saves in place: its bytes and checksums, the ranges a save writes, the
// space it asks for, the folder it lives in, and a save cut short finished (or a journal
// that no longer fits dropped) when the file is loaded.
#include "folder_entries.h"
#include "qt_files.h"
#include "qt_paths.h"
#include "qt_save_journal.h"
#include "qt_save_journal_folder.h"
#include "qt_save_journal_format.h"
#include "qt_save_journal_ranges.h"
#include "qt_save_journal_space.h"
#include "save_pattern.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using bl::test::entriesOf;

using namespace bl;
using namespace bl::journal;

namespace {

constexpr uid_t kOtherUser = 4321;

bool isRoot() {
    return ::geteuid() == 0;
}

QByteArray bytesOf(const FileBytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

bool writeRaw(const QByteArray& name, const QByteArray& bytes, mode_t mode = 0644) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

QByteArray readRaw(const QByteArray& name) {
    QFile f(QString::fromLocal8Bit(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QString describe(const std::vector<ByteRange>& ranges) {
    QStringList parts;
    for (const ByteRange& r : ranges) {
        parts << QStringLiteral("%1+%2").arg(r.offset).arg(r.length);
    }
    return parts.join(QLatin1Char(' '));
}

// The file with its bytes as a list of edits of savePattern(size, 1): "at:value" changes a
// byte; the size is set first.
FileBytes edited(std::size_t size, const std::vector<std::pair<std::size_t, std::uint8_t>>& edits) {
    FileBytes b = savePattern(size, 1);
    for (const auto& [at, value] : edits) {
        b[at] = value;
    }
    return b;
}

const QString kJournalPrefix =
    QStringLiteral("cannot keep the journal that makes writing in place safe: ");

} // namespace

class TestSaveJournal : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void format_data();
    void format();
    void damagedJournalsAreRefused();
    void recordsNoSaveCouldMakeAreRefused_data();
    void recordsNoSaveCouldMakeAreRefused();
    void changedRanges_data();
    void changedRanges();
    void rangesRebuildTheDocument();
    void spaceNeeded_data();
    void spaceNeeded();
    void folder_data();
    void folder();
    void interruptedSaveAtLoad_data();
    void interruptedSaveAtLoad();
    void savingWhatTheFileHoldsDropsAnOlderJournal();
    void writesOnlyTheChangedRanges();
    void faultsStrikeTheJournal_data();
    void faultsStrikeTheJournal();
    void fullJournalFolderFailsBeforeTheFile();

private:
    QByteArray cacheHome() const { return encodePath(cache_->path()); }
    QByteArray journals() const { return cacheHome() + "/byteloom"; }

    std::unique_ptr<QTemporaryDir> cache_;
    QByteArray previousCache_;
};

// Every test keeps its journals in a folder of its own.
void TestSaveJournal::init() {
    cache_ = std::make_unique<QTemporaryDir>();
    QVERIFY(cache_->isValid());
    previousCache_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cacheHome());
}

void TestSaveJournal::cleanup() {
    qputenv("XDG_CACHE_HOME", previousCache_);
    cache_.reset();
}

Q_DECLARE_METATYPE(std::vector<bl::journal::ByteRange>)

void TestSaveJournal::format_data() {
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<std::vector<ByteRange>>("ranges");
    QTest::newRow("one range") << 1000 << 1000 << std::vector<ByteRange>{{10, 5}};
    QTest::newRow("several ranges")
        << 5000 << 5000 << std::vector<ByteRange>{{0, 1}, {100, 64}, {4999, 1}};
    QTest::newRow("shorter, nothing to write") << 5000 << 3000 << std::vector<ByteRange>{};
    QTest::newRow("longer") << 3000 << 5000 << std::vector<ByteRange>{{2000, 3000}};
}

// What goes in comes out, field by field and byte by byte.
void TestSaveJournal::format() {
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(std::vector<ByteRange>, ranges);
    const FileBytes document = savePattern(std::size_t(newSize), 2);
    Record r;
    r.device = 0x0102030405060708ULL;
    r.inode = 0x1122334455667788ULL;
    r.oldSize = std::uint64_t(oldSize);
    r.newSize = std::uint64_t(newSize);
    r.mode = 04755;
    r.untouchedHash = 0xCAFEF00DDEADBEEFULL;
    r.ranges = ranges;

    const QByteArray journal = encode(r, document.data());
    const std::optional<Decoded> d = decode(journal);
    QVERIFY(d.has_value());
    QCOMPARE(d->record.device, r.device);
    QCOMPARE(d->record.inode, r.inode);
    QCOMPARE(d->record.oldSize, r.oldSize);
    QCOMPARE(d->record.newSize, r.newSize);
    QCOMPARE(d->record.mode, r.mode);
    QCOMPARE(d->record.untouchedHash, r.untouchedHash);
    QCOMPARE(describe(d->record.ranges), describe(ranges));
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        QVERIFY(std::equal(document.begin() + std::ptrdiff_t(ranges[i].offset),
                           document.begin() + std::ptrdiff_t(ranges[i].offset + ranges[i].length),
                           d->dataOf(i)));
    }
}

// A journal cut short at any length, with any one bit changed, or with anything after its
// end is no journal.
void TestSaveJournal::damagedJournalsAreRefused() {
    const FileBytes document = savePattern(300, 2);
    Record r;
    r.device = 7;
    r.inode = 99;
    r.oldSize = 280;
    r.newSize = 300;
    r.mode = 0644;
    r.ranges = {{3, 20}, {150, 9}, {280, 20}};
    const QByteArray journal = encode(r, document.data());
    QVERIFY(decode(journal).has_value());
    int accepted = 0;
    for (qsizetype cut = 0; cut < journal.size(); ++cut) {
        accepted += decode(journal.left(cut)).has_value() ? 1 : 0;
    }
    QCOMPARE(accepted, 0);
    for (qsizetype at = 0; at < journal.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray damaged = journal;
            damaged[at] = char(damaged[at] ^ (1 << bit));
            if (decode(damaged).has_value()) {
                QFAIL(qPrintable(
                    QStringLiteral("a changed bit %1 of byte %2 went unseen").arg(bit).arg(at)));
            }
        }
    }
    QVERIFY(!decode(journal + '\0').has_value());
}

void TestSaveJournal::recordsNoSaveCouldMakeAreRefused_data() {
    QTest::addColumn<std::uint64_t>("newSize");
    QTest::addColumn<std::vector<ByteRange>>("ranges");
    QTest::newRow("ranges out of order")
        << std::uint64_t(100) << std::vector<ByteRange>{{50, 5}, {10, 5}};
    QTest::newRow("ranges overlapping")
        << std::uint64_t(100) << std::vector<ByteRange>{{10, 20}, {25, 5}};
    QTest::newRow("a range past the new size")
        << std::uint64_t(100) << std::vector<ByteRange>{{90, 20}};
    QTest::newRow("an empty range") << std::uint64_t(100) << std::vector<ByteRange>{{10, 0}};
    QTest::newRow("larger than a document can be")
        << std::uint64_t(kMaxFileSize + 1) << std::vector<ByteRange>{{0, 1}};
}

// Checksums that hold do not make a journal one this program could have written.
void TestSaveJournal::recordsNoSaveCouldMakeAreRefused() {
    QFETCH(std::uint64_t, newSize);
    QFETCH(std::vector<ByteRange>, ranges);
    const FileBytes document(200, 0x5A);
    Record r;
    r.oldSize = 100;
    r.newSize = newSize;
    r.ranges = ranges;
    QVERIFY(!decode(encode(r, document.data())).has_value());
}

void TestSaveJournal::changedRanges_data() {
    QTest::addColumn<FileBytes>("old");
    QTest::addColumn<FileBytes>("fresh");
    QTest::addColumn<QString>("ranges"); // offset+length ...

    const FileBytes base = savePattern(20000, 1);
    const auto flip = [&base](std::size_t at) {
        return std::make_pair(at, std::uint8_t(~base[at]));
    };
    QTest::newRow("the same") << base << base << "";
    QTest::newRow("one byte") << base << edited(20000, {flip(5000)}) << "5000+1";
    QTest::newRow("the first and the last byte")
        << base << edited(20000, {flip(0), flip(19999)}) << "0+1 19999+1";
    QTest::newRow("two bytes 63 apart: one range")
        << base << edited(20000, {flip(100), flip(164)}) << "100+65";
    QTest::newRow("two bytes 64 apart: two ranges")
        << base << edited(20000, {flip(100), flip(165)}) << "100+1 165+1";
    QTest::newRow("across a block's end")
        << base << edited(20000, {flip(4094), flip(4095), flip(4096)}) << "4094+3";
    {
        FileBytes longer = base;
        longer.resize(20010, 7);
        QTest::newRow("longer: the new end") << base << longer << "20000+10";
    }
    {
        FileBytes longer = edited(20000, {flip(19990)});
        longer.resize(20005, 1);
        QTest::newRow("longer, an edit just before the old end") << base << longer << "19990+15";
    }
    QTest::newRow("shorter: nothing to write")
        << base << FileBytes(base.begin(), base.begin() + 12345) << "";
    {
        FileBytes shorter(base.begin(), base.begin() + 12345);
        shorter[12000] = std::uint8_t(~shorter[12000]);
        QTest::newRow("shorter, one byte") << base << shorter << "12000+1";
    }
    QTest::newRow("from nothing") << FileBytes() << FileBytes(700, 3) << "0+700";
    QTest::newRow("every byte") << base << savePattern(20000, 2) << "0+20000";
}

void TestSaveJournal::changedRanges() {
    QFETCH(FileBytes, old);
    QFETCH(FileBytes, fresh);
    QFETCH(QString, ranges);
    QCOMPARE(describe(journal::changedRanges(old.data(), old.size(), fresh.data(), fresh.size())),
             ranges);
}

// Random edits of random files: the ranges, written over the old bytes (the file cut or
// extended to the new size), give the new bytes; they are sorted and apart; and the bytes
// they leave alone are what the untouched hash covers: a change outside them shows, a
// change inside does not.
void TestSaveJournal::rangesRebuildTheDocument() {
    QRandomGenerator rng(1234);
    for (int trial = 0; trial < 300; ++trial) {
        const auto oldSize = std::size_t(rng.bounded(1, 30000));
        const FileBytes old = savePattern(oldSize, trial);
        FileBytes fresh = old;
        fresh.resize(std::size_t(std::max(1, int(oldSize) + rng.bounded(-500, 500))), 0xEE);
        for (int e = rng.bounded(0, 12); e > 0; --e) {
            const auto at = std::size_t(rng.bounded(int(fresh.size())));
            const auto length = std::min<std::size_t>(rng.bounded(1, 300), fresh.size() - at);
            for (std::size_t k = 0; k < length; ++k) {
                fresh[at + k] = std::uint8_t(rng.generate());
            }
        }
        const std::vector<ByteRange> ranges =
            journal::changedRanges(old.data(), old.size(), fresh.data(), fresh.size());
        FileBytes rebuilt = old;
        rebuilt.resize(fresh.size());
        std::uint64_t end = 0;
        for (const ByteRange& r : ranges) {
            QVERIFY(r.length > 0 && r.offset + r.length <= fresh.size());
            QVERIFY(r.offset == 0 || r.offset >= end + kJoinGap || end == 0);
            std::copy(fresh.begin() + std::ptrdiff_t(r.offset),
                      fresh.begin() + std::ptrdiff_t(r.offset + r.length),
                      rebuilt.begin() + std::ptrdiff_t(r.offset));
            end = r.offset + r.length;
        }
        if (rebuilt != fresh) {
            QFAIL(qPrintable(QStringLiteral("trial %1: the ranges %2 miss a change")
                                 .arg(trial)
                                 .arg(describe(ranges))));
        }
        const std::size_t common = std::min(old.size(), fresh.size());
        const std::uint64_t h = hashOutside(fresh.data(), common, ranges);
        QCOMPARE(hashOutside(old.data(), common, ranges), h);
        FileBytes other = fresh;
        for (const ByteRange& r : ranges) {
            for (std::uint64_t k = r.offset; k < r.offset + r.length && k < common; ++k) {
                other[k] = std::uint8_t(other[k] ^ 0x5A);
            }
        }
        QCOMPARE(hashOutside(other.data(), common, ranges), h);
        std::size_t outside = 0;
        bool found = false;
        for (std::size_t k = 0; k < common && !found; ++k) {
            found = std::none_of(ranges.begin(), ranges.end(), [k](const ByteRange& r) {
                return k >= r.offset && k < r.offset + r.length;
            });
            outside = k;
        }
        if (found) {
            other[outside] = std::uint8_t(other[outside] ^ 1);
            QVERIFY(hashOutside(other.data(), common, ranges) != h);
        }
    }
}

void TestSaveJournal::spaceNeeded_data() {
    QTest::addColumn<bool>("copiesOnWrite");
    QTest::addColumn<std::vector<ByteRange>>("ranges");
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("needed");
    using V = std::vector<ByteRange>;
    QTest::newRow("overwrite in place") << false << V{{0, 8192}} << 8192 << 8192 << 0;
    QTest::newRow("growing by a block and a byte")
        << false << V{{8192, 4097}} << 8192 << 12289 << 8192;
    QTest::newRow("growing within the last block") << false << V{{5000, 10}} << 5000 << 5010 << 0;
    QTest::newRow("copy on write: every block touched")
        << true << V{{0, 8192}} << 8192 << 8192 << 8192;
    QTest::newRow("copy on write: a block touched by two ranges counts once")
        << true << V{{10, 1}, {100, 1}, {4095, 2}} << 16384 << 16384 << 8192;
    QTest::newRow("copy on write: a byte in the last block, and growth")
        << true << V{{4100, 5000}} << 4200 << 9100 << 8192;
    QTest::newRow("copy on write: only shorter") << true << V{} << 16384 << 100 << 0;
}

void TestSaveJournal::spaceNeeded() {
    QFETCH(bool, copiesOnWrite);
    QFETCH(std::vector<ByteRange>, ranges);
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(int, needed);
    SpaceOf space;
    space.copiesOnWrite = copiesOnWrite;
    space.blockSize = 4096;
    QCOMPARE(journal::spaceNeeded(ranges, std::uint64_t(oldSize), std::uint64_t(newSize), space),
             std::uint64_t(needed));
}

void TestSaveJournal::folder_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("error"); // %1: the journal folder; empty: it is used
    QTest::addColumn<int>("mode");      // the folder's mode afterwards; -1: not looked at

    QTest::newRow("none yet: made private") << "missing"
                                            << "" << 0700;
    QTest::newRow("none yet, nor the cache above it") << "no cache"
                                                      << "" << 0700;
    QTest::newRow("own and private") << "own 0700"
                                     << "" << 0700;
    QTest::newRow("own, others may read: made private") << "own 0755"
                                                        << "" << 0700;
    QTest::newRow("own, the group may write")
        << "own 0770"
        << "the journal folder \"%1\" may be written by other users" << 0770;
    QTest::newRow("own, anyone may write")
        << "own 0777"
        << "the journal folder \"%1\" may be written by other users" << 0777;
    QTest::newRow("a symbolic link to an own folder")
        << "link"
        << "the journal folder \"%1\" is a symbolic link" << -1;
    QTest::newRow("a file") << "file"
                            << "the journal folder \"%1\" is not a folder" << -1;
    QTest::newRow("another user's") << "other user's"
                                    << "the journal folder \"%1\" belongs to another user" << 0700;
    QTest::newRow("cache named relative: the home's .cache") << "relative"
                                                             << "" << 0700;
}

// The journals' folder is used only when it is the user's own real folder that no one else
// may write; otherwise a save in place fails with the reason before the file changes, and a
// load uses nothing in it.
void TestSaveJournal::folder() {
    QFETCH(QString, setup);
    QFETCH(QString, error);
    QFETCH(int, mode);
    QByteArray folder = journals();
    if (setup == "no cache") {
        qputenv("XDG_CACHE_HOME", cacheHome() + "/deeper/cache");
        folder = cacheHome() + "/deeper/cache/byteloom";
    } else if (setup == "relative") {
        // A relative XDG_CACHE_HOME counts as not set.
        qputenv("XDG_CACHE_HOME", "relative/cache");
        qputenv("HOME", cacheHome());
        folder = cacheHome() + "/.cache/byteloom";
    } else if (setup.startsWith("own ")) {
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        QVERIFY(::chmod(folder.constData(), mode_t(setup.mid(4).toInt(nullptr, 8))) == 0);
    } else if (setup == "link") {
        QVERIFY(::mkdir((cacheHome() + "/elsewhere").constData(), 0700) == 0);
        QVERIFY(::symlink("elsewhere", folder.constData()) == 0);
    } else if (setup == "file") {
        QVERIFY(writeRaw(folder, "not a folder"));
    } else if (setup == "other user's") {
        if (!isRoot()) {
            QSKIP("only root can give a folder to another user");
        }
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        QVERIFY(::chown(folder.constData(), kOtherUser, kOtherUser) == 0);
    }
    const QByteArray home = qgetenv("HOME");
    const QString expected =
        error.isEmpty() ? QString() : error.arg(QString::fromLocal8Bit(folder));

    // A load opens only a folder that is there, and makes none.
    {
        const JournalFolder atLoad = JournalFolder::open(false);
        if (setup == "missing" || setup == "no cache" || setup == "relative") {
            QVERIFY(!atLoad.isOpen());
            QCOMPARE(atLoad.error(), QString());
            QVERIFY(!QFileInfo::exists(QString::fromLocal8Bit(folder)));
        }
    }
    const JournalFolder atSave = JournalFolder::open(true);
    QCOMPARE(atSave.error(), expected);
    QCOMPARE(atSave.isOpen(), expected.isEmpty());
    QCOMPARE(atSave.path(), folder);
    struct stat st {};
    if (mode >= 0) {
        QVERIFY(::lstat(folder.constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
    }

    // Saving in place (a file with two names) through that folder.
    QTemporaryDir files;
    const QByteArray file = encodePath(files.path()) + "/f.bin";
    QVERIFY(writeRaw(file, bytesOf(savePattern(5000, 1))));
    QVERIFY(::link(file.constData(), (file + ".link").constData()) == 0);
    const WriteResult w = QtFiles().writeWhole(decodePath(file), savePattern(5000, 2));
    QCOMPARE(w.error, expected.isEmpty() ? QString() : kJournalPrefix + expected);
    QCOMPARE(w.ok, expected.isEmpty());
    QCOMPARE(readRaw(file), bytesOf(savePattern(5000, w.ok ? 2 : 1)));
    if (setup == "relative") {
        qputenv("HOME", home);
    }
}

void TestSaveJournal::interruptedSaveAtLoad_data() {
    QTest::addColumn<int>("newSize");
    QTest::addColumn<QString>("left");  // how the save left the file: "cut:N" (stopped after
                                        // N bytes), "written" (all but dropping its journal),
                                        // "written, not cut" (all but cutting the file)
    QTest::addColumn<QString>("then");  // what happens before the load
    QTest::addColumn<bool>("finished"); // the load finished the save
    QTest::addColumn<QString>("after"); // the file after the load: "new", "as left"

    // The save writes 17+1 4000+2 150000+1 and the last byte both sizes share (with the
    // longer one's growth): "cut:2" stops it after 17 and 4000.
    const int size = 200000; // the file's size before the save
    QTest::newRow("cut short before its first byte") << size << "cut:0"
                                                     << "" << true << "new";
    QTest::newRow("cut short part way") << size << "cut:2"
                                        << "" << true << "new";
    QTest::newRow("longer, cut short") << size + 9000 << "cut:1500"
                                       << "" << true << "new";
    QTest::newRow("shorter, cut short") << size - 9000 << "cut:2"
                                        << "" << true << "new";
    QTest::newRow("shorter, cut short before the file was cut") << size - 9000 << "written, not cut"
                                                                << "" << true << "new";
    QTest::newRow("done, but for dropping its journal") << size << "written"
                                                        << "" << false << "new";
    QTest::newRow("a journal cut short while it was written")
        << size << "cut:2"
        << "journal cut short" << false << "as left";
    QTest::newRow("a damaged journal") << size << "cut:2"
                                       << "journal damaged" << false << "as left";
    QTest::newRow("another program wrote bytes the save leaves alone")
        << size << "cut:2"
        << "other writes" << false << "as left";
    QTest::newRow("another program changed the size") << size << "cut:2"
                                                      << "other cuts" << false << "as left";
    QTest::newRow("another user's journal") << size << "cut:2"
                                            << "journal of another user" << false << "as left";
    QTest::newRow("a journal with two names") << size << "cut:2"
                                              << "journal linked" << false << "as left";
    QTest::newRow("another file made later under the same inode number")
        << size << "cut:2"
        << "born later" << false << "as left";
    QTest::newRow("a half-written successor beside the journal")
        << size << "cut:2"
        << "part beside it" << true << "new";
}

// A save in place cut short (its journal complete) is finished when the file is loaded:
// exactly its ranges are written and the size set; a journal that is incomplete, damaged,
// not the user's own or no longer fits the file is dropped and the file left as it is.
void TestSaveJournal::interruptedSaveAtLoad() {
    QFETCH(int, newSize);
    QFETCH(QString, left);
    QFETCH(QString, then);
    QFETCH(bool, finished);
    QFETCH(QString, after);

    if ((then == "journal of another user") && !isRoot()) {
        QSKIP("only root can give a journal to another user");
    }
    constexpr int kOldSize = 200000;
    QTemporaryDir dir;
    const QByteArray file = encodePath(dir.path()) + "/f.bin";
    const FileBytes old = savePattern(std::size_t(kOldSize), 1);
    // A few edits, two of them side by side, one at the end of what both sizes share.
    FileBytes fresh = old;
    fresh.resize(std::size_t(newSize), 0x42);
    for (const int at : {17, 4000, 4001, 150000, std::min(kOldSize, newSize) - 1}) {
        fresh[std::size_t(at)] = std::uint8_t(~fresh[std::size_t(at)]);
    }
    QVERIFY(writeRaw(file, bytesOf(old)));

    const int fd = ::open(file.constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    struct stat st {};
    QVERIFY(::fstat(fd, &st) == 0);
    InPlaceFaults faults;
    faults.failFileWriteAfter = left.startsWith("cut:") ? left.mid(4).toInt() : 0;
    const WriteResult w = writeJournaled(fd, st, fresh, faults);
    ::close(fd);
    QVERIFY(!w.ok);
    QCOMPARE(w.error, QStringLiteral("Input/output error (simulated failure); the file is "
                                     "partly written, and the save will be finished when the "
                                     "file is opened again"));
    const QByteArrayList names = entriesOf(journals());
    QCOMPARE(names.size(), 1);
    const QByteArray journal = journals() + '/' + names.front();
    if (left.startsWith("written")) {
        // Every range written; the file cut to its new size too, or not yet.
        QByteArray bytes = bytesOf(fresh);
        if (left == "written, not cut") {
            bytes += bytesOf(old).mid(newSize);
        }
        QVERIFY(writeRaw(file, bytes));
    }

    if (then == "journal cut short") {
        QVERIFY(::truncate(journal.constData(), off_t(readRaw(journal).size() - 1)) == 0);
    } else if (then == "journal damaged") {
        QByteArray j = readRaw(journal);
        j[j.size() / 2] = char(j[j.size() / 2] ^ 0x10);
        QVERIFY(writeRaw(journal, j, 0600));
    } else if (then == "other writes") {
        const int other = ::open(file.constData(), O_WRONLY | O_CLOEXEC);
        QVERIFY(other >= 0 && ::pwrite(other, "x", 1, 100000) == 1);
        ::close(other);
    } else if (then == "other cuts") {
        QVERIFY(::truncate(file.constData(), off_t(kOldSize - 1)) == 0);
    } else if (then == "journal of another user") {
        QVERIFY(::chown(journal.constData(), kOtherUser, kOtherUser) == 0);
    } else if (then == "journal linked") {
        QVERIFY(::link(journal.constData(), (cacheHome() + "/second name").constData()) == 0);
    } else if (then == "born later") {
        // What the journal would say of a file that was deleted, its inode number then
        // given to a new file: the same device, inode and size, another time of making.
        const std::optional<Decoded> d = decode(readRaw(journal));
        QVERIFY(d.has_value());
        Record r = d->record;
        if (r.bornSeconds == 0 && r.bornNanoseconds == 0) {
            QSKIP("this file system keeps no time of making");
        }
        r.bornSeconds -= 1000;
        QVERIFY(writeRaw(journal, encode(r, fresh.data()), 0600));
    } else if (then == "part beside it") {
        QVERIFY(writeRaw(journal + ".part", "half a journal", 0600));
    }
    const QByteArray asLeft = readRaw(file);
    QVERIFY(asLeft != bytesOf(fresh) || left == "written");

    const ReadResult r = QtFiles().readWhole(decodePath(file));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.finishedSave, finished);
    const QByteArray expected = after == "new" ? bytesOf(fresh) : asLeft;
    const QByteArray now = readRaw(file);
    QCOMPARE(now.size(), expected.size());
    QVERIFY(now == expected);
    QVERIFY(bytesOf(r.bytes) == expected);
    // Finished or dropped, no journal stays, nor anything cut short beside it.
    QCOMPARE(entriesOf(journals()), QByteArrayList());
}

// A save that fails part way leaves its journal; a later save of exactly the bytes the file
// holds then writes nothing, and must not leave that journal to undo it at the next load.
void TestSaveJournal::savingWhatTheFileHoldsDropsAnOlderJournal() {
    QTemporaryDir dir;
    const QByteArray file = encodePath(dir.path()) + "/f.bin";
    const FileBytes old = savePattern(50000, 1);
    QVERIFY(writeRaw(file, bytesOf(old)));
    const int fd = ::open(file.constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    struct stat st {};
    QVERIFY(::fstat(fd, &st) == 0);
    InPlaceFaults faults;
    faults.failFileWriteAfter = 20000;
    QVERIFY(!writeJournaled(fd, st, savePattern(50000, 2), faults).ok);
    const QByteArray torn = readRaw(file);
    QVERIFY(torn != bytesOf(old));
    QCOMPARE(entriesOf(journals()).size(), 1);

    const WriteResult w = writeJournaled(fd, st, FileBytes(torn.begin(), torn.end()));
    ::close(fd);
    QVERIFY2(w.ok, qPrintable(w.error));
    QCOMPARE(entriesOf(journals()), QByteArrayList());
    const ReadResult r = QtFiles().readWhole(decodePath(file));
    QVERIFY(r.ok);
    QVERIFY(!r.finishedSave);
    QVERIFY(readRaw(file) == torn);
}

// A few edited bytes of a file: the save writes them and not the rest. The file is sparse,
// so every block a save writes shows in its allocation.
void TestSaveJournal::writesOnlyTheChangedRanges() {
    QTemporaryDir dir;
    const QByteArray file = encodePath(dir.path()) + "/sparse.bin";
    {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0 && ::ftruncate(fd, kMaxFileSize) == 0);
        ::close(fd);
    }
    // Two names: saved in place.
    QVERIFY(::link(file.constData(), (file + ".link").constData()) == 0);
    struct stat before {};
    QVERIFY(::stat(file.constData(), &before) == 0);
    FileBytes document(std::size_t(kMaxFileSize), 0);
    document[5] = 1;
    document[8'000'000] = 2;
    document[std::size_t(kMaxFileSize) - 1] = 3;
    const WriteResult w = QtFiles().writeWhole(decodePath(file), document);
    QVERIFY2(w.ok, qPrintable(w.error));
    struct stat after {};
    QVERIFY(::stat(file.constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QVERIFY(readRaw(file) == bytesOf(document));
    // Three blocks of data at most (st_blocks counts 512 bytes), not 16 MiB.
    const auto allocated = std::int64_t(after.st_blocks - before.st_blocks) * 512;
    qInfo("allocated by the save: %lld bytes", static_cast<long long>(allocated));
    QVERIFY2(allocated <= 3 * 65536, qPrintable(QString::number(allocated)));
}

void TestSaveJournal::faultsStrikeTheJournal_data() {
    QTest::addColumn<bool>("failWrite");
    QTest::addColumn<QString>("error");
    QTest::newRow("its write") << true
                               << kJournalPrefix +
                                      "could not write the journal (simulated failure)";
    QTest::newRow("its flush") << false
                               << kJournalPrefix +
                                      "could not flush the journal to disk (simulated failure)";
}

// A journal that cannot be written fails the save before the file changes, with the reason,
// and leaves nothing behind.
void TestSaveJournal::faultsStrikeTheJournal() {
    QFETCH(bool, failWrite);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QByteArray file = encodePath(dir.path()) + "/f.bin";
    QVERIFY(writeRaw(file, bytesOf(savePattern(300000, 1))));
    QVERIFY(::link(file.constData(), (file + ".link").constData()) == 0);
    QtFiles files;
    SaveFaults faults;
    faults.failWrite = failWrite;
    faults.failFlush = !failWrite;
    files.setWriteFaults(faults);
    const WriteResult w = files.writeWhole(decodePath(file), savePattern(300000, 2));
    QVERIFY(!w.ok);
    QCOMPARE(w.error, error);
    QVERIFY(readRaw(file) == bytesOf(savePattern(300000, 1)));
    QCOMPARE(entriesOf(journals()), QByteArrayList());
}

// The journal's folder on a full file system: the save fails before the file changes and
// says how much the journal needs.
void TestSaveJournal::fullJournalFolderFailsBeforeTheFile() {
    if (!isRoot()) {
        QSKIP("only root can mount a small file system for the journals");
    }
    const QByteArray mountPoint = cacheHome();
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m,mode=0700") != 0) {
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs: %1").arg(qt_error_string(errno))));
    }
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    QTemporaryDir dir;
    const QByteArray file = encodePath(dir.path()) + "/f.bin";
    QVERIFY(writeRaw(file, bytesOf(savePattern(3'000'000, 1))));
    QVERIFY(::link(file.constData(), (file + ".link").constData()) == 0);
    const WriteResult w = QtFiles().writeWhole(decodePath(file), savePattern(3'000'000, 2));
    QVERIFY(!w.ok);
    QVERIFY2(w.error.startsWith(kJournalPrefix + "No space left on device (it needs 3,00"),
             qPrintable(w.error));
    QVERIFY2(w.error.endsWith(QStringLiteral("in \"%1\", 1,048,576 are free)")
                                  .arg(QString::fromLocal8Bit(journals()))),
             qPrintable(w.error));
    QVERIFY(readRaw(file) == bytesOf(savePattern(3'000'000, 1)));
    QCOMPARE(entriesOf(journals()), QByteArrayList());
}

QTEST_GUILESS_MAIN(TestSaveJournal)
#include "test_save_journal.moc"
