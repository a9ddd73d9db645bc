// SPDX-License-Identifier: MIT
#include "save_runs.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace bl::test {

// An empty file and one that cannot be read give the same result here.
QByteArray readAll(const QByteArray& name) {
    return contentOf(name).value_or(QByteArray());
}

// Starts from the caller's own environment, so an empty fault or pause leaves that variable as
// inherited rather than setting it to nothing.
QProcessEnvironment faultEnvironment(const QString& fault, const QString& pause) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SYSCALL_FAULTS));
    // Under AddressSanitizer the preloaded library comes before its runtime.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    // Options already set are kept and joined with a colon: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
    if (!fault.isEmpty()) {
        env.insert(QStringLiteral("BL_FAULT"), fault);
    }
    if (!pause.isEmpty()) {
        env.insert(QStringLiteral("BL_PAUSE"), pause);
    }
    return env;
}

// The outcome is settled in stages, a later one overriding an earlier: standard output while the
// child runs, then standard error, then how the process ended. The exit code is not looked at, so
// a child that only prints its usage leaves the outcome empty.
SaveRun runSave(const QStringList& args, const QProcessEnvironment& env,
                const std::function<bool(const QByteArray& line)>& step) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(SAVE_CHILD), args);
    SaveRun run;
    if (!child.waitForStarted(10000)) {
        run.outcome = QStringLiteral("did not start");
        return run;
    }
    // Answers each pause (and --guarded's "loaded") after the step of the other side.
    while (child.state() != QProcess::NotRunning) {
        // Lines already buffered are taken first, because the wait returns only for new data.
        // Thirty seconds of silence end the loop.
        if (!child.canReadLine() && !child.waitForReadyRead(30000)) {
            break;
        }
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            // Lines that match no branch, such as "ready", are passed over.
            if (line.startsWith("pause ") || line == "loaded") {
                if (step && !step(line)) {
                    child.kill();
                    // Waits until the child is gone, so it can touch no file once the caller
                    // looks. Standard error is not read on this path, so faults and detail stay
                    // empty.
                    child.waitForFinished(10000);
                    run.outcome = QStringLiteral("killed");
                    return run;
                }
                // After "loaded", this newline is what ends the child's getline.
                child.write("\n");
                child.waitForBytesWritten(10000);
            } else if (line.startsWith("after: ")) {
                run.after = QString::fromLatin1(line.mid(7));
            } else if (line.startsWith("read ")) {
                run.outcome = line.endsWith(" finished") ? QStringLiteral("read finished")
                                                         : QStringLiteral("read");
            } else if (line.startsWith("done ")) {
                run.outcome = line.endsWith(" in place") ? QStringLiteral("done in place")
                                                         : QStringLiteral("done");
            }
        }
    }
    child.waitForFinished(60000);
    const QString err = QString::fromUtf8(child.readAllStandardError());
    for (const QString& l : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (l.startsWith(QLatin1String("fault "))) {
            // Kept whole, prefix included, unlike the reasons below.
            run.faults << l;
        } else if (l.startsWith(QLatin1String("failed: "))) {
            run.outcome = QStringLiteral("failed");
            run.detail = l.mid(8);
        } else if (l.startsWith(QLatin1String("link: "))) {
            run.outcome = QStringLiteral("link");
            run.detail = l.mid(6);
        } else if (l == QLatin1String("changed")) {
            run.outcome = QStringLiteral("changed");
        }
    }
    // A child ended by a signal counts as killed, whatever it printed before.
    if (child.exitStatus() != QProcess::NormalExit) {
        run.outcome = QStringLiteral("killed");
    }
    return run;
}

} // namespace bl::test
