// A last look at a symbol that was located but that no pass decoded: glare, shade or wear leave
// parts of it at a contrast, or in a neighbourhood, that one threshold over the whole image gets
// wrong, while a threshold of another reach gets right.
#pragma once

#include "grey_image.h"
#include "qr_locator.h"

namespace vornik {

// A crop of `image` round `corners` (in the image's pixels) with a quiet zone, ready for
// retryLocated; `offset` receives where the crop starts in the image, `scale` how many image
// pixels one crop pixel spans and `inCrop` the corners in the crop. Empty when the corners lie
// outside the image.
GreyImage cropAroundSymbol(const GreyImage& image, const Corners& corners, Corner& offset,
                           double& scale, Corners& inCrop);

// The crop binarized against the local mean at several reaches, each handed to zxing-cpp as it
// stands; then with the finder patterns of the symbol at `corners` (in the crop, in the
// symbol's order) redrawn, for each of the smaller sizes it may have. Corners in the crop's
// pixels.
ScanResult retryLocated(const GreyImage& crop, const Corners& corners);

} // namespace vornik
