// The symbologies besides QR: Micro QR, the other matrix codes and the linear ones, read with
// zxing-cpp's own search, only where a caller asks for them.
#pragma once

#include "grey_image.h"
#include "qr_locator.h"

#include <cstdint>
#include <string>

namespace vornik {

// A set of the vornik_symbology bits of read_qr.h.
using SymbologySet = std::uint32_t;

// The set that this version knows how to look for; 0 or nothing known in `asked` is QR alone.
SymbologySet knownSymbologies(SymbologySet asked);
bool wantsQr(SymbologySet set);
bool wantsOthers(SymbologySet set);

struct OtherCode {
    bool found = false;
    std::string text;
    SymbologySet symbology = 0; // the one bit of the code read
    const char* name = "";      // as read_qr.h names it
    Corners corners;            // in pixels of the scanned image
};

// The first code of the set's symbologies other than QR in `image`, or none. Never aborts the
// process, whatever the image holds (see other_codes.cpp).
OtherCode scanForOtherCodes(const GreyImage& image, SymbologySet set);

} // namespace vornik
