#include "finder_patterns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vornik {
namespace {

// A pixel is dark against the mean of the 5x5 blocks around its own block, as zxing's hybrid
// binarizer judges it, so that a card in shade and one in sun binarize alike.
class Thresholds {
  public:
    explicit Thresholds(const GreyImage& image)
        : _block(std::max(8, std::min(image.width, image.height) / 64)),
          _cols((image.width + _block - 1) / _block), _rows((image.height + _block - 1) / _block) {
        std::vector<int> means(pixelCount(_cols, _rows));
        for (int by = 0; by < _rows; ++by)
            for (int bx = 0; bx < _cols; ++bx) {
                const int x0 = bx * _block, x1 = std::min(x0 + _block, image.width);
                const int y0 = by * _block, y1 = std::min(y0 + _block, image.height);
                long sum = 0;
                for (int y = y0; y < y1; ++y)
                    for (const std::uint8_t* p = image.row(y) + x0; p != image.row(y) + x1; ++p)
                        sum += *p;
                means[toSize(by * _cols + bx)] = static_cast<int>(sum / ((x1 - x0) * (y1 - y0)));
            }
        _values.resize(means.size());
        for (int by = 0; by < _rows; ++by)
            for (int bx = 0; bx < _cols; ++bx) {
                int sum = 0, count = 0;
                for (int y = std::max(0, by - 2); y <= std::min(_rows - 1, by + 2); ++y)
                    for (int x = std::max(0, bx - 2); x <= std::min(_cols - 1, bx + 2); ++x)
                        sum += means[toSize(y * _cols + x)], ++count;
                _values[toSize(by * _cols + bx)] = static_cast<std::uint8_t>(sum / count);
            }
    }

    bool dark(const GreyImage& image, int x, int y) const {
        return image.row(y)[x] < _values[toSize((y / _block) * _cols + x / _block)];
    }

  private:
    int _block, _cols, _rows;
    std::vector<std::uint8_t> _values;
};

// Dark, light, dark (three modules), light, dark: the run lengths across a finder pattern.
bool finderRatios(const std::array<int, 5>& runs) {
    int total = 0;
    for (int r : runs) {
        if (r <= 0) return false;
        total += r;
    }
    if (total < 7) return false;
    const double module = total / 7.0, slack = module * 0.6;
    return std::abs(runs[0] - module) < slack && std::abs(runs[1] - module) < slack &&
           std::abs(runs[2] - 3 * module) < 3 * slack && std::abs(runs[3] - module) < slack &&
           std::abs(runs[4] - module) < slack;
}

// Printed modules differ in grey by far more than sensor noise, which the local threshold turns
// into specks that now and then fall into the ratios above.
constexpr int kMinContrast = 32;

// `runs` laid along a line from `first`, `step` bytes apart: the light runs' mean grey must stand
// clearly above the dark runs'.
bool contrasted(const std::uint8_t* first, std::ptrdiff_t step, const std::array<int, 5>& runs) {
    long sums[2] = {0, 0};
    int counts[2] = {0, 0};
    const std::uint8_t* p = first;
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < runs[toSize(r)]; ++i, p += step)
            sums[r % 2] += *p, ++counts[r % 2];
    return sums[1] * counts[0] - sums[0] * counts[1] >= long(kMinContrast) * counts[0] * counts[1];
}

struct Axis {
    double centre = 0;
    int total = 0;
};

// Runs across a finder pattern through (x, y), inside its centre, along one axis: centre
// position along that axis and the pattern's width, or a total of 0 when it is not one.
Axis crossCheck(const GreyImage& image, const Thresholds& t, int x, int y, bool vertical,
                int limit) {
    const int length = vertical ? image.height : image.width;
    const int at = vertical ? y : x;
    const auto darkAt = [&](int i) { return vertical ? t.dark(image, x, i) : t.dark(image, i, y); };
    // Walks from `at` in `step`, counting the centre, the light ring and the dark ring.
    const auto walk = [&](int step, std::array<int, 3>& counts) {
        int i = at;
        for (int phase = 0; phase < 3; ++phase) {
            const bool wantDark = phase != 1;
            while (i >= 0 && i < length && darkAt(i) == wantDark &&
                   counts[toSize(phase)] <= limit) {
                ++counts[toSize(phase)];
                i += step;
            }
            if (counts[toSize(phase)] == 0 || counts[toSize(phase)] > limit) return false;
        }
        return true;
    };
    std::array<int, 3> back{}, forward{};
    if (!walk(-1, back) || !walk(1, forward)) return {};
    const std::array<int, 5> runs{back[2], back[1], back[0] + forward[0] - 1, forward[1],
                                  forward[2]};
    if (!finderRatios(runs)) return {};
    const int first = at - back[0] - back[1] - back[2] + 1;
    const std::uint8_t* start = vertical ? image.row(first) + x : image.row(y) + first;
    if (!contrasted(start, vertical ? image.width : 1, runs)) return {};
    const int total = runs[0] + runs[1] + runs[2] + runs[3] + runs[4];
    return {at - back[0] + 1 + runs[2] / 2.0, total};
}

struct Pattern {
    double x = 0, y = 0, module = 0;
    int hits = 1;
};

constexpr std::size_t kMaxPatterns = 400;

void addPattern(std::vector<Pattern>& patterns, double x, double y, double module) {
    for (Pattern& p : patterns) {
        const double reach = 1.5 * std::max(p.module, module);
        if (std::abs(p.x - x) < reach && std::abs(p.y - y) < reach &&
            std::max(p.module, module) < 1.4 * std::min(p.module, module)) {
            const double n = p.hits;
            p.x = (p.x * n + x) / (n + 1), p.y = (p.y * n + y) / (n + 1);
            p.module = (p.module * n + module) / (n + 1);
            ++p.hits;
            return;
        }
    }
    if (patterns.size() < kMaxPatterns) patterns.push_back({x, y, module});
}

std::vector<Pattern> findPatterns(const GreyImage& image) {
    const Thresholds t(image);
    std::vector<Pattern> patterns;
    const int limit = std::max(image.width, image.height) / 4;
    // Every second row: a finder pattern's centre is three modules tall, so a pattern with modules
    // of two pixels or more is still crossed at least twice.
    for (int y = 0; y < image.height; y += 2) {
        std::array<int, 5> runs{};
        int phase = 0; // index of the run being counted; even runs are dark
        for (int x = 0; x <= image.width; ++x) {
            const bool dark = x < image.width && t.dark(image, x, y);
            if (dark == (phase % 2 == 0)) {
                ++runs[toSize(phase)];
                continue;
            }
            const int total = runs[0] + runs[1] + runs[2] + runs[3] + runs[4];
            if (phase == 4 && finderRatios(runs) && contrasted(image.row(y) + x - total, 1, runs)) {
                const int centreX = x - runs[4] - runs[3] - (runs[2] + 1) / 2;
                const Axis down = crossCheck(image, t, centreX, y, true, limit);
                if (down.total > 0 && std::abs(down.total - total) < total / 2) {
                    const int cy = static_cast<int>(down.centre);
                    const Axis across = crossCheck(image, t, centreX, cy, false, limit);
                    if (across.total > 0)
                        addPattern(patterns, across.centre, down.centre,
                                   (across.total + down.total) / 14.0);
                }
            }
            if (runs[0] == 0 && !dark) continue; // light before the first dark run
            if (phase < 4) {
                ++phase;
            } else {
                // Slide by two runs: the last dark run may start the next pattern.
                runs = {runs[2], runs[3], runs[4], 0, 0};
                phase = 3;
            }
            runs[toSize(phase)] = 1;
        }
    }
    std::erase_if(patterns, [](const Pattern& p) { return p.hits < 2; });
    std::sort(patterns.begin(), patterns.end(),
              [](const Pattern& a, const Pattern& b) { return a.hits > b.hits; });
    if (patterns.size() > 30) patterns.resize(30);
    return patterns;
}

double distance(const Pattern& a, const Pattern& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Corners of the symbol whose top-left pattern is `tl`, when the three stand as a QR code's do.
std::optional<Corners> symbolOf(const Pattern& tl, const Pattern& p, const Pattern& q) {
    const double ax = p.x - tl.x, ay = p.y - tl.y, bx = q.x - tl.x, by = q.y - tl.y;
    const double a = std::hypot(ax, ay), b = std::hypot(bx, by);
    if (std::max(a, b) > 1.4 * std::min(a, b)) return std::nullopt;
    if (std::abs(ax * bx + ay * by) > 0.3 * a * b) return std::nullopt; // not square to each other
    const double smallest = std::min({tl.module, p.module, q.module});
    const double largest = std::max({tl.module, p.module, q.module});
    if (largest > 1.6 * smallest) return std::nullopt;
    // Finder centres sit 3.5 modules in from the corners; versions 1 to 40 put them 14 to 170
    // modules apart.
    const double module = (tl.module + p.module + q.module) / 3;
    const double span = (a + b) / 2 / module;
    if (span < 12 || span > 175) return std::nullopt;

    const bool clockwise = ax * by - ay * bx > 0; // with y down, top-right comes first
    const Pattern& tr = clockwise ? p : q;
    const Pattern& bl = clockwise ? q : p;
    const double rx = (tr.x - tl.x) / span, ry = (tr.y - tl.y) / span; // one module to the right
    const double dx = (bl.x - tl.x) / span, dy = (bl.y - tl.y) / span; // one module down
    const double side = span + 7;
    const Corner origin{tl.x - 3.5 * (rx + dx), tl.y - 3.5 * (ry + dy)};
    return Corners{origin, Corner{origin.x + side * rx, origin.y + side * ry},
                   Corner{origin.x + side * (rx + dx), origin.y + side * (ry + dy)},
                   Corner{origin.x + side * dx, origin.y + side * dy}};
}

} // namespace

std::optional<Corners> locateQrSymbol(const GreyImage& image) {
    if (image.width < 21 || image.height < 21) return std::nullopt;
    const std::vector<Pattern> patterns = findPatterns(image);
    std::optional<Corners> best;
    double bestSide = 0;
    for (std::size_t i = 0; i < patterns.size(); ++i)
        for (std::size_t j = i + 1; j < patterns.size(); ++j)
            for (std::size_t k = j + 1; k < patterns.size(); ++k) {
                const Pattern* trio[3] = {&patterns[i], &patterns[j], &patterns[k]};
                // The corner pattern faces the longest side.
                const double sides[3] = {distance(*trio[1], *trio[2]), distance(*trio[0], *trio[2]),
                                         distance(*trio[0], *trio[1])};
                const int corner = static_cast<int>(std::max_element(sides, sides + 3) - sides);
                const auto found =
                    symbolOf(*trio[corner], *trio[(corner + 1) % 3], *trio[(corner + 2) % 3]);
                if (found && sides[corner] > bestSide) {
                    best = found;
                    bestSide = sides[corner];
                }
            }
    return best;
}

} // namespace vornik
