// The last looks at a symbol that was located but that no pass decoded: glare, shade or wear leave
// parts of it at a contrast, or in a neighbourhood, that one threshold over the whole image gets
// wrong, while a threshold of another reach gets right; a bent or foreshortened card leaves its
// modules off the one map that zxing-cpp samples it through.
#pragma once

#include "grey_image.h"
#include "qr_locator.h"

namespace vornik {

// How large a crop shows the symbol: its side between half `largestSide` and `largestSide`, and
// at least `smallestSide`.
struct CropSize {
    double largestSide;
    double smallestSide;
};

// A crop of `image` round `corners` (in the image's pixels) with a quiet zone, ready for the
// looks below; `offset` receives where the crop starts in the image, `scale` how many image
// pixels one crop pixel spans and `inCrop` the corners in the crop. Empty when the corners lie
// outside the image.
GreyImage cropAroundSymbol(const GreyImage& image, const Corners& corners, CropSize size,
                           Corner& offset, double& scale, Corners& inCrop);

// For retryLocated: four pixels or more for each module of a version 7 symbol (45 a side), few
// enough for its passes to cost little.
constexpr CropSize kRetryCrop{400, 160};
// For sampleLocated: three pixels a module or more up to version 40 (177 a side).
constexpr CropSize kSamplingCrop{1200, 160};

// The crop binarized against the local mean at several reaches, each handed to zxing-cpp as it
// stands; then with the finder patterns of the symbol at `corners` (in the crop, in the
// symbol's order) redrawn, for each of the smaller sizes it may have. Corners in the crop's
// pixels.
ScanResult retryLocated(const GreyImage& crop, const Corners& corners);

// The crop's symbol read module by module from the finder patterns found in it, or failing them
// from its corners (in the crop's pixels, in the symbol's order).
ScanResult sampleLocated(const GreyImage& crop, const Corners& corners);

} // namespace vornik
