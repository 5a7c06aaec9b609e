#include "located_retry.h"

#include "code_candidates.h"
#include "corner_arithmetic.h"
#include "grey_scaling.h"
#include "module_sampling.h"
#include "projective.h"
#include "symbol_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vornik {
namespace {

// Reaches of the local mean, as fractions of the symbol's side: from a few modules of a dense
// code (glare that covers part of the symbol) to half the symbol (shade across it).
constexpr double kReaches[] = {1.0 / 5, 1.0 / 10};
// Finder patterns redrawn for symbols of versions 1 to this: beyond it the modules of a located
// but unread symbol are too small for a repaired finder to help.
constexpr int kLargestRepairedVersion = 7;

double sideOf(const Corners& c) {
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i)
        sum += std::hypot(c[(i + 1) % 4].x - c[i].x, c[(i + 1) % 4].y - c[i].y);
    return sum / 4;
}

// Dark where a pixel lies below the mean of the square of side 2 * radius + 1 round it, by a
// margin that keeps flat areas light; black and white, so that zxing-cpp's fixed threshold keeps
// it as it is.
GreyImage binarizedAgainstMean(const GreyImage& image, int radius) {
    const int w = image.width, h = image.height;
    GreyImage out;
    out.width = w;
    out.height = h;
    out.pixels.resize(pixelCount(w, h));
    // The square is summed as a window that slides: column sums over its rows, kept as it moves
    // down, and their sum over its columns, kept as it moves across.
    std::vector<std::uint32_t> columns(toSize(w), 0);
    const auto addRow = [&](int y, int sign) {
        const std::uint8_t* row = image.row(y);
        for (int x = 0; x < w; ++x)
            columns[toSize(x)] += static_cast<std::uint32_t>(sign * row[x]);
    };
    for (int y = 0; y < std::min(h, radius); ++y)
        addRow(y, 1);
    for (int y = 0; y < h; ++y) {
        if (y + radius < h) addRow(y + radius, 1);
        if (y - radius - 1 >= 0) addRow(y - radius - 1, -1);
        const std::uint64_t rows = toSize(std::min(h, y + radius + 1) - std::max(0, y - radius));
        std::uint64_t sum = 0;
        for (int x = 0; x < std::min(w, radius); ++x)
            sum += columns[toSize(x)];
        const std::uint8_t* in = image.row(y);
        std::uint8_t* dst = out.row(y);
        for (int x = 0; x < w; ++x) {
            if (x + radius < w) sum += columns[toSize(x + radius)];
            if (x - radius - 1 >= 0) sum -= columns[toSize(x - radius - 1)];
            const std::uint64_t area =
                rows * toSize(std::min(w, x + radius + 1) - std::max(0, x - radius));
            // Dark by 2 % of the mean or more.
            dst[x] = in[x] * area * 50 < sum * 49 ? 0 : 255;
        }
    }
    return out;
}

// The three finder patterns of a symbol `modules` wide with these corners redrawn in `binary`:
// glare or a fold over one of them hides the symbol from zxing-cpp's detector, and they carry
// no data. A wrong guess of the size or the corners only makes the symbol fail its checks.
GreyImage withFindersRedrawn(const GreyImage& binary, const Corners& corners, int modules) {
    GreyImage out = binary;
    const Projective toImage = Projective::squareTo(corners);
    const Projective toSquare = toImage.adjoint();
    const double n = modules;
    // Each finder's 8 x 8 modules as (first row, first column, direction of rows and columns).
    const struct {
        double u, v;
        int du, dv;
    } finders[] = {{0, 0, 1, 1}, {n, 0, -1, 1}, {0, n, 1, -1}};
    for (const auto& f : finders) {
        double minX = out.width, maxX = 0, minY = out.height, maxY = 0;
        for (const double du : {0.0, 8.0})
            for (const double dv : {0.0, 8.0}) {
                const Corner c = toImage.map((f.u + f.du * du) / n, (f.v + f.dv * dv) / n);
                minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
                minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
            }
        // Corners in a line send some points to infinity, whose cast would be undefined.
        if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) &&
              std::isfinite(maxY)))
            continue;
        const int x0 = static_cast<int>(std::clamp(minX, 0.0, out.width - 1.0));
        const int x1 = static_cast<int>(std::clamp(maxX, 0.0, out.width - 1.0));
        const int y0 = static_cast<int>(std::clamp(minY, 0.0, out.height - 1.0));
        const int y1 = static_cast<int>(std::clamp(maxY, 0.0, out.height - 1.0));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Corner m = toSquare.map(x + 0.5, y + 0.5);
                const double column = (m.x * n - f.u) * f.du, row = (m.y * n - f.v) * f.dv;
                if (!(column >= 0 && column < 8 && row >= 0 && row < 8)) continue;
                out.row(y)[x] =
                    finderModuleDark(static_cast<int>(row), static_cast<int>(column)) ? 0 : 255;
            }
    }
    return out;
}

// Whether two trios have their patterns within a module of each other's.
bool sameTrio(const FinderTrio& a, const FinderTrio& b) {
    const double reach = std::max(a.module, b.module);
    const auto near = [reach](Corner p, Corner q) { return length(p - q) < reach; };
    return near(a.topLeft, b.topLeft) && near(a.topRight, b.topRight) &&
           near(a.bottomLeft, b.bottomLeft);
}

} // namespace

GreyImage cropAroundSymbol(const GreyImage& image, const Corners& corners, CropSize size,
                           Corner& offset, double& scale, Corners& inCrop) {
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Corner& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    const double side = sideOf(corners);
    // Corners far outside the image (or not numbers at all) are no symbol of it.
    if (!(side >= 8 && side <= 4.0 * (image.width + image.height))) return {};
    // A quiet zone of a quarter of the side: the corners of a located symbol are estimates.
    const double margin = side / 4;
    const int x0 = static_cast<int>(std::clamp(minX - margin, 0.0, double(image.width)));
    const int y0 = static_cast<int>(std::clamp(minY - margin, 0.0, double(image.height)));
    const int x1 = static_cast<int>(std::clamp(maxX + margin, 0.0, double(image.width)));
    const int y1 = static_cast<int>(std::clamp(maxY + margin, 0.0, double(image.height)));
    GreyImage crop = cropped(image, {x0, y0, x1 - x0, y1 - y0});
    if (crop.empty()) return crop;
    offset = {double(x0), double(y0)};
    scale = 1;
    for (double s = side; s > size.largestSide; s /= 2) {
        crop = halved(crop);
        scale *= 2;
    }
    if (side < size.smallestSide) {
        crop = enlarged(crop, 2);
        scale /= 2;
    }
    for (std::size_t i = 0; i < corners.size(); ++i)
        inCrop[i] = {(corners[i].x - offset.x) / scale, (corners[i].y - offset.y) / scale};
    return crop;
}

ScanResult retryLocated(const GreyImage& crop, const Corners& corners) {
    if (crop.empty()) return {};
    // The symbol fills about two thirds of the crop's shorter side.
    const double side = std::min(crop.width, crop.height) * 2.0 / 3;
    const ScanOptions fixed{.binarization = Binarization::FixedThreshold};
    GreyImage first;
    for (const double reach : kReaches) {
        const int radius = std::max(2, static_cast<int>(std::lround(side * reach / 2)));
        GreyImage binary = binarizedAgainstMean(crop, radius);
        if (ScanResult r = scanForQr(binary, fixed); r.found) return r;
        if (first.empty()) first = std::move(binary);
    }
    // A symbol located by two of its finder patterns has its corners in order but perhaps
    // starting at another one.
    for (std::size_t turn = 0; turn < corners.size(); ++turn) {
        Corners turned;
        for (std::size_t i = 0; i < corners.size(); ++i)
            turned[i] = corners[(i + turn) % corners.size()];
        for (int version = 1; version <= kLargestRepairedVersion; ++version)
            if (ScanResult r =
                    scanForQr(withFindersRedrawn(first, turned, dimensionOf(version)), fixed);
                r.found)
                return r;
    }
    return {};
}

ScanResult sampleLocated(const GreyImage& crop, const Corners& corners) {
    // A crop may show parts of other symbols beside the located one; the largest trios first.
    constexpr std::size_t kTriosTried = 2;
    // Each scale of the crop is searched and sampled in turn, down to modules of a pixel or two
    // for a version 1 symbol: the local threshold that finds finder patterns punches holes into
    // modules of a few dozen pixels, and stains and print texture inside a large module mislead
    // its sampling, where a smaller scale has averaged them out.
    GreyImage level = crop;
    for (double factor = 1;; factor *= 2, level = halved(level)) {
        const double side = std::min(level.width, level.height) * 2.0 / 3;
        if (side < 40) break;
        // As the picture stands, then against the local mean of the last look's wider reach:
        // glare and shade across a finder pattern defeat one threshold or the other. A trio that
        // the other threshold found too is sampled once.
        std::vector<FinderTrio> tried;
        for (const bool binarized : {false, true}) {
            const std::vector<FinderTrio> trios =
                binarized ? finderTrios(binarizedAgainstMean(
                                level,
                                std::max(2, static_cast<int>(std::lround(side * kReaches[0] / 2)))))
                          : finderTrios(level);
            for (std::size_t i = 0; i < std::min(trios.size(), kTriosTried); ++i) {
                if (std::any_of(tried.begin(), tried.end(),
                                [&](const FinderTrio& t) { return sameTrio(t, trios[i]); }))
                    continue;
                tried.push_back(trios[i]);
                if (ScanResult r = readModuleByModule(level, trios[i]); r.found) {
                    const auto scaled = [factor](Corners& points) {
                        for (Corner& c : points)
                            c = {c.x * factor, c.y * factor};
                    };
                    scaled(r.corners);
                    for (ScannedCode& code : r.codes)
                        scaled(code.corners);
                    return r;
                }
            }
        }
    }
    // No three finder patterns stand out (glare over one, a bar of print touching another): the
    // located corners, for symbols of the smaller versions, say where they are.
    for (const int version : {3, 8, 13}) {
        const double d = dimensionOf(version), k = 3.5 / d;
        const auto centreAt = [&](std::size_t corner) {
            const Corner c = corners[corner];
            return c + k * (corners[(corner + 1) % 4] - c) + k * (corners[(corner + 3) % 4] - c);
        };
        const double module = length(corners[1] - corners[0]) / d;
        if (ScanResult r =
                readModuleByModule(crop, {centreAt(0), centreAt(1), centreAt(3), module});
            r.found)
            return r;
    }
    return {};
}

} // namespace vornik
