// SPDX-License-Identifier: MIT
#pragma once
// Top-left corner of a byte's cell on the dump grid, in points.
#include <optional>

namespace bl {

struct GridPos {
    int x = 0;
    int y = 0;
    friend bool operator==(const GridPos&, const GridPos&) = default;
};

using OptGridPos = std::optional<GridPos>;

} // namespace bl
