// SPDX-License-Identifier: MIT
#pragma once
// What a folder and a file hold, as the system names and reads them, for the file
// tests' checks of what a save left behind.
#include <QByteArray>
#include <QByteArrayList>

#include <optional>

namespace bl::test {

// The names in a folder, as bytes, sorted (. and .. left out); none when it cannot be read.
QByteArrayList entriesOf(const QByteArray& dir);

// The bytes of a file, read by its name as the system takes it; none when it cannot be
// opened.
std::optional<QByteArray> contentOf(const QByteArray& name);

} // namespace bl::test
