#include "code_candidates.h"

#include <algorithm>
#include <cstdint>

namespace vornik {
namespace {

constexpr int kTile = 16;
// The smallest light-dark range over a tile that a printed code gives, even photographed at low
// contrast; sensor noise, averaged by the scaling, stays well below it.
constexpr int kMinRange = 40;
// Alternations per row (and per column) of a tile, on average, above which it is "busy". Every
// other row and column is looked at: a code's modules span several of either.
constexpr int kMinCrossingsPerLine = 2;
constexpr int kLineStep = 2;
constexpr int kMarginTiles = 2;

struct TileStats {
    int crossingsAcross = 0; // along rows
    int crossingsDown = 0;   // along columns
    int range = 0;
};

// Counts how often the signal crosses from clearly dark to clearly light or back, with a dead
// band around the middle so that noise near the threshold does not count.
int crossings(const std::uint8_t* p, int count, int step, int low, int high) {
    int state = 0;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const int v = p[i * step];
        const int now = v <= low ? -1 : v >= high ? 1 : state;
        if (now != state && state != 0) ++n;
        state = now;
    }
    return n;
}

TileStats statsOf(const GreyImage& image, int tx, int ty) {
    const int x0 = tx * kTile, y0 = ty * kTile;
    const int w = std::min(kTile, image.width - x0), h = std::min(kTile, image.height - y0);
    int lo = 255, hi = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image.row(y0 + y) + x0;
        for (int x = 0; x < w; ++x) {
            lo = std::min<int>(lo, row[x]);
            hi = std::max<int>(hi, row[x]);
        }
    }
    TileStats s;
    s.range = hi - lo;
    if (s.range < kMinRange) return s;
    const int mid = (lo + hi) / 2, band = s.range / 6;
    for (int y = 0; y < h; y += kLineStep)
        s.crossingsAcross += crossings(image.row(y0 + y) + x0, w, 1, mid - band, mid + band);
    for (int x = 0; x < w; x += kLineStep)
        s.crossingsDown +=
            crossings(image.row(y0) + x0 + x, h, image.width, mid - band, mid + band);
    return s;
}

} // namespace

std::vector<Region> codeCandidates(const GreyImage& image) {
    std::vector<Region> regions;
    if (image.empty()) return regions;
    const int tilesX = (image.width + kTile - 1) / kTile;
    const int tilesY = (image.height + kTile - 1) / kTile;

    std::vector<std::uint8_t> busy(pixelCount(tilesX, tilesY), 0);
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const TileStats s = statsOf(image, tx, ty);
            constexpr int kMinCrossings = kMinCrossingsPerLine * kTile / kLineStep;
            busy[toSize(ty * tilesX + tx)] = s.range >= kMinRange &&
                                             s.crossingsAcross >= kMinCrossings &&
                                             s.crossingsDown >= kMinCrossings;
        }

    // Clusters of busy tiles (8-connected), each turned into its bounding box; a lone busy tile
    // is texture, a code covers several.
    std::vector<int> stack;
    for (int start = 0; start < tilesX * tilesY; ++start) {
        if (busy[toSize(start)] != 1) continue;
        int minX = tilesX, minY = tilesY, maxX = -1, maxY = -1, tiles = 0;
        stack.assign(1, start);
        busy[toSize(start)] = 2;
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            const int tx = t % tilesX, ty = t / tilesX;
            ++tiles;
            minX = std::min(minX, tx), maxX = std::max(maxX, tx);
            minY = std::min(minY, ty), maxY = std::max(maxY, ty);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = tx + dx, ny = ty + dy;
                    if (nx < 0 || ny < 0 || nx >= tilesX || ny >= tilesY) continue;
                    auto& b = busy[toSize(ny * tilesX + nx)];
                    if (b == 1) {
                        b = 2;
                        stack.push_back(ny * tilesX + nx);
                    }
                }
        }
        if (tiles < 2) continue;
        minX = std::max(0, minX - kMarginTiles), minY = std::max(0, minY - kMarginTiles);
        maxX = std::min(tilesX - 1, maxX + kMarginTiles),
        maxY = std::min(tilesY - 1, maxY + kMarginTiles);
        Region r{minX * kTile, minY * kTile, (maxX - minX + 1) * kTile, (maxY - minY + 1) * kTile};
        r.width = std::min(r.width, image.width - r.x);
        r.height = std::min(r.height, image.height - r.y);
        regions.push_back(r);
    }
    return regions;
}

GreyImage cropped(const GreyImage& image, const Region& region) {
    GreyImage out;
    const int x0 = std::clamp(region.x, 0, image.width), y0 = std::clamp(region.y, 0, image.height);
    const int x1 = std::clamp(region.x + region.width, 0, image.width);
    const int y1 = std::clamp(region.y + region.height, 0, image.height);
    if (x1 <= x0 || y1 <= y0) return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.pixels.resize(pixelCount(out.width, out.height));
    for (int y = 0; y < out.height; ++y)
        std::copy_n(image.row(y0 + y) + x0, out.width, out.row(y));
    return out;
}

Region scaledUp(const Region& region, int factor) {
    return {region.x * factor, region.y * factor, region.width * factor, region.height * factor};
}

} // namespace vornik
