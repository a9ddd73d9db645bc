// SPDX-License-Identifier: MIT
// A save killed at any moment leaves the file with exactly the old bytes or exactly the new.
// It may leave its own temporary copy (".byteloom-" and six letters or digits) beside the
// file, but nothing else. A save written into the file itself may leave it torn, but its
// journal lets the next load finish it: after that load the file is whole.
#include "save_pattern.h"

#include "qt_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace bl;

namespace {

constexpr std::size_t kSize = 16'777'216;
constexpr int kPoints = 200;

void writeRaw(const QString& path, const FileBytes& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(f.errorString()));
    QCOMPARE(f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
             qint64(bytes.size()));
}

enum class Outcome { Old, New, Torn };

Outcome outcomeOf(const QString& path, const FileBytes& old, const FileBytes& fresh) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return Outcome::Torn;
    }
    const QByteArray a = f.readAll();
    const auto same = [&a](const FileBytes& b) {
        return std::size_t(a.size()) == b.size() &&
               std::equal(b.begin(), b.end(), a.begin(),
                          [](std::uint8_t x, char y) { return x == std::uint8_t(y); });
    };
    return same(old) ? Outcome::Old : same(fresh) ? Outcome::New : Outcome::Torn;
}

// Starts the child and returns once it is about to save; first: options before the rest.
bool startChild(QProcess& child, const QString& path, bool namedCopy, const QStringList& first = {},
                std::size_t size = kSize) {
    QStringList args{path, QString::number(size), QStringLiteral("2")};
    if (namedCopy) {
        args.prepend(QStringLiteral("--named-copy"));
    }
    args = first + args;
    child.start(QStringLiteral(SAVE_CHILD), args);
    if (!child.waitForStarted(10000)) {
        return false;
    }
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(10000)) {
            return false;
        }
    }
    return child.readLine().trimmed() == "ready";
}

QStringList othersThan(const QString& dir, const QString& keep) {
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    return names;
}

// Drops what a killed save left beside the file, so rounds do not pile up copies; returns
// how many of them were the save's own temporary copy and how many anything else.
std::pair<int, int> clearAround(const QString& dir, const QString& keep) {
    static const QRegularExpression own(QStringLiteral("^\\.byteloom-[A-Za-z0-9]{6}$"));
    int temporaries = 0;
    int others = 0;
    for (const QString& name : othersThan(dir, keep)) {
        ++(own.match(name).hasMatch() ? temporaries : others);
        QFile::remove(QDir(dir).filePath(name));
    }
    return {temporaries, others};
}

} // namespace

class TestSaveKills : public QObject {
    Q_OBJECT

private slots:
    void killedSaveIsNeverTorn_data();
    void killedSaveIsNeverTorn();
    void killedInPlaceSaveIsFinishedAtLoad_data();
    void killedInPlaceSaveIsFinishedAtLoad();
};

// The copy is written without a name where the file system allows it, and with its
// temporary name from the start elsewhere.
void TestSaveKills::killedSaveIsNeverTorn_data() {
    QTest::addColumn<bool>("namedCopy");
    QTest::newRow("unnamed copy") << false;
    QTest::newRow("named copy") << true;
}

void TestSaveKills::killedSaveIsNeverTorn() {
    QFETCH(bool, namedCopy);
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    const FileBytes old = savePattern(kSize, 1);
    const FileBytes fresh = savePattern(kSize, 2);

    // How long a whole save takes here, so that the kills can be spread over it.
    std::vector<long long> micros;
    for (int i = 0; i < 3; ++i) {
        writeRaw(path, old);
        QProcess child;
        QVERIFY(startChild(child, path, namedCopy));
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray line = child.readLine().trimmed();
        QVERIFY2(line.startsWith("done "), line.constData());
        micros.push_back(line.mid(5).split(' ').first().toLongLong());
        QVERIFY(outcomeOf(path, old, fresh) == Outcome::New);
        QCOMPARE(othersThan(dir.path(), "f.bin"), QStringList()); // a finished save leaves none
    }
    std::sort(micros.begin(), micros.end());
    const long long saveMicros = std::max(micros[1], 1000LL);

    int olds = 0, news = 0, torn = 0, temporaries = 0, strays = 0;
    for (int i = 0; i < kPoints; ++i) {
        writeRaw(path, old);
        QProcess child;
        QVERIFY(startChild(child, path, namedCopy));
        // From the start of the save to twice its usual length, so that a save slowed
        // down by a busy machine is still covered to its end.
        std::this_thread::sleep_for(std::chrono::microseconds(saveMicros * 2 * i / (kPoints - 1)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(60000));
        switch (outcomeOf(path, old, fresh)) {
        case Outcome::Old:
            ++olds;
            break;
        case Outcome::New:
            ++news;
            break;
        case Outcome::Torn:
            ++torn;
            break;
        }
        const auto [t, o] = clearAround(dir.path(), "f.bin");
        temporaries += t;
        strays += o;
    }
    qInfo("kill sweep: save takes %lld us; %d kill points, %d left the old bytes, %d the new, "
          "%d torn; %d left a temporary copy, %d anything else",
          saveMicros, kPoints, olds, news, torn, temporaries, strays);
    QCOMPARE(torn, 0);
    QCOMPARE(strays, 0);
    // Both outcomes seen: the kills did land before and after the file was replaced.
    QVERIFY(olds > 0);
    QVERIFY(news > 0);
}

// The file of one user in a sticky folder, saved by another who may write the file but not
// replace it: the save goes into the file itself. Old and new sizes in bytes.
void TestSaveKills::killedInPlaceSaveIsFinishedAtLoad_data() {
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::newRow("same size") << int(kSize) << int(kSize);
    QTest::newRow("shorter") << int(kSize) << int(kSize) - 12345;
    QTest::newRow("longer") << int(kSize) - 1048576 << int(kSize);
}

void TestSaveKills::killedInPlaceSaveIsFinishedAtLoad() {
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    if (::geteuid() != 0) {
        QSKIP("the saver is another user than the file's owner, which only root can start");
    }
    constexpr uid_t kOwner = 4321;
    constexpr uid_t kSaver = 4322;
    constexpr int kInPlacePoints = 48;
    QTemporaryDir base;
    const QByteArray root = encodePath(base.path());
    QVERIFY(::chmod(root.constData(), 0755) == 0);
    // The folder and the journals on a file system in memory, where flushing costs nothing,
    // so that many kills fit in the time; a kill finds what it finds on any file system.
    const bool mounted = ::mount("tmpfs", root.constData(), "tmpfs", 0, "size=160m,mode=0755") == 0;
    struct Unmount {
        QByteArray at;
        bool mounted;
        ~Unmount() {
            if (mounted) {
                ::umount2(at.constData(), MNT_DETACH);
            }
        }
    } unmount{root, mounted};
    const QByteArray shared = root + "/shared";
    const QByteArray cache = root + "/cache";
    QVERIFY(::mkdir(shared.constData(), 0755) == 0 && ::chmod(shared.constData(), 01777) == 0);
    QVERIFY(::mkdir(cache.constData(), 0700) == 0 &&
            ::chown(cache.constData(), kSaver, kSaver) == 0);
    const QByteArray journals = cache + "/byteloom";
    const QString path = decodePath(shared + "/f.bin");
    const FileBytes old = savePattern(std::size_t(oldSize), 1);
    const FileBytes fresh = savePattern(std::size_t(newSize), 2);
    writeRaw(path, old);
    QVERIFY(::chown((shared + "/f.bin").constData(), kOwner, kOwner) == 0);
    QVERIFY(::chmod((shared + "/f.bin").constData(), 0666) == 0);
    struct stat before {};
    QVERIFY(::stat((shared + "/f.bin").constData(), &before) == 0);
    const QStringList saver{QStringLiteral("--as"), QStringLiteral("%1:%1").arg(kSaver),
                            QStringLiteral("--cache"), decodePath(cache)};

    // The load after a kill: the saver reads the file as loading it does.
    const auto load = [&](bool& finished) {
        QProcess reader;
        reader.start(QStringLiteral(SAVE_CHILD), saver + QStringList{"--read", path});
        if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
            return false;
        }
        finished = reader.readAllStandardOutput().trimmed().endsWith("finished");
        return true;
    };

    std::vector<long long> micros;
    for (int i = 0; i < 3; ++i) {
        writeRaw(path, old);
        QProcess child;
        QVERIFY(startChild(child, path, false, saver, std::size_t(newSize)));
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray line = child.readLine().trimmed();
        // "done MICROSECONDS in place": the save went into the file itself.
        QVERIFY2(line.startsWith("done ") && line.endsWith(" in place"), line.constData());
        micros.push_back(line.mid(5).split(' ').first().toLongLong());
        QVERIFY(outcomeOf(path, old, fresh) == Outcome::New);
        QCOMPARE(othersThan(decodePath(shared), "f.bin"), QStringList());
        QCOMPARE(othersThan(decodePath(journals), QString()), QStringList());
    }
    std::sort(micros.begin(), micros.end());
    const long long saveMicros = std::max(micros[1], 1000LL);

    // Counts by outcome (Old, New, Torn): as the kill left the file, and after the load.
    std::array<int, 3> asKilled{}, afterLoad{};
    int finishedByLoad = 0, journalsLeft = 0, strays = 0;
    bool ok = true; // what a lambda cannot QVERIFY
    const auto killAt = [&](long long delayMicros) {
        writeRaw(path, old);
        QProcess child;
        ok = ok && startChild(child, path, false, saver, std::size_t(newSize));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
        ::kill(pid_t(child.processId()), SIGKILL);
        ok = ok && child.waitForFinished(60000);
        const Outcome killed = outcomeOf(path, old, fresh);
        ++asKilled[std::size_t(killed)];
        bool finished = false;
        ok = ok && load(finished);
        finishedByLoad += finished ? 1 : 0;
        ++afterLoad[std::size_t(outcomeOf(path, old, fresh))];
        const auto [t, o] = clearAround(decodePath(shared), "f.bin");
        strays += t + o;
        const auto [jt, jo] = clearAround(decodePath(journals), QString());
        journalsLeft += jt + jo;
        struct stat now {};
        // In place every time: the same file, its owner's.
        ok = ok && ::stat((shared + "/f.bin").constData(), &now) == 0 &&
             now.st_ino == before.st_ino && now.st_uid == kOwner;
        return killed;
    };
    // From the start to a little past the usual end; then passes where the file is written
    // (most of a save is spent before that: reading the file, the journal): around the
    // kills whose save the load finished, or else between the last kill that found the old
    // bytes and the first that found the new. Two such passes, more (up to twice as many
    // kills in all) while fewer than three kills landed there, as on a busy machine.
    struct Kill {
        long long delay;
        Outcome killed;
        bool finished;
    };
    std::vector<Kill> kills;
    const auto killAndNote = [&](long long delay) {
        const int before = finishedByLoad;
        const Outcome killed = killAt(delay);
        kills.push_back({delay, killed, finishedByLoad > before});
    };
    constexpr int kPass = kInPlacePoints / 3;
    for (int i = 0; i < kPass; ++i) {
        killAndNote(saveMicros * 6 / 5 * i / (kPass - 1));
        QVERIFY(ok);
    }
    for (int pass = 1; pass < 3 || (pass < 6 && finishedByLoad < 3); ++pass) {
        long long from = saveMicros * 2;
        long long to = 0;
        for (const Kill& k : kills) {
            if (k.finished) {
                from = std::min(from, k.delay);
                to = std::max(to, k.delay);
            }
        }
        if (from > to) {
            long long lastOld = 0;
            long long firstNew = saveMicros * 6 / 5;
            for (const Kill& k : kills) {
                if (k.killed == Outcome::Old) {
                    lastOld = std::max(lastOld, k.delay);
                } else if (k.killed == Outcome::New) {
                    firstNew = std::min(firstNew, k.delay);
                }
            }
            from = std::min(lastOld, firstNew);
            to = std::max(lastOld, firstNew);
        }
        from = std::max(0LL, from - saveMicros / 20);
        to += saveMicros / 20;
        for (int i = 0; i < kPass; ++i) {
            killAndNote(from + (to - from) * i / (kPass - 1));
            QVERIFY(ok);
        }
    }
    const int olds = afterLoad[0], news = afterLoad[1], torn = afterLoad[2];
    qInfo("in-place kill sweep (%s): save takes %lld us; %d kill points; as killed %d old, %d "
          "new, %d torn; after the load %d old, %d new, %d torn, %d finished by it; left behind: "
          "%d journals, %d anything else",
          mounted ? "tmpfs" : "the temporary folder's file system", saveMicros, int(kills.size()),
          asKilled[0], asKilled[1], asKilled[2], olds, news, torn, finishedByLoad, journalsLeft,
          strays);
    QCOMPARE(torn, 0);
    QCOMPARE(journalsLeft, 0);
    QCOMPARE(strays, 0);
    // The kills landed before the save, while it wrote the file, and after it.
    QVERIFY(olds > 0);
    QVERIFY(news > 0);
    QVERIFY(finishedByLoad > 0);
}

QTEST_GUILESS_MAIN(TestSaveKills)
#include "test_save_kills.moc"
