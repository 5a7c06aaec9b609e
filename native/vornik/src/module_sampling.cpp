#include "module_sampling.h"

#include "codeword_correction.h"
#include "corner_arithmetic.h"
#include "projective.h"
#include "symbol_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace vornik {
namespace {

// The redrawn symbol: pixels a module and modules of quiet zone.
constexpr int kDrawnModule = 3;
constexpr int kDrawnQuiet = 4;
// How far from where its neighbours put it an alignment pattern is looked for, in modules: a bend
// moves a pattern by a fraction of the distance between patterns (16 to 28 modules).
constexpr double kAlignmentReach = 2.5;
// The bottom-right alignment pattern, from an estimate that ignores perspective.
constexpr double kFirstAlignmentReaches[] = {3, 6, 10};

// Grey at a point between pixels, bilinear; the nearest edge outside the image.
double greyAt(const GreyImage& image, Corner at) {
    // Patterns that stand in a line send points to infinity.
    if (!(std::isfinite(at.x) && std::isfinite(at.y))) return 0;
    const double x = std::clamp(at.x - 0.5, 0.0, image.width - 1.0);
    const double y = std::clamp(at.y - 0.5, 0.0, image.height - 1.0);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
    const double fx = x - x0, fy = y - y0;
    const double top = image.row(y0)[x0] * (1 - fx) + image.row(y0)[x1] * fx;
    const double bottom = image.row(y1)[x0] * (1 - fx) + image.row(y1)[x1] * fx;
    return top * (1 - fy) + bottom * fy;
}

bool finite(Corner c) {
    return std::isfinite(c.x) && std::isfinite(c.y);
}

// How much an alignment pattern centred at `centre`, with one module `u` across and `v` down,
// looks like one: its light ring's mean grey above the mean of its dark ring and dark centre.
double alignmentScore(const GreyImage& image, Corner centre, Corner u, Corner v) {
    double dark = 0, light = 0;
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) {
            const double g = greyAt(image, centre + double(i) * u + double(j) * v);
            const int ring = std::max(std::abs(i), std::abs(j));
            (ring == 1 ? light : dark) += g;
        }
    return light / 8 - dark / 17;
}

struct Found {
    Corner at;
    double score = 0;
};

// The best-looking alignment pattern within `reach` modules of `guess`: in steps of half a
// module, then of a quarter round the best.
Found searchAlignment(const GreyImage& image, Corner guess, Corner u, Corner v, double reach) {
    const auto look = [&](Corner from, int steps, double step) {
        Found found{from, -1e9};
        for (int b = -steps; b <= steps; ++b)
            for (int a = -steps; a <= steps; ++a) {
                const Corner at = from + (a * step) * u + (b * step) * v;
                const double score = alignmentScore(image, at, u, v);
                if (score > found.score) found = {at, score};
            }
        return found;
    };
    const Found coarse = look(guess, static_cast<int>(reach * 2), 0.5);
    return look(coarse.at, 1, 0.25);
}

// The symbol's modules in the image: projective maps between grid lines through the alignment
// pattern centres, each fitted to the four pattern centres (found or estimated) at its corners.
class Grid {
  public:
    Grid(std::vector<int> lines, std::vector<Corner> nodes) : _lines(std::move(lines)) {
        const std::size_t n = _lines.size();
        for (std::size_t j = 0; j + 1 < n; ++j)
            for (std::size_t i = 0; i + 1 < n; ++i) {
                const double x0 = _lines[i] + 0.5, x1 = _lines[i + 1] + 0.5;
                const double y0 = _lines[j] + 0.5, y1 = _lines[j + 1] + 0.5;
                const Corners from{Corner{x0, y0}, Corner{x1, y0}, Corner{x1, y1}, Corner{x0, y1}};
                const Corners to{nodes[j * n + i], nodes[j * n + i + 1], nodes[(j + 1) * n + i + 1],
                                 nodes[(j + 1) * n + i]};
                _cells.push_back(Projective::quadToQuad(from, to));
            }
    }

    // Where the point (x, y) of the module plane lies in the image.
    Corner map(double x, double y) const {
        x += shiftAt(_columnShifts, x);
        y += shiftAt(_rowShifts, y);
        const std::size_t n = _lines.size();
        return _cells[cellOf(y) * (n - 1) + cellOf(x)].map(x, y);
    }

    // The grid with its columns moved to where the timing pattern of row 6 shows them, and its
    // rows to where that of column 6 shows them: a card bent round a can spaces its columns
    // unevenly, alike in every row, which the maps between alignment patterns (a version 2 to 6
    // symbol has one) cannot follow. Nothing when a timing pattern is not seen.
    std::optional<Grid> followingTimingPatterns(const GreyImage& image, int d) const {
        Grid out = *this;
        out._columnShifts = timingShifts(image, d, true);
        out._rowShifts = timingShifts(image, d, false);
        if (out._columnShifts.empty() || out._rowShifts.empty()) return std::nullopt;
        // Shifts of an eighth of a module or less: the grid as it was.
        const auto small = [](const std::vector<double>& shifts) {
            return std::all_of(shifts.begin(), shifts.end(),
                               [](double shift) { return std::abs(shift) < 0.2; });
        };
        if (small(out._columnShifts) && small(out._rowShifts)) return std::nullopt;
        return out;
    }

    // How clearly the timing patterns alternate under this grid: their light modules' mean grey
    // above their dark ones'. A grid of the wrong version puts its modules off theirs.
    double timingContrast(const GreyImage& image, int d) const {
        double sums[2] = {0, 0};
        int counts[2] = {0, 0};
        for (int k = 8; k <= d - 9; ++k)
            for (const Corner at : {map(k + 0.5, 6.5), map(6.5, k + 0.5)}) {
                sums[k % 2] += greyAt(image, at);
                ++counts[k % 2];
            }
        if (counts[0] == 0 || counts[1] == 0) return 0;
        return sums[1] / counts[1] - sums[0] / counts[0];
    }

  private:
    std::vector<int> _lines; // module rows (and columns) of the grid's lines, first to last
    std::vector<Projective> _cells;
    // How far module k's centre lies from k + 0.5, in modules, for k from 0 to d - 1; empty for
    // none.
    std::vector<double> _columnShifts, _rowShifts;

    static double shiftAt(const std::vector<double>& shifts, double at) {
        if (shifts.empty()) return 0;
        const double k = std::clamp(at - 0.5, 0.0, static_cast<double>(shifts.size() - 1));
        const auto i = static_cast<std::size_t>(k);
        const std::size_t j = std::min(i + 1, shifts.size() - 1);
        return shifts[i] + (shifts[j] - shifts[i]) * (k - static_cast<double>(i));
    }

    // Each timing module's shift: where the alternation of dark and light round it, two modules
    // either way, matches the samples best. The finder patterns' centres stay where they are.
    std::vector<double> timingShifts(const GreyImage& image, int d, bool alongRow) const {
        constexpr int kPerModule = 8;
        constexpr int kReach = 5;          // eighths of a module either way
        const int first = 7, last = d - 7; // the samples run between the separators' starts
        std::vector<double> profile;
        for (int i = 0; i < (last - first) * kPerModule; ++i) {
            const double t = first + (i + 0.5) / kPerModule;
            profile.push_back(greyAt(image, alongRow ? map(t, 6.5) : map(6.5, t)));
        }
        const auto expected = [&](int i) { // +1 dark, -1 light, at sample i
            const int module = first + i / kPerModule;
            return module > 7 && module < d - 8 && module % 2 == 0 ? 1 : -1;
        };
        std::vector<double> shifts(static_cast<std::size_t>(d), 0.0);
        std::vector<double> found;
        double strength = 0;
        for (int k = 8; k <= d - 9; ++k) {
            const int from = std::max(0, (k - 2 - first) * kPerModule);
            const int to = std::min(static_cast<int>(profile.size()), (k + 3 - first) * kPerModule);
            double best = -1e18;
            int bestShift = 0;
            for (int shift = -kReach; shift <= kReach; ++shift) {
                double score = 0;
                for (int i = from; i < to; ++i) {
                    const int at = i + shift;
                    if (at < 0 || at >= static_cast<int>(profile.size())) continue;
                    score -= expected(i) * profile[static_cast<std::size_t>(at)];
                }
                if (score > best) best = score, bestShift = shift;
            }
            found.push_back(static_cast<double>(bestShift) / kPerModule);
            strength += best / (to - from);
        }
        // Less than ten grey levels between the modules is no timing pattern to go by.
        if (found.size() < 3 || strength / static_cast<double>(found.size()) < 10) return {};
        // A median of three against a stray speck.
        for (std::size_t i = 0; i < found.size(); ++i) {
            double a = found[i > 0 ? i - 1 : i], b = found[i],
                   c = found[std::min(i + 1, found.size() - 1)];
            shifts[8 + i] = std::max(std::min(a, b), std::min(std::max(a, b), c));
        }
        // From each finder pattern's centre, where the grid is exact, to the first timing module.
        for (int k = 4; k < 8; ++k)
            shifts[static_cast<std::size_t>(k)] = shifts[8] * (k - 3) / 5.0;
        for (int k = d - 8; k < d - 4; ++k)
            shifts[static_cast<std::size_t>(k)] =
                shifts[static_cast<std::size_t>(d - 9)] * (d - 4 - k) / 5.0;
        return shifts;
    }

    std::size_t cellOf(double at) const {
        std::size_t cell = 0;
        while (cell + 2 < _lines.size() && at >= _lines[cell + 1] + 0.5)
            ++cell;
        return cell;
    }
};

class SymbolSampler {
  public:
    SymbolSampler(const GreyImage& image, const FinderTrio& trio) : _image(image), _trio(trio) {}

    // The grid of a symbol of `version`, or nothing when its patterns are not where they must be.
    // `affineOnly`: the bottom-right corner where the finder patterns alone put it, without
    // perspective, for when a glare or a stain there looked more like an alignment pattern than
    // the pattern itself; nothing where that grid is the other one.
    std::optional<Grid> gridFor(int version, bool affineOnly) const {
        const int d = dimensionOf(version);
        const Corner tl = _trio.topLeft, tr = _trio.topRight, bl = _trio.bottomLeft;
        const double span = d - 7.0;
        // Without perspective: the finder centres stand at (3.5, 3.5), (d - 3.5, 3.5) and
        // (3.5, d - 3.5).
        const Corner right = (1 / span) * (tr - tl), down = (1 / span) * (bl - tl);
        const auto affine = [&](double x, double y) {
            return tl + (x - 3.5) * right + (y - 3.5) * down;
        };
        Corners plane{Corner{3.5, 3.5}, Corner{d - 3.5, 3.5}, Corner{d - 3.5, d - 3.5},
                      Corner{3.5, d - 3.5}};
        Corners image{tl, tr, affine(d - 3.5, d - 3.5), bl};
        const std::vector<int> rows = alignmentRows(version);
        if (!rows.empty()) {
            // The bottom-right alignment pattern fixes the perspective.
            const double last = rows.back() + 0.5;
            const Corner guess = affine(last, last);
            const auto index = static_cast<std::size_t>(version);
            std::optional<Found>& pattern = _lastAlignment[index];
            if (!_lastAlignmentSought[index]) {
                _lastAlignmentSought[index] = true;
                for (const double reach : kFirstAlignmentReaches) {
                    const Found f = searchAlignment(_image, guess, right, down, reach);
                    if (f.score >= contrast() / 2) {
                        pattern = f;
                        break;
                    }
                }
            }
            // Found where the finder patterns put it, the grid without perspective is this one.
            if (affineOnly && (!pattern || length(pattern->at - guess) < length(right)))
                return std::nullopt;
            // Not found (glare, a stain, a maker that left it out): the estimate without
            // perspective, as zxing-cpp takes it.
            plane[2] = {last, last};
            image[2] = pattern && !affineOnly ? pattern->at : guess;
        }
        const Projective whole = Projective::quadToQuad(plane, image);
        std::vector<int> lines = rows.empty() ? std::vector<int>{3, d - 4} : rows;
        const std::size_t n = lines.size();
        // Where one projective map puts each pattern centre; `nodes` become where they are.
        std::vector<Corner> predicted(n * n);
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t i = 0; i < n; ++i)
                predicted[j * n + i] = whole.map(lines[i] + 0.5, lines[j] + 0.5);
        std::vector<Corner> nodes = predicted;
        std::vector<bool> found(n * n, false);
        if (!rows.empty()) {
            // From the top-left outwards, each pattern looked for where its found neighbours
            // put it: a bend shifts neighbouring patterns alike.
            for (std::size_t sum = 0; sum <= 2 * (n - 1); ++sum)
                for (std::size_t j = 0; j < n; ++j) {
                    if (sum < j || sum - j >= n) continue;
                    const std::size_t i = sum - j;
                    const bool underFinder =
                        (i == 0 && j == 0) || (i == n - 1 && j == 0) || (i == 0 && j == n - 1);
                    if (underFinder) continue;
                    Corner guess = predicted[j * n + i];
                    Corner shift{0, 0};
                    int neighbours = 0;
                    for (std::size_t b = j > 0 ? j - 1 : 0; b <= std::min(n - 1, j + 1); ++b)
                        for (std::size_t a = i > 0 ? i - 1 : 0; a <= std::min(n - 1, i + 1); ++a)
                            if (found[b * n + a]) {
                                shift = shift + (nodes[b * n + a] - predicted[b * n + a]);
                                ++neighbours;
                            }
                    if (neighbours > 0) guess = guess + (1.0 / neighbours) * shift;
                    const Corner centre{lines[i] + 0.5, lines[j] + 0.5};
                    const Corner u =
                        whole.map(centre.x + 1, centre.y) - whole.map(centre.x, centre.y);
                    const Corner v =
                        whole.map(centre.x, centre.y + 1) - whole.map(centre.x, centre.y);
                    const Found f = searchAlignment(_image, guess, u, v, kAlignmentReach);
                    if (f.score >= contrast() / 2) {
                        nodes[j * n + i] = f.at;
                        found[j * n + i] = true;
                    } else {
                        nodes[j * n + i] = guess;
                    }
                }
        }
        for (const Corner& c : nodes)
            if (!finite(c)) return std::nullopt;
        return Grid(std::move(lines), std::move(nodes));
    }

    // The grey of every module, row by row: the mean of five points round its centre.
    std::vector<double> greys(const Grid& grid, int d) const {
        std::vector<double> out(static_cast<std::size_t>(d * d));
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                double sum = 0;
                for (const auto& [dx, dy] :
                     {std::pair{0.5, 0.5}, {0.3, 0.3}, {0.7, 0.3}, {0.3, 0.7}, {0.7, 0.7}})
                    sum += greyAt(_image, grid.map(x + dx, y + dy));
                out[static_cast<std::size_t>(y * d + x)] = sum / 5;
            }
        return out;
    }

  private:
    const GreyImage& _image;
    FinderTrio _trio;
    mutable double _contrast = -1;
    // The bottom-right alignment pattern of each version, once looked for.
    mutable std::array<std::optional<Found>, 41> _lastAlignment;
    mutable std::array<bool, 41> _lastAlignmentSought{};

    // The top-left finder pattern's light ring above its dark centre: what a pattern's contrast is
    // in this picture.
    double contrast() const {
        if (_contrast >= 0) return _contrast;
        const Corner tl = _trio.topLeft;
        const Corner u = (_trio.module / length(_trio.topRight - tl)) * (_trio.topRight - tl);
        const Corner v = (_trio.module / length(_trio.bottomLeft - tl)) * (_trio.bottomLeft - tl);
        double dark = 0, light = 0;
        int darkCount = 0, lightCount = 0;
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i) {
                const double g = greyAt(_image, tl + double(i) * u + double(j) * v);
                if (std::max(std::abs(i), std::abs(j)) == 2)
                    light += g, ++lightCount;
                else
                    dark += g, ++darkCount;
            }
        _contrast = std::max(8.0, light / lightCount - dark / darkCount);
        return _contrast;
    }
};

// Dark modules against the mean of the (2 reach + 1)^2 modules round each; a reach of 0 means the
// whole symbol's midpoint between its darkest and lightest tenth. Each module's certainty is how
// far its grey stood from that.
JudgedModules judged(const std::vector<double>& greys, int version, int reach, bool mirrored) {
    const int d = dimensionOf(version);
    JudgedModules out{version, std::vector<bool>(greys.size()), std::vector<double>(greys.size())};
    const auto judge = [&](std::size_t at, double threshold) {
        // A mirrored symbol is judged with its rows for columns.
        const std::size_t to =
            mirrored ? (at % static_cast<std::size_t>(d)) * static_cast<std::size_t>(d) +
                           at / static_cast<std::size_t>(d)
                     : at;
        out.dark[to] = greys[at] < threshold;
        out.certainty[to] = std::abs(greys[at] - threshold);
    };
    if (reach == 0) {
        std::vector<double> sorted = greys;
        std::sort(sorted.begin(), sorted.end());
        const double threshold =
            (sorted[sorted.size() / 10] + sorted[sorted.size() - 1 - sorted.size() / 10]) / 2;
        for (std::size_t i = 0; i < greys.size(); ++i)
            judge(i, threshold);
    } else {
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                double sum = 0;
                int count = 0;
                for (int b = std::max(0, y - reach); b <= std::min(d - 1, y + reach); ++b)
                    for (int a = std::max(0, x - reach); a <= std::min(d - 1, x + reach); ++a)
                        sum += greys[static_cast<std::size_t>(b * d + a)], ++count;
                judge(static_cast<std::size_t>(y * d + x), sum / count);
            }
    }
    return out;
}

GreyImage drawn(const std::vector<bool>& dark, int d, const std::vector<int>& rows) {
    GreyImage out;
    out.width = out.height = (d + 2 * kDrawnQuiet) * kDrawnModule;
    out.pixels.assign(pixelCount(out.width, out.height), 255);
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            const auto function = patternModuleDark(x, y, d, rows);
            const bool isDark = function ? *function : dark[static_cast<std::size_t>(y * d + x)];
            if (!isDark) continue;
            for (int py = 0; py < kDrawnModule; ++py) {
                std::uint8_t* row = out.row((y + kDrawnQuiet) * kDrawnModule + py);
                std::fill_n(row + (x + kDrawnQuiet) * kDrawnModule, kDrawnModule, 0);
            }
        }
    return out;
}

} // namespace

ScanResult readModuleByModule(const GreyImage& image, const FinderTrio& trio) {
    if (image.empty() || !(trio.module > 0)) return {};
    const double span =
        (length(trio.topRight - trio.topLeft) + length(trio.bottomLeft - trio.topLeft)) / 2 /
        trio.module;
    // Finder centres stand 14 (version 1) to 170 (version 40) modules apart.
    if (!(span >= 10 && span <= 180)) return {};
    const int estimate = static_cast<int>(std::lround((span + 7 - 17) / 4));
    const SymbolSampler sampler(image, trio);
    // The modules under `grid` judged against neighbourhoods of several reaches, and drawn as
    // they stand and mirrored; the code's corners in the image's pixels.
    const auto readThrough = [&](const Grid& grid, int version) -> std::optional<ScanResult> {
        const int d = dimensionOf(version);
        const std::vector<int> rows = alignmentRows(version);
        const std::vector<double> greys = sampler.greys(grid, d);
        for (const int reach : {3, 0, 6})
            for (const bool mirrored : {false, true}) {
                // Mirrored symbols are rare: the first judgement only.
                if (mirrored && reach != 3) continue;
                const JudgedModules modules = judged(greys, version, reach, mirrored);
                // A clean drawing needs no search of every third row.
                const ScanOptions clean{.binarization = Binarization::FixedThreshold,
                                        .tryHarder = false};
                ScanResult r = scanForQr(drawn(modules.dark, d, rows), clean);
                // Too many codewords spoilt for zxing-cpp to correct unaided: the least certain
                // taken for unknown, in the first judgement only (they read alike).
                if (!r.found && reach == 3 && !mirrored)
                    if (const auto corrected = correctedModules(modules))
                        r = scanForQr(drawn(*corrected, d, rows), clean);
                if (!r.found) continue;
                // From the drawing's pixels to the module plane, and on through the grid; a
                // mirrored symbol was drawn with its rows for columns.
                const auto toImage = [&](Corner c) {
                    const double x = c.x / kDrawnModule - kDrawnQuiet;
                    const double y = c.y / kDrawnModule - kDrawnQuiet;
                    return mirrored ? grid.map(y, x) : grid.map(x, y);
                };
                const auto mapped = [&](Corners& corners) {
                    for (Corner& c : corners)
                        c = toImage(c);
                };
                mapped(r.corners);
                for (ScannedCode& code : r.codes)
                    mapped(code.corners);
                return r;
            }
        return std::nullopt;
    };
    // The versions near the estimate, those whose timing patterns stand out best first; the
    // others are not looked at.
    constexpr std::size_t kVersionsTried = 2;
    struct Candidate {
        double timingContrast;
        int version;
        Grid grid;
    };
    std::vector<Candidate> candidates;
    for (int version = std::max(1, estimate - 2); version <= std::min(40, estimate + 2); ++version)
        if (auto grid = sampler.gridFor(version, false))
            candidates.push_back(
                {grid->timingContrast(image, dimensionOf(version)), version, std::move(*grid)});
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.timingContrast > b.timingContrast;
    });
    if (candidates.size() > kVersionsTried)
        candidates.erase(candidates.begin() + kVersionsTried, candidates.end());
    // Each grid as found, then with its columns and rows where its timing patterns show them.
    const auto readEither = [&](const Grid& grid, int version) -> std::optional<ScanResult> {
        if (auto r = readThrough(grid, version)) return r;
        if (const auto timed = grid.followingTimingPatterns(image, dimensionOf(version)))
            return readThrough(*timed, version);
        return std::nullopt;
    };
    for (const Candidate& candidate : candidates) {
        if (auto r = readEither(candidate.grid, candidate.version)) return *r;
        // A symbol of version 1 has no alignment pattern to go by.
        if (candidate.version == 1) continue;
        if (const auto affine = sampler.gridFor(candidate.version, true))
            if (auto r = readEither(*affine, candidate.version)) return *r;
    }
    return {};
}

} // namespace vornik
