// Locates QR symbols by their finder patterns alone, without decoding them, so that a card too
// damaged, blurred or glared to read is still told apart from a frame that shows no code.
// zxing-cpp 1.4 reports nothing at all for a symbol whose error correction fails, nor for one
// that shows only two of its three finder patterns.
#pragma once

#include "grey_image.h"
#include "qr_locator.h"

#include <optional>
#include <vector>

namespace vornik {

// The largest symbol whose three finder patterns stand in a QR code's right-angled L, in a quiet
// zone; failing that, the largest whose third pattern is hidden (under a thumb, a glare, or lost
// to blur), where two patterns of one size stand along a side or a diagonal of a square, each in
// its quiet zone, with the timing pattern running from them. Its corners, estimated from the
// patterns' centres and module size, in the image's pixels; from two patterns they go round the
// symbol in its own order but may start at another of its corners.
std::optional<Corners> locateQrSymbol(const GreyImage& image);

// Three finder patterns that stand in a QR code's L: their centres, in the image's pixels, and
// the module size measured across them.
struct FinderTrio {
    Corner topLeft, topRight, bottomLeft;
    double module = 0;
};

// Every such trio in `image`, each with at least two of its patterns in a quiet zone, the largest
// first.
std::vector<FinderTrio> finderTrios(const GreyImage& image);

} // namespace vornik
