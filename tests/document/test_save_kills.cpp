// A save killed at any moment leaves the file with exactly the old bytes or exactly the new.
#include "save_pattern.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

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
    if (!f.open(QIODevice::ReadOnly))
        return Outcome::Torn;
    const QByteArray a = f.readAll();
    const auto same = [&a](const FileBytes& b) {
        return std::size_t(a.size()) == b.size() &&
               std::equal(b.begin(), b.end(), a.begin(),
                          [](std::uint8_t x, char y) { return x == std::uint8_t(y); });
    };
    return same(old) ? Outcome::Old : same(fresh) ? Outcome::New : Outcome::Torn;
}

// Starts the child and returns once it is about to save.
bool startChild(QProcess& child, const QString& path) {
    child.start(QStringLiteral(SAVE_CHILD), {path, QString::number(kSize), QStringLiteral("2")});
    if (!child.waitForStarted(10000))
        return false;
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(10000))
            return false;
    }
    return child.readLine().trimmed() == "ready";
}

// Drops what a killed save may leave beside the file, so rounds do not pile up copies.
void clearAround(const QString& dir, const QString& keep) {
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        if (name != keep)
            QFile::remove(QDir(dir).filePath(name));
}

} // namespace

class TestSaveKills : public QObject {
    Q_OBJECT

private slots:
    void killedSaveIsNeverTorn();
};

void TestSaveKills::killedSaveIsNeverTorn() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    const FileBytes old = savePattern(kSize, 1);
    const FileBytes fresh = savePattern(kSize, 2);

    // How long a whole save takes here, so that the kills can be spread over it.
    std::vector<long long> micros;
    for (int i = 0; i < 3; ++i) {
        writeRaw(path, old);
        QProcess child;
        QVERIFY(startChild(child, path));
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray line = child.readLine().trimmed();
        QVERIFY2(line.startsWith("done "), line.constData());
        micros.push_back(line.mid(5).toLongLong());
        QVERIFY(outcomeOf(path, old, fresh) == Outcome::New);
    }
    std::sort(micros.begin(), micros.end());
    const long long saveMicros = std::max(micros[1], 1000LL);

    int olds = 0, news = 0, torn = 0;
    for (int i = 0; i < kPoints; ++i) {
        clearAround(dir.path(), "f.bin");
        writeRaw(path, old);
        QProcess child;
        QVERIFY(startChild(child, path));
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
    }
    qInfo("kill sweep: save takes %lld us; %d kill points, %d left the old bytes, %d the new, "
          "%d torn",
          saveMicros, kPoints, olds, news, torn);
    QCOMPARE(torn, 0);
    // Both outcomes seen: the kills did land before and after the file was replaced.
    QVERIFY(olds > 0);
    QVERIFY(news > 0);
}

QTEST_GUILESS_MAIN(TestSaveKills)
#include "test_save_kills.moc"
