#include "finder_patterns.h"

#include "corner_arithmetic.h"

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

    // The threshold of every pixel of row `y`, for a scan along it without a division by the
    // block side at each pixel.
    void rowThresholds(int y, int width, std::vector<std::uint8_t>& out) const {
        out.resize(toSize(width));
        const std::uint8_t* blocks = _values.data() + toSize((y / _block) * _cols);
        for (int x = 0; x < width; ++x)
            out[toSize(x)] = blocks[x / _block];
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

std::vector<Pattern> findPatterns(const GreyImage& image, const Thresholds& t) {
    std::vector<Pattern> patterns;
    const int limit = std::max(image.width, image.height) / 4;
    // Every second row: a finder pattern's centre is three modules tall, so a pattern with modules
    // of two pixels or more is still crossed at least twice.
    std::vector<std::uint8_t> thresholds;
    for (int y = 0; y < image.height; y += 2) {
        t.rowThresholds(y, image.width, thresholds);
        const std::uint8_t* row = image.row(y);
        std::array<int, 5> runs{};
        int phase = 0; // index of the run being counted; even runs are dark
        for (int x = 0; x <= image.width; ++x) {
            const bool dark = x < image.width && row[x] < thresholds[toSize(x)];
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

// A quarter turn clockwise on the screen (y grows downwards): from a symbol's right to its down.
Corner turned(Corner a) {
    return {-a.y, a.x};
}

Corner centreOf(const Pattern& p) {
    return {p.x, p.y};
}

bool inside(const GreyImage& image, Corner at) {
    return at.x >= 0 && at.y >= 0 && at.x < image.width && at.y < image.height;
}

std::uint8_t greyAt(const GreyImage& image, Corner at) {
    return image.row(static_cast<int>(at.y))[static_cast<int>(at.x)];
}

// The pattern's width in pixels along `direction` (a unit vector), through its centre, or 0 when
// the runs that way are not a finder pattern's 1:1:3:1:1.
double widthAlong(const GreyImage& image, const Thresholds& t, Corner centre, Corner direction,
                  int limit) {
    const auto darkAt = [&](int i, bool& within) {
        const Corner at = centre + static_cast<double>(i) * direction;
        within = inside(image, at);
        return within && t.dark(image, static_cast<int>(at.x), static_cast<int>(at.y));
    };
    // From the centre outwards: the centre, the light ring and the dark ring.
    const auto walk = [&](int step, std::array<int, 3>& counts) {
        int i = 0;
        for (std::size_t phase = 0; phase < 3; ++phase) {
            const bool wantDark = phase != 1;
            bool within = true;
            while (counts[phase] <= limit && darkAt(i, within) == wantDark && within) {
                ++counts[phase];
                i += step;
            }
            if (counts[phase] == 0 || counts[phase] > limit) return false;
        }
        return true;
    };
    std::array<int, 3> back{}, forward{};
    if (!walk(-1, back) || !walk(1, forward)) return 0;
    const std::array<int, 5> runs{back[2], back[1], back[0] + forward[0] - 1, forward[1],
                                  forward[2]};
    if (!finderRatios(runs)) return 0;
    return runs[0] + runs[1] + runs[2] + runs[3] + runs[4];
}

// The module size of a pattern seen as a square whose sides face `axis` (a unit vector) and
// its quarter turn: seven modules across each side, seven times the square root of two from
// corner to corner. Nothing when it is not such a square: concentric circles, say, are as wide
// every way.
std::optional<double> moduleOnAxis(const GreyImage& image, const Thresholds& t, Corner centre,
                                   Corner axis, int limit) {
    const double half = std::sqrt(0.5);
    const Corner across = turned(axis);
    const double side1 = widthAlong(image, t, centre, axis, limit);
    const double side2 = widthAlong(image, t, centre, across, limit);
    const double corner1 = widthAlong(image, t, centre, half * (axis + across), limit);
    const double corner2 = widthAlong(image, t, centre, half * (axis - across), limit);
    if (side1 == 0 || side2 == 0 || corner1 == 0 || corner2 == 0) return std::nullopt;
    if (std::max(side1, side2) > 1.3 * std::min(side1, side2) ||
        std::max(corner1, corner2) > 1.3 * std::min(corner1, corner2))
        return std::nullopt;
    const double sides = (side1 + side2) / 2, ratio = (corner1 + corner2) / 2 / sides;
    if (ratio < 1.15 || ratio > 1.8) return std::nullopt;
    return sides / 7;
}

// A candidate symbol: where the top-left pattern's centre would be (module 3.5, 3.5), one
// module to the right and one down, and its side in modules.
struct Symbol {
    Corner topLeft, right, down;
    double side = 0;

    Corner at(double mx, double my) const {
        return topLeft + (mx - 3.5) * right + (my - 3.5) * down;
    }
    Corners corners() const { return {at(0, 0), at(side, 0), at(side, side), at(0, side)}; }
};

enum class Finder { TopLeft, TopRight, BottomLeft };

// The centre of a finder pattern, in modules.
Corner finderCentre(const Symbol& s, Finder f) {
    return {f == Finder::TopRight ? s.side - 3.5 : 3.5,
            f == Finder::BottomLeft ? s.side - 3.5 : 3.5};
}

// The pattern's dark core and light ring must differ as print does, and the two modules beyond
// its outer sides must be light as a quiet zone is, by that pattern's own light and dark: a
// square in squares set in busy texture or noise is no finder pattern. Printed codes keep at
// least those two modules clear (the standard asks for four). The band looked at ends short of
// the neighbouring pattern's side, where the symbol's own modules begin.
bool quietAround(const GreyImage& image, const Symbol& s, Finder f) {
    const Corner c = finderCentre(s, f);
    const double sx = f == Finder::TopRight ? 1 : -1, sy = f == Finder::BottomLeft ? 1 : -1;
    long dark = 0, light = 0;
    int darkCount = 0, lightCount = 0;
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) {
            const Corner at = s.at(c.x + i, c.y + j);
            if (!inside(image, at)) return false;
            const bool core = std::abs(i) <= 1 && std::abs(j) <= 1;
            if (!core && std::abs(i) != 2 && std::abs(j) != 2) continue;
            (core ? dark : light) += greyAt(image, at);
            ++(core ? darkCount : lightCount);
        }
    const double darkLevel = static_cast<double>(dark) / darkCount;
    const double lightLevel = static_cast<double>(light) / lightCount;
    if (lightLevel - darkLevel < kMinContrast) return false;
    const double threshold = (darkLevel + lightLevel) / 2;
    int samples = 0, lit = 0;
    for (int v = -3; v <= 5; ++v)
        for (int u = -3; u <= 5; ++u) {
            if (std::max(u, v) < 4) continue;
            const Corner at = s.at(c.x + sx * u, c.y + sy * v);
            if (!inside(image, at)) return false;
            ++samples;
            lit += greyAt(image, at) > threshold;
        }
    return lit * 10 >= samples * 9;
}

// The symbol whose top-left pattern is `tl`, when the three stand as a QR code's do.
std::optional<Symbol> symbolOf(const Pattern& tl, const Pattern& p, const Pattern& q) {
    const double ax = p.x - tl.x, ay = p.y - tl.y, bx = q.x - tl.x, by = q.y - tl.y;
    const double a = std::hypot(ax, ay), b = std::hypot(bx, by);
    if (std::max(a, b) > 1.4 * std::min(a, b)) return std::nullopt;
    if (std::abs(ax * bx + ay * by) > 0.3 * a * b) return std::nullopt; // not square to each other
    const double smallest = std::min({tl.module, p.module, q.module});
    const double largest = std::max({tl.module, p.module, q.module});
    if (largest > 1.6 * smallest) return std::nullopt;
    // Finder centres sit 3.5 modules in from the corners; versions 1 to 40 put them 14 to 170
    // modules apart. The patterns were measured along rows and columns, across a turned square:
    // wider than its side by up to the square root of two, at 45 degrees.
    const double turn = std::max(std::abs(ax), std::abs(ay)) / a;
    const double module = (tl.module + p.module + q.module) / 3 * turn;
    const double span = (a + b) / 2 / module;
    if (span < 12 || span > 175) return std::nullopt;

    const bool clockwise = ax * by - ay * bx > 0; // with y down, top-right comes first
    const Pattern& tr = clockwise ? p : q;
    const Pattern& bl = clockwise ? q : p;
    return Symbol{centreOf(tl), (1 / span) * (centreOf(tr) - centreOf(tl)),
                  (1 / span) * (centreOf(bl) - centreOf(tl)), span + 7};
}

// A symbol of which two finder patterns were found, the third hidden (a thumb, glare, a torn
// corner). Two patterns say much less than three: texture, print and windows show squares in
// squares now and then, and a frame without a card that is held costs its photographs their
// names. So besides the patterns' shape, the symbol's own structure must be there: the quiet
// zone outside each pattern, and the timing pattern, alternate modules of one module each, that
// runs from a pattern along the symbol's edge.

// Whether `modules` modules from `from` (in modules) along `step` (one module, in modules)
// alternate dark and light, one module each: a timing pattern. Four samples a module, read
// against their own mean, so that blur and uneven light only shrink the contrast. The symbol's
// module is estimated from its patterns and perspective stretches it, so the runs are asked to
// be even among themselves and about as many as the modules, not to fall on the estimate.
bool timingAlong(const GreyImage& image, const Symbol& s, Corner from, Corner step, int modules) {
    constexpr int kPerModule = 4;
    std::vector<int> values;
    values.reserve(toSize(modules * kPerModule));
    long sum = 0;
    for (int i = 0; i < modules * kPerModule; ++i) {
        const double along = (i + 0.5) / kPerModule;
        const Corner at = s.at(from.x + along * step.x, from.y + along * step.y);
        if (!inside(image, at)) return false;
        values.push_back(greyAt(image, at));
        sum += values.back();
    }
    const double mean = static_cast<double>(sum) / static_cast<double>(values.size());
    long sums[2] = {0, 0};
    int counts[2] = {0, 0};
    for (int v : values) {
        sums[v < mean] += v;
        ++counts[v < mean];
    }
    if (counts[0] == 0 || counts[1] == 0) return false;
    const double contrast =
        static_cast<double>(sums[0]) / counts[0] - static_cast<double>(sums[1]) / counts[1];
    // A sample near the mean keeps the side of the one before: noise there would split runs.
    const double band = contrast / 6;
    std::vector<int> runs;
    bool dark = values.front() < mean;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool was = dark;
        if (values[i] < mean - band) dark = true;
        if (values[i] > mean + band) dark = false;
        if (i > 0 && dark == was)
            ++runs.back();
        else
            runs.push_back(1);
    }
    const int count = static_cast<int>(runs.size());
    // The first and last runs may be cut short by the ends of the line.
    if (contrast < kMinContrast / 2 || count < 5 ||
        std::abs(count - modules) > std::max(2, modules / 4))
        return false;
    std::vector<int> inner(runs.begin() + 1, runs.end() - 1);
    std::nth_element(inner.begin(), inner.begin() + static_cast<std::ptrdiff_t>(inner.size() / 2),
                     inner.end());
    const double typical = inner[inner.size() / 2];
    if (typical < 0.6 * kPerModule || typical > 1.5 * kPerModule) return false;
    // A long line may cross a scratch or a speck; a short one must be whole.
    const auto uneven = std::count_if(runs.begin() + 1, runs.end() - 1, [&](int run) {
        return run < 0.5 * typical || run > 1.7 * typical;
    });
    return uneven <= count / 10;
}

// The timing pattern from a present finder pattern towards a neighbouring finder corner: row 6
// joins the top-left and top-right patterns, column 6 the top-left and bottom-left ones.
// `modules` from the present end, at most as many as the symbol has between its patterns.
bool timingFrom(const GreyImage& image, const Symbol& s, Finder present, Finder towards,
                int modules) {
    const double last = s.side - 8; // where the timing pattern meets the far pattern's separator
    const bool row = present == Finder::TopRight || towards == Finder::TopRight;
    if (present == Finder::TopLeft)
        return timingAlong(image, s, row ? Corner{8, 6.5} : Corner{6.5, 8},
                           row ? Corner{1, 0} : Corner{0, 1}, modules);
    return timingAlong(image, s, row ? Corner{last, 6.5} : Corner{6.5, last},
                       row ? Corner{-1, 0} : Corner{0, -1}, modules);
}

// The symbols two patterns may belong to, each with the patterns' corners, for `module` the
// patterns' module size and `diagonal` whether they would stand at opposite corners.
struct Hypothesis {
    Symbol symbol;
    Finder first, second;
};

std::vector<Hypothesis> symbolsOfPair(Corner p, Corner q, double module, bool diagonal) {
    const double distance = length(q - p);
    const double span = diagonal ? distance / (module * std::sqrt(2.0)) : distance / module;
    std::vector<Hypothesis> out;
    // Finder centres stand 14 to 170 modules apart (versions 1 to 40) along a side.
    if (span < 13 || span > 172) return out;
    const double side = span + 7;
    if (!diagonal) {
        // p top-left and q top-right, the symbol below them; or q top-left and p top-right,
        // the symbol on the other side.
        for (const auto& [tl, tr] : {std::pair{p, q}, std::pair{q, p}}) {
            const Corner right = (1 / span) * (tr - tl);
            out.push_back({{tl, right, turned(right), side}, Finder::TopLeft, Finder::TopRight});
        }
        return out;
    }
    // p top-right and q bottom-left, or the other way round; the missing top-left corner lies on
    // either side of the diagonal, and with it the symbol's orientation.
    for (const auto& [tr, bl] : {std::pair{p, q}, std::pair{q, p}}) {
        // top-right - bottom-left = span * (right - down), with down a quarter turn of right.
        const Corner e = (1 / span) * (tr - bl);
        const Corner right{(e.x - e.y) / 2, (e.x + e.y) / 2};
        out.push_back({{tr - span * right, right, turned(right), side},
                       Finder::TopRight,
                       Finder::BottomLeft});
    }
    return out;
}

bool evidenced(const GreyImage& image, const Hypothesis& h) {
    const Symbol& s = h.symbol;
    if (!quietAround(image, s, h.first) || !quietAround(image, s, h.second)) return false;
    const int between = static_cast<int>(std::lround(s.side)) - 16;
    if (h.first == Finder::TopLeft)
        return timingFrom(image, s, Finder::TopLeft, Finder::TopRight, between);
    // Opposite corners: the timing patterns run from each towards the hidden top-left one;
    // the half next to each present pattern is looked at, the other may be under the glare.
    const int half = std::max(5, (between + 1) / 2);
    return timingFrom(image, s, Finder::TopRight, Finder::TopLeft, half) &&
           timingFrom(image, s, Finder::BottomLeft, Finder::TopLeft, half);
}

std::optional<Corners> symbolOfPair(const GreyImage& image, const Thresholds& t, const Pattern& a,
                                    const Pattern& b, int limit) {
    if (std::max(a.module, b.module) > 1.6 * std::min(a.module, b.module)) return std::nullopt;
    const Corner p = centreOf(a), q = centreOf(b);
    const double distance = length(q - p);
    if (distance < 10 * std::min(a.module, b.module)) return std::nullopt;
    const Corner along = (1 / distance) * (q - p);
    for (const bool diagonal : {false, true}) {
        const double half = std::sqrt(0.5);
        const Corner axis = diagonal ? half * (along + turned(along)) : along;
        const auto mp = moduleOnAxis(image, t, p, axis, limit);
        const auto mq = moduleOnAxis(image, t, q, axis, limit);
        if (!mp || !mq || std::max(*mp, *mq) > 1.3 * std::min(*mp, *mq)) continue;
        for (const Hypothesis& h : symbolsOfPair(p, q, (*mp + *mq) / 2, diagonal)) {
            if (evidenced(image, h)) return h.symbol.corners();
        }
    }
    return std::nullopt;
}

double sideOf(const Corners& c) {
    return std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
}

// Every trio of `patterns` that stands as a QR code's finder patterns, largest first.
std::vector<Symbol> symbolsOfTrios(const GreyImage& image, const std::vector<Pattern>& patterns) {
    std::vector<std::pair<double, Symbol>> found;
    for (std::size_t i = 0; i < patterns.size(); ++i)
        for (std::size_t j = i + 1; j < patterns.size(); ++j)
            for (std::size_t k = j + 1; k < patterns.size(); ++k) {
                const Pattern* trio[3] = {&patterns[i], &patterns[j], &patterns[k]};
                // The corner pattern faces the longest side.
                const double sides[3] = {distance(*trio[1], *trio[2]), distance(*trio[0], *trio[2]),
                                         distance(*trio[0], *trio[1])};
                const int corner = static_cast<int>(std::max_element(sides, sides + 3) - sides);
                const auto symbol =
                    symbolOf(*trio[corner], *trio[(corner + 1) % 3], *trio[(corner + 2) % 3]);
                // Three specks in an L turn up in noise and fine texture; a symbol's patterns stand
                // in its quiet zone, though a neighbour or a decoration may crowd one of them.
                if (symbol && quietAround(image, *symbol, Finder::TopLeft) +
                                      quietAround(image, *symbol, Finder::TopRight) +
                                      quietAround(image, *symbol, Finder::BottomLeft) >=
                                  2)
                    found.emplace_back(sides[corner], *symbol);
            }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Symbol> symbols;
    for (const auto& [side, symbol] : found)
        symbols.push_back(symbol);
    return symbols;
}

} // namespace

std::vector<FinderTrio> finderTrios(const GreyImage& image) {
    std::vector<FinderTrio> trios;
    if (image.width < 21 || image.height < 21) return trios;
    const Thresholds t(image);
    for (const Symbol& s : symbolsOfTrios(image, findPatterns(image, t)))
        trios.push_back(
            {s.topLeft, s.at(s.side - 3.5, 3.5), s.at(3.5, s.side - 3.5), length(s.right)});
    return trios;
}

std::optional<Corners> locateQrSymbol(const GreyImage& image) {
    if (image.width < 21 || image.height < 21) return std::nullopt;
    const Thresholds t(image);
    const std::vector<Pattern> patterns = findPatterns(image, t);
    if (const std::vector<Symbol> symbols = symbolsOfTrios(image, patterns); !symbols.empty())
        return symbols.front().corners();
    std::optional<Corners> best;
    if (patterns.size() < 2) return best;
    double bestSide = 0;

    const int limit = std::max(image.width, image.height) / 4;
    for (std::size_t i = 0; i < patterns.size(); ++i)
        for (std::size_t j = i + 1; j < patterns.size(); ++j) {
            const auto found = symbolOfPair(image, t, patterns[i], patterns[j], limit);
            if (found && sideOf(*found) > bestSide) {
                best = found;
                bestSide = sideOf(*found);
            }
        }
    return best;
}

} // namespace vornik
