// SPDX-License-Identifier: MIT
#pragma once
// One page's list of edited offsets as text: each offset in plain decimal followed
// by ",", in the order of the edits, repeats kept ("5,17,5,").
#include <QString>
#include <cstdint>
#include <vector>

namespace bl {

void appendChange(QString& list, std::int32_t offset);
std::vector<std::int32_t> listedOffsets(const QString& list);

} // namespace bl
