// SPDX-License-Identifier: MIT
#pragma once
// The reasons the file code gives the user when a call fails: the system's own words for
// an error number, and the text of a failure that a test asked for.
#include <QString>

namespace bl {

inline QString osError(int err) {
    return qt_error_string(err);
}

inline QString simulated(const char* what) {
    return QStringLiteral("%1 (simulated failure)").arg(QLatin1String(what));
}

} // namespace bl
