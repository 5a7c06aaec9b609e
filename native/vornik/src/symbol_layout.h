// Where a QR symbol's modules stand, as the standard lays them out: its side for a version, its
// finder patterns and its alignment patterns.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vornik {

// Modules a side of a symbol of `version` (1 to 40).
inline int dimensionOf(int version) {
    return 17 + 4 * version;
}

// A finder pattern's module at (row, column) of its 8 x 8 square with the separator: dark on
// its outer ring and its 3 x 3 centre.
inline bool finderModuleDark(int row, int column) {
    if (row == 7 || column == 7) return false;
    const int ring = std::min(std::min(row, column), std::min(6 - row, 6 - column));
    return ring != 1;
}

// The rows (and columns) of a version's alignment pattern centres, as the standard's table lists
// them: evenly spaced from the last one back, the first always row 6.
inline std::vector<int> alignmentRows(int version) {
    if (version < 2) return {};
    const int count = version / 7 + 2;
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    std::vector<int> rows(static_cast<std::size_t>(count));
    rows[0] = 6;
    for (int i = count - 1, at = version * 4 + 10; i >= 1; --i, at -= step)
        rows[static_cast<std::size_t>(i)] = at;
    return rows;
}

} // namespace vornik
