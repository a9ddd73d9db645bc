// SPDX-License-Identifier: MIT
#pragma once
// What a folder holds, as the system names it, for the file tests' "nothing left
// behind" checks.
#include <QByteArray>
#include <QByteArrayList>

namespace bl::test {

// The names in a folder, as bytes, sorted (. and .. left out); none when it cannot be read.
QByteArrayList entriesOf(const QByteArray& dir);

} // namespace bl::test
