// A save killed at any moment leaves the file with exactly the old bytes or exactly the new.
// It may leave its own temporary copy (".byteloom-" and six letters or digits) beside the
// file, but nothing else.
#include "save_pattern.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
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

// Starts the child and returns once it is about to save.
bool startChild(QProcess& child, const QString& path, bool namedCopy) {
    QStringList args{path, QString::number(kSize), QStringLiteral("2")};
    if (namedCopy) {
        args.prepend(QStringLiteral("--named-copy"));
    }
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
        micros.push_back(line.mid(5).toLongLong());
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

QTEST_GUILESS_MAIN(TestSaveKills)
#include "test_save_kills.moc"
