// A second QR engine, zbar, for the symbols zxing-cpp locates but cannot decode: it samples
// dense and damaged codes differently and reads some of them. Loaded on first use, so that the
// frames zxing-cpp reads (nearly all) never pay for its start-up.
#pragma once

#include "grey_image.h"
#include "qr_locator.h"

namespace vornik {

// The largest QR code zbar reads in `image`, its text by the same rule as zxing-cpp's. Never
// found when zbar's library is not installed.
ScanResult scanWithZbar(const GreyImage& image);

} // namespace vornik
