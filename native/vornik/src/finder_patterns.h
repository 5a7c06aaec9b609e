// Locates QR symbols by their three finder patterns alone, without decoding them, so that a card
// too damaged, blurred or glared to read is still told apart from a frame that shows no code.
// zxing-cpp 1.4 reports nothing at all for a symbol whose error correction fails.
#pragma once

#include "grey_image.h"
#include "qr_locator.h"

#include <optional>

namespace vornik {

// The largest symbol whose three finder patterns stand in a QR code's right-angled L, with its
// corners (estimated from the patterns' centres and module size) in the image's pixels.
std::optional<Corners> locateQrSymbol(const GreyImage& image);

} // namespace vornik
