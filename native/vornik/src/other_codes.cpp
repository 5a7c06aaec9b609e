#include "other_codes.h"

#include "code_text.h"
#include "vornik/read_qr.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <array>

namespace vornik {
namespace {

struct Known {
    ZXing::BarcodeFormat format;
    SymbologySet bit;
    const char* name;
};

constexpr std::array kKnown = {
    Known{ZXing::BarcodeFormat::QRCode, VORNIK_QR_CODE, "QR Code"},
    Known{ZXing::BarcodeFormat::MicroQRCode, VORNIK_MICRO_QR_CODE, "Micro QR Code"},
    Known{ZXing::BarcodeFormat::DataMatrix, VORNIK_DATA_MATRIX, "Data Matrix"},
    Known{ZXing::BarcodeFormat::Aztec, VORNIK_AZTEC, "Aztec"},
    Known{ZXing::BarcodeFormat::PDF417, VORNIK_PDF417, "PDF417"},
    Known{ZXing::BarcodeFormat::Code128, VORNIK_CODE_128, "Code 128"},
    Known{ZXing::BarcodeFormat::Code39, VORNIK_CODE_39, "Code 39"},
    Known{ZXing::BarcodeFormat::Code93, VORNIK_CODE_93, "Code 93"},
    Known{ZXing::BarcodeFormat::Codabar, VORNIK_CODABAR, "Codabar"},
    Known{ZXing::BarcodeFormat::ITF, VORNIK_ITF, "ITF"},
    Known{ZXing::BarcodeFormat::EAN13, VORNIK_EAN_UPC, "EAN-13"},
    Known{ZXing::BarcodeFormat::EAN8, VORNIK_EAN_UPC, "EAN-8"},
    Known{ZXing::BarcodeFormat::UPCA, VORNIK_EAN_UPC, "UPC-A"},
    Known{ZXing::BarcodeFormat::UPCE, VORNIK_EAN_UPC, "UPC-E"},
};

constexpr SymbologySet kAllKnown = [] {
    SymbologySet all = 0;
    for (const Known& k : kKnown)
        all |= k.bit;
    return all;
}();

ZXing::BarcodeFormats zxingFormats(SymbologySet set) {
    ZXing::BarcodeFormats formats;
    for (const Known& k : kKnown)
        if ((set & k.bit) != 0 && k.bit != VORNIK_QR_CODE) formats |= k.format;
    return formats;
}

} // namespace

SymbologySet knownSymbologies(SymbologySet asked) {
    const SymbologySet known = asked & kAllKnown;
    return known != 0 ? known : SymbologySet{VORNIK_QR_CODE};
}

bool wantsQr(SymbologySet set) {
    return (set & VORNIK_QR_CODE) != 0;
}

bool wantsOthers(SymbologySet set) {
    return (set & kAllKnown & ~SymbologySet{VORNIK_QR_CODE}) != 0;
}

OtherCode scanForOtherCodes(const GreyImage& image, SymbologySet set) {
    OtherCode code;
    const ZXing::BarcodeFormats formats = zxingFormats(set);
    if (image.empty() || formats.empty()) return code;

    // zxing-cpp 1.4.0 (Debian 12) aborts the process on some photographs of linear codes:
    // ReadBarcodes drops each new symbol that equals one it already holds, and that comparison
    // asserts on a linear symbol seen on more than one row, which is every linear symbol it
    // keeps. Two linear symbols of one format and text (a label met again at a smaller layer of
    // its own downscaling, two copies of one label in the frame, or one label in both the
    // straight and the turned scan) end in SIGABRT, with or without downscaling or rotation.
    // Asked for a single symbol, ReadBarcodes returns as soon as it holds one, before it ever
    // compares two, and no reader hands it more than one linear symbol at a time.
    ZXing::DecodeHints hints;
    hints.setFormats(formats)
        .setTryHarder(true)
        .setTryRotate(true)
        .setTryDownscale(true)
        .setMaxNumberOfSymbols(1)
        .setReturnErrors(false);
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height,
                                ZXing::ImageFormat::Lum);
    for (const ZXing::Result& symbol : ZXing::ReadBarcodes(view, hints)) {
        if (!symbol.isValid()) continue;
        for (const Known& k : kKnown) {
            if (k.format != symbol.format() || (set & k.bit) == 0) continue;
            code.found = true;
            code.text = textOf(symbol);
            code.symbology = k.bit;
            code.name = k.name;
            const ZXing::Position& p = symbol.position();
            for (std::size_t i = 0; i < 4; ++i)
                code.corners[i] = {static_cast<double>(p[i].x), static_cast<double>(p[i].y)};
            return code;
        }
    }
    return code;
}

} // namespace vornik
