// SPDX-License-Identifier: MIT
#pragma once
// Running save_child for the save's fault and attack tables: as a user, with the fault
// library preloaded and told what to do, and reading what the save said.
#include "folder_entries.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace bl::test {

QByteArray readAll(const QByteArray& name); // empty when it cannot be read

// How a save by save_child ended: "done", "done in place", "failed", "link", "changed" or
// "killed" (a --read: "read", or "read finished" when it finished an interrupted save);
// detail: the reason, or where the link leads; faults: the fault library's "fault FAMILY N"
// lines.
struct SaveRun {
    QString outcome;
    QString detail;
    QStringList faults;
    QString after; // --guarded, when written: "same" or "changed" (the file then, against
                   // the state the save gave)
};

// The environment that preloads the fault library (fault: BL_FAULT, pause: BL_PAUSE, each
// may be empty).
QProcessEnvironment faultEnvironment(const QString& fault, const QString& pause);

// Starts save_child with these arguments; a pause of the fault library (or --guarded's
// "loaded") is answered by calling step, after which the save goes on, or is killed when
// step returns false.
SaveRun runSave(const QStringList& args, const QProcessEnvironment& env,
                const std::function<bool(const QByteArray& line)>& step = {});

} // namespace bl::test
