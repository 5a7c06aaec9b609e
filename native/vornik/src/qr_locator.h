// Finds QR codes in a grey image with zxing-cpp, and reports whether anything code-like was seen.
#pragma once

#include "grey_image.h"

#include <array>
#include <string>
#include <vector>

namespace vornik {

enum class Binarization { LocalAverage, GlobalHistogram, FixedThreshold };

struct ScanOptions {
    Binarization binarization = Binarization::LocalAverage;
    bool tryHarder = true; // scan every third row for finder patterns, not every few dozen
    bool inverted = false; // light modules on a dark ground
    // Scanned a quarter turn round: zxing looks for finder patterns along rows first, and a
    // warped code that defeats one direction sometimes yields to the other.
    bool quarterTurn = false;
};

struct Corner {
    double x = 0;
    double y = 0;
};
// A symbol's corners in the symbol's own order: top-left, top-right, bottom-right, bottom-left.
using Corners = std::array<Corner, 4>;

// One decoded symbol of a scan.
struct ScannedCode {
    std::string text;
    double area = 0;
    Corners corners;
};

struct ScanResult {
    bool found = false;
    std::string text; // of the largest code, when found
    double area = 0;  // of that code, in pixels of the scanned image
    Corners corners;  // of that code, in pixels of the scanned image (before any quarter turn)
    // A symbol was located but could not be decoded: a larger scale or another pass may read it.
    bool codeLike = false;
    Corners locatedCorners; // of the largest such symbol
    // Every code decoded, the largest among them; the same scan reads them all at no extra cost.
    std::vector<ScannedCode> codes;
};

ScanResult scanForQr(const GreyImage& image, const ScanOptions& options);

} // namespace vornik
