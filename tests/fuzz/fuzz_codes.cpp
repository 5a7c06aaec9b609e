// The other symbologies' search over grey pixels, where zxing-cpp 1.4 has aborted the process on
// linear codes. The input: the width (2 bytes, little-endian), a set of vornik_symbology bits
// (2 bytes, little-endian; none known means every one but QR), then the pixels, row by row, as
// many whole rows as there are. Of the seeds in corpus/codes, two-code128-labels holds two
// copies of one label, on which zxing-cpp's own search with its default options aborts.
#include "other_codes.h"
#include "vornik/read_qr.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 4;
    // Wider than any working level: the search never sees more.
    constexpr int kMaxWidth = 4096;
    if (size <= kHeader) return 0;
    const int width = std::min(kMaxWidth, data[0] | data[1] << 8);
    if (width <= 0) return 0;
    const std::size_t rows = (size - kHeader) / static_cast<std::size_t>(width);
    if (rows == 0) return 0;
    constexpr vornik::SymbologySet kAllButQr =
        VORNIK_MICRO_QR_CODE | VORNIK_DATA_MATRIX | VORNIK_AZTEC | VORNIK_PDF417 | VORNIK_CODE_128 |
        VORNIK_CODE_39 | VORNIK_CODE_93 | VORNIK_CODABAR | VORNIK_ITF | VORNIK_EAN_UPC;
    vornik::SymbologySet set =
        static_cast<vornik::SymbologySet>(data[2] | data[3] << 8) & kAllButQr;
    if (set == 0) set = kAllButQr;

    vornik::GreyImage image;
    image.width = width;
    image.height = static_cast<int>(rows);
    image.pixels.assign(data + kHeader, data + kHeader + rows * static_cast<std::size_t>(width));
    vornik::scanForOtherCodes(image, set);
    return 0;
}
