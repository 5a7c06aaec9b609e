#include "codeword_correction.h"

#include "symbol_layout.h"

extern "C" {
#include <fec.h>
}

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <numeric>

namespace vornik {
namespace {

// Check codewords a block keeps in hand beyond what its erasures and errors use up. With r of
// them, a block that is not the one printed passes for a code about once in 256^r tries: four
// make a wrong text as unlikely as a fault of the hardware, where a wrong name is the worst thing
// the application can do.
constexpr int kSpareCheckCodewords = 4;

// Each version's error correction at levels L, M, Q and H: check codewords per block and blocks.
// Blocks of the same level differ by one data codeword at most, the shorter ones first.
struct Level {
    int checkCodewords, blocks;
};
constexpr std::array<std::array<Level, 4>, 40> kLevels{{
    {{{7, 1}, {10, 1}, {13, 1}, {17, 1}}},      {{{10, 1}, {16, 1}, {22, 1}, {28, 1}}},
    {{{15, 1}, {26, 1}, {18, 2}, {22, 2}}},     {{{20, 1}, {18, 2}, {26, 2}, {16, 4}}},
    {{{26, 1}, {24, 2}, {18, 4}, {22, 4}}},     {{{18, 2}, {16, 4}, {24, 4}, {28, 4}}},
    {{{20, 2}, {18, 4}, {18, 6}, {26, 5}}},     {{{24, 2}, {22, 4}, {22, 6}, {26, 6}}},
    {{{30, 2}, {22, 5}, {20, 8}, {24, 8}}},     {{{18, 4}, {26, 5}, {24, 8}, {28, 8}}},
    {{{20, 4}, {30, 5}, {28, 8}, {24, 11}}},    {{{24, 4}, {22, 8}, {26, 10}, {28, 11}}},
    {{{26, 4}, {22, 9}, {24, 12}, {22, 16}}},   {{{30, 4}, {24, 9}, {20, 16}, {24, 16}}},
    {{{22, 6}, {24, 10}, {30, 12}, {24, 18}}},  {{{24, 6}, {28, 10}, {24, 17}, {30, 16}}},
    {{{28, 6}, {28, 11}, {28, 16}, {28, 19}}},  {{{30, 6}, {26, 13}, {28, 18}, {28, 21}}},
    {{{28, 7}, {26, 14}, {26, 21}, {26, 25}}},  {{{28, 8}, {26, 16}, {30, 20}, {28, 25}}},
    {{{28, 8}, {26, 17}, {28, 23}, {30, 25}}},  {{{28, 9}, {28, 17}, {30, 23}, {24, 34}}},
    {{{30, 9}, {28, 18}, {30, 25}, {30, 30}}},  {{{30, 10}, {28, 20}, {30, 27}, {30, 32}}},
    {{{26, 12}, {28, 21}, {30, 29}, {30, 35}}}, {{{28, 12}, {28, 23}, {28, 34}, {30, 37}}},
    {{{30, 12}, {28, 25}, {30, 34}, {30, 40}}}, {{{30, 13}, {28, 26}, {30, 35}, {30, 42}}},
    {{{30, 14}, {28, 28}, {30, 38}, {30, 45}}}, {{{30, 15}, {28, 29}, {30, 40}, {30, 48}}},
    {{{30, 16}, {28, 31}, {30, 43}, {30, 51}}}, {{{30, 17}, {28, 33}, {30, 45}, {30, 54}}},
    {{{30, 18}, {28, 35}, {30, 48}, {30, 57}}}, {{{30, 19}, {28, 37}, {30, 51}, {30, 60}}},
    {{{30, 19}, {28, 38}, {30, 53}, {30, 63}}}, {{{30, 20}, {28, 40}, {30, 56}, {30, 66}}},
    {{{30, 21}, {28, 43}, {30, 59}, {30, 70}}}, {{{30, 22}, {28, 45}, {30, 62}, {30, 74}}},
    {{{30, 24}, {28, 47}, {30, 65}, {30, 77}}}, {{{30, 25}, {28, 49}, {30, 68}, {30, 81}}},
}};

// A level's two bits in the format information (01 for L, 00 for M, 11 for Q, 10 for H) from its
// place in kLevels, and that place from the bits: the exchange is its own inverse.
constexpr std::array<int, 4> kLevelBits{1, 0, 3, 2};

// The remainder of `value` times x^degree divided by `generator`, a polynomial of that degree over
// GF(2): the check bits of the format (15, 5) and version (18, 6) BCH codes.
int bchCheckBits(int value, int generator, int degree) {
    int rest = value << degree;
    for (int bit = 30; bit >= degree; --bit)
        if (rest & (1 << bit)) rest ^= generator << (bit - degree);
    return rest;
}

// The 15 bits of the format information, as printed: level and mask with their check bits,
// masked so that no format is all light.
int formatBits(int format) {
    return ((format << 10) | bchCheckBits(format, 0x537, 10)) ^ 0x5412;
}

int versionBits(int version) {
    return (version << 12) | bchCheckBits(version, 0x1F25, 12);
}

// The two copies of the format information, most significant bit first: round the top-left
// finder pattern, and split between the other two.
using Positions = std::vector<std::pair<int, int>>;
std::array<Positions, 2> formatPositions(int d) {
    Positions first, second;
    for (int x = 0; x <= 5; ++x)
        first.push_back({x, 8});
    first.insert(first.end(), {{7, 8}, {8, 8}, {8, 7}});
    for (int y = 5; y >= 0; --y)
        first.push_back({8, y});
    for (int y = d - 1; y >= d - 7; --y)
        second.push_back({8, y});
    for (int x = d - 8; x < d; ++x)
        second.push_back({x, 8});
    return {first, second};
}

// The two copies of the version information, most significant bit first: above the bottom-left
// finder pattern, and its transpose left of the top-right one.
std::array<Positions, 2> versionPositions(int d) {
    Positions bottomLeft, topRight;
    for (int bit = 17; bit >= 0; --bit) {
        bottomLeft.push_back({bit / 3, d - 11 + bit % 3});
        topRight.push_back({d - 11 + bit % 3, bit / 3});
    }
    return {bottomLeft, topRight};
}

// Whether the data mask `mask` turns the module at (x, y).
bool masked(int mask, int x, int y) {
    switch (mask) {
    case 0:
        return (x + y) % 2 == 0;
    case 1:
        return y % 2 == 0;
    case 2:
        return x % 3 == 0;
    case 3:
        return (x + y) % 3 == 0;
    case 4:
        return (y / 2 + x / 3) % 2 == 0;
    case 5:
        return (x * y) % 2 + (x * y) % 3 == 0;
    case 6:
        return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default:
        return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
    }
}

// The modules of the codewords, in the order they are placed: pairs of columns from the right,
// upwards and downwards in turn, stepping over the vertical timing pattern.
std::vector<std::pair<int, int>> codewordModules(int version) {
    const int d = dimensionOf(version);
    const std::vector<int> rows = alignmentRows(version);
    std::vector<std::pair<int, int>> out;
    bool upwards = true;
    for (int right = d - 1; right > 0; right -= 2) {
        if (right == 6) --right;
        for (int step = 0; step < d; ++step) {
            const int y = upwards ? d - 1 - step : step;
            for (const int x : {right, right - 1})
                if (carriesCodewords(x, y, version, rows)) out.push_back({x, y});
        }
        upwards = !upwards;
    }
    return out;
}

// The level (L, M, Q, H as 0 to 3) and mask of the format information closest to either copy,
// within three bits: any two formats' codes differ in seven bits or more.
std::optional<std::pair<int, int>> readFormat(const JudgedModules& modules, int d) {
    const auto copies = formatPositions(d);
    std::array<int, 2> read{0, 0};
    for (std::size_t c = 0; c < 2; ++c)
        for (const auto& [x, y] : copies[c])
            read[c] = (read[c] << 1) | (modules.dark[static_cast<std::size_t>(y * d + x)] ? 1 : 0);
    int best = -1, bestDistance = 4;
    for (int format = 0; format < 32; ++format)
        for (const int copy : read) {
            const int distance = std::popcount(static_cast<unsigned>(formatBits(format) ^ copy));
            if (distance < bestDistance) best = format, bestDistance = distance;
        }
    if (best < 0) return std::nullopt;
    return std::pair{kLevelBits[static_cast<std::size_t>(best >> 3)], best & 7};
}

struct CodecDeleter {
    void operator()(void* codec) const { free_rs_char(codec); }
};
using Codec = std::unique_ptr<void, CodecDeleter>;

// The Reed-Solomon code of QR blocks `length` codewords long with `checkCodewords` of them:
// GF(256) over x^8 + x^4 + x^3 + x^2 + 1, the generator's roots from alpha^0 on.
Codec codecFor(int length, int checkCodewords) {
    return Codec(init_rs_char(8, 0x11d, 0, 1, checkCodewords, 255 - length));
}

// One block corrected in place by `codec`, its least certain codewords erased first, as few of
// them as will do; false when no count of erasures leaves the spare check codewords.
bool correctBlock(void* codec, std::vector<std::uint8_t>& block,
                  const std::vector<double>& certainty, int checkCodewords) {
    const int n = static_cast<int>(block.size());
    std::vector<int> leastCertain(static_cast<std::size_t>(n));
    std::iota(leastCertain.begin(), leastCertain.end(), 0);
    std::stable_sort(leastCertain.begin(), leastCertain.end(), [&](int a, int b) {
        return certainty[static_cast<std::size_t>(a)] < certainty[static_cast<std::size_t>(b)];
    });
    for (int erased = 0; erased + kSpareCheckCodewords <= checkCodewords; ++erased) {
        std::vector<std::uint8_t> trial = block;
        std::vector<int> positions(static_cast<std::size_t>(checkCodewords));
        std::copy_n(leastCertain.begin(), erased, positions.begin());
        const int corrected = decode_rs_char(codec, trial.data(), positions.data(), erased);
        if (corrected < 0) continue;
        // Corrections where no erasure was: errors, which cost two check codewords each.
        int errors = 0;
        for (int i = 0; i < corrected; ++i)
            if (std::find(leastCertain.begin(), leastCertain.begin() + erased,
                          positions[static_cast<std::size_t>(i)]) == leastCertain.begin() + erased)
                ++errors;
        if (erased + 2 * errors + kSpareCheckCodewords > checkCodewords) continue;
        block = std::move(trial);
        return true;
    }
    return false;
}

} // namespace

std::optional<std::vector<bool>> correctedModules(const JudgedModules& modules) {
    if (modules.version < 1 || modules.version > 40) return std::nullopt;
    const int d = dimensionOf(modules.version);
    const auto cells = static_cast<std::size_t>(d * d);
    if (modules.dark.size() != cells || modules.certainty.size() != cells) return std::nullopt;
    const auto format = readFormat(modules, d);
    if (!format) return std::nullopt;
    const auto [level, mask] = *format;

    // The codewords as placed, with the certainty of their least certain module.
    const std::vector<std::pair<int, int>> places = codewordModules(modules.version);
    const std::size_t total = places.size() / 8;
    std::vector<std::uint8_t> placed(total, 0);
    std::vector<double> placedCertainty(total, 0);
    for (std::size_t i = 0; i < total * 8; ++i) {
        const auto [x, y] = places[i];
        const auto at = static_cast<std::size_t>(y * d + x);
        const bool bit = modules.dark[at] != masked(mask, x, y);
        std::uint8_t& codeword = placed[i / 8];
        codeword = static_cast<std::uint8_t>((codeword << 1) | (bit ? 1 : 0));
        placedCertainty[i / 8] = i % 8 == 0
                                     ? modules.certainty[at]
                                     : std::min(placedCertainty[i / 8], modules.certainty[at]);
    }

    // The blocks, interleaved codeword by codeword: first their data, then their checks.
    const Level blocks =
        kLevels[static_cast<std::size_t>(modules.version - 1)][static_cast<std::size_t>(level)];
    const auto count = static_cast<std::size_t>(blocks.blocks);
    const auto checks = static_cast<std::size_t>(blocks.checkCodewords);
    const std::size_t data = total - count * checks;
    const std::size_t shortData = data / count, longBlocks = data % count;
    const auto dataOf = [&](std::size_t b) {
        return shortData + (b >= count - longBlocks ? 1 : 0);
    };
    std::vector<std::vector<std::size_t>> placeOf(count); // the placed index of each codeword
    std::size_t next = 0;
    for (std::size_t i = 0; i <= shortData; ++i)
        for (std::size_t b = 0; b < count; ++b)
            if (i < dataOf(b)) placeOf[b].push_back(next++);
    for (std::size_t i = 0; i < checks; ++i)
        for (std::size_t b = 0; b < count; ++b)
            placeOf[b].push_back(next++);

    // One code for the short blocks and one for the long, each made once: a version 40 symbol
    // has 81 blocks.
    const Codec shortCodec = codecFor(static_cast<int>(shortData + checks), blocks.checkCodewords);
    const Codec longCodec =
        longBlocks > 0 ? codecFor(static_cast<int>(shortData + 1 + checks), blocks.checkCodewords)
                       : nullptr;
    for (const std::vector<std::size_t>& block : placeOf) {
        void* codec = block.size() == shortData + checks ? shortCodec.get() : longCodec.get();
        if (!codec) return std::nullopt;
        std::vector<std::uint8_t> codewords;
        std::vector<double> certainty;
        for (const std::size_t at : block) {
            codewords.push_back(placed[at]);
            certainty.push_back(placedCertainty[at]);
        }
        if (!correctBlock(codec, codewords, certainty, blocks.checkCodewords)) return std::nullopt;
        for (std::size_t i = 0; i < block.size(); ++i)
            placed[block[i]] = codewords[i];
    }

    std::vector<bool> out = modules.dark;
    for (std::size_t i = 0; i < total * 8; ++i) {
        const auto [x, y] = places[i];
        const bool bit = (placed[i / 8] >> (7 - i % 8)) & 1;
        out[static_cast<std::size_t>(y * d + x)] = bit != masked(mask, x, y);
    }
    const int printed = formatBits((kLevelBits[static_cast<std::size_t>(level)] << 3) | mask);
    for (const Positions& copy : formatPositions(d))
        for (std::size_t i = 0; i < copy.size(); ++i)
            out[static_cast<std::size_t>(copy[i].second * d + copy[i].first)] =
                (printed >> (14 - i)) & 1;
    if (modules.version >= 7) {
        const int bits = versionBits(modules.version);
        for (const Positions& copy : versionPositions(d))
            for (std::size_t i = 0; i < copy.size(); ++i)
                out[static_cast<std::size_t>(copy[i].second * d + copy[i].first)] =
                    (bits >> (17 - i)) & 1;
    }
    return out;
}

} // namespace vornik
