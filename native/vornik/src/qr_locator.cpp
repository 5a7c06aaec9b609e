/*
 * Runs one zxing-cpp scan over a grey image, or over its inverted or quarter-turned form, and
 * sorts the symbols into decoded codes and ones that were only located. Of each sort the largest
 * by area is kept, and every decoded code is also listed. Corners are turned back into the given
 * image's coordinates before they are stored, so callers need not know how it was scanned.
 */
#include "qr_locator.h"

#include "code_text.h"

// Must stand before the ZXing header, which looks at it when included.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <cmath>

namespace vornik {
namespace {

double quadrilateralArea(const ZXing::Position& p) {
    // Shoelace formula over the four corners.
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % 4];
        // The products are taken in double, so large coordinates cannot overflow an int.
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // The sum's sign depends on which way round the corners run, hence the absolute value. A
    // square of side 10 sums to 200 or -200 and gives 100.
    return std::abs(sum) / 2;
}

// Positions come back in the coordinates of the view zxing scanned; a quarter-turned view maps
// its (x, y) to (y, height - 1 - x) of the image it was made from.
Corners cornersOf(const ZXing::Position& p, const GreyImage& image, bool quarterTurn) {
    Corners corners;
    for (std::size_t i = 0; i < 4; ++i) {
        const double x = p[i].x, y = p[i].y;
        // In an image 100 high, (10, 30) of the turned view is (30, 89) of the image.
        corners[i] = quarterTurn ? Corner{y, image.height - 1 - x} : Corner{x, y};
    }
    return corners;
}

GreyImage invertedCopy(const GreyImage& image) {
    GreyImage out = image;
    for (auto& v : out.pixels)
        v = static_cast<std::uint8_t>(255 - v);
    return out;
}

ZXing::Binarizer binarizerFor(Binarization b) {
    switch (b) {
    case Binarization::GlobalHistogram:
        return ZXing::Binarizer::GlobalHistogram;
    case Binarization::FixedThreshold:
        return ZXing::Binarizer::FixedThreshold;
    case Binarization::LocalAverage:
        break;
    }
    return ZXing::Binarizer::LocalAverage;
}

} // namespace

ScanResult scanForQr(const GreyImage& image, const ScanOptions& options) {
    ScanResult result;
    if (image.empty()) return result;

    GreyImage inverted;
    // `inverted` is declared outside this expression because the view below only points at the
    // pixels, which must last until the scan ends.
    const GreyImage& source = options.inverted ? (inverted = invertedCopy(image)) : image;

    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode)
        .setTryHarder(options.tryHarder)
        .setTryRotate(false)    // finder patterns are found at any angle; rotation buys nothing
        .setTryDownscale(false) // the caller owns the scale pyramid
        .setBinarizer(binarizerFor(options.binarization))
        .setReturnErrors(true);

    const ZXing::ImageView view =
        ZXing::ImageView(source.pixels.data(), source.width, source.height, ZXing::ImageFormat::Lum)
            .rotated(options.quarterTurn ? 90 : 0);
    double locatedArea = 0;
    for (const auto& symbol : ZXing::ReadBarcodes(view, hints)) {
        if (symbol.format() != ZXing::BarcodeFormat::QRCode) continue;
        const double area = quadrilateralArea(symbol.position());
        if (!symbol.isValid()) {
            // `codeLike` also tells whether a symbol was located before, so the first one is kept
            // even if its area is 0.
            if (!result.codeLike || area > locatedArea) {
                result.locatedCorners = cornersOf(symbol.position(), image, options.quarterTurn);
                locatedArea = area;
            }
            result.codeLike = true;
            continue;
        }
        ScannedCode code{textOf(symbol), area,
                         cornersOf(symbol.position(), image, options.quarterTurn)};
        // On equal areas the earlier code stays. `code` is copied from here, since it is moved
        // into the list afterwards.
        if (!result.found || area > result.area) {
            result.found = true;
            result.text = code.text;
            result.area = area;
            result.corners = code.corners;
        }
        result.codes.push_back(std::move(code));
    }
    return result;
}

} // namespace vornik
