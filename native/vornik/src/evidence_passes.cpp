#include "evidence_passes.h"

#include "code_candidates.h"
#include "zbar_reader.h"

#include <cstdint>

namespace vornik {
namespace {

// zbar scans about 10 MP/s here; a level up to this size is cheaper to look at whole than to
// judge region by region.
constexpr std::int64_t kWholePixels = 1'000'000;

std::int64_t pixelsOf(const GreyImage& image) {
    return static_cast<std::int64_t>(image.width) * image.height;
}

// zxing-cpp's global threshold reads codes whose modules are large and textured (the local one
// punches holes into them), its inverted pass reads light modules on a dark ground, and zbar
// samples dense and damaged codes differently.
ScanResult lookAt(const GreyImage& image) {
    if (ScanResult r = scanForQr(image, {.binarization = Binarization::GlobalHistogram}); r.found)
        return r;
    if (ScanResult r = scanForQr(image, {.inverted = true}); r.found) return r;
    return scanWithZbar(image);
}

// `r` was scanned at `level` pixels offset by `region`: its corners in pixels of the largest
// level, which is `scale` times larger.
ScanResult inLargestLevel(ScanResult r, double scale, const Region& region) {
    for (Corners* corners : {&r.corners, &r.locatedCorners})
        for (Corner& c : *corners)
            c = {(c.x + region.x) * scale, (c.y + region.y) * scale};
    return r;
}

} // namespace

ScanResult scanPyramidByEvidence(const std::vector<GreyImage>& levels) {
    std::vector<Region> fromBelow; // busy regions of the smaller levels, in the next one's pixels
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        const double scale = static_cast<double>(1 << (levels.rend() - level - 1));
        std::vector<Region> regions = codeCandidates(*level);
        // A code too large to look busy at this scale looked busy at a smaller one.
        for (const Region& region : fromBelow)
            regions.push_back(scaledUp(region, 2));
        if (pixelsOf(*level) <= kWholePixels) {
            if (ScanResult r = lookAt(*level); r.found) return inLargestLevel(r, scale, {});
        } else {
            for (const Region& region : regions)
                if (ScanResult r = lookAt(cropped(*level, region)); r.found)
                    return inLargestLevel(r, scale, region);
        }
        fromBelow = std::move(regions);
    }
    return {};
}

} // namespace vornik
