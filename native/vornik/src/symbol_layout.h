// Where a QR symbol's modules stand, as the standard lays them out: its side for a version, its
// finder, timing and alignment patterns, and which modules carry its codewords.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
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

// Module (x, y) of a symbol `d` wide whose alignment pattern rows are `rows`, where it belongs to a
// finder pattern or its separator, a timing pattern, an alignment pattern or is the dark module
// beside the bottom-left finder: whether the standard draws it dark. Nothing for the modules of
// the format and version information and of the codewords.
inline std::optional<bool> patternModuleDark(int x, int y, int d, const std::vector<int>& rows) {
    const auto finder = [](int fx, int fy) -> std::optional<bool> {
        if (fx < 0 || fy < 0 || fx > 7 || fy > 7) return std::nullopt;
        return finderModuleDark(fy, fx);
    };
    if (auto f = finder(x, y)) return f;
    if (auto f = finder(d - 1 - x, y)) return f;
    if (auto f = finder(x, d - 1 - y)) return f;
    for (const int ay : rows)
        for (const int ax : rows) {
            if ((ax == 6 && ay == 6) || (ax == 6 && ay == rows.back()) ||
                (ax == rows.back() && ay == 6))
                continue;
            if (std::abs(x - ax) <= 2 && std::abs(y - ay) <= 2)
                return std::max(std::abs(x - ax), std::abs(y - ay)) != 1;
        }
    if (y == 6 && x >= 8 && x < d - 8) return x % 2 == 0;
    if (x == 6 && y >= 8 && y < d - 8) return y % 2 == 0;
    if (x == 8 && y == d - 8) return true;
    return std::nullopt;
}

// Whether module (x, y) of a symbol of `version` carries a bit of its codewords: it is no
// pattern's, nor the format information's (beside the finder patterns) nor, from version 7, the
// version information's.
inline bool carriesCodewords(int x, int y, int version, const std::vector<int>& rows) {
    const int d = dimensionOf(version);
    if (x <= 8 && y <= 8) return false;
    if (x >= d - 8 && y <= 8) return false;
    if (x <= 8 && y >= d - 8) return false;
    if (version >= 7 && ((x >= d - 11 && y < 6) || (y >= d - 11 && x < 6))) return false;
    return !patternModuleDark(x, y, d, rows).has_value();
}

} // namespace vornik
