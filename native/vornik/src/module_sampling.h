// A located symbol read module by module. zxing-cpp 1.4 samples a symbol through one projective
// map from its three finder patterns and one alignment pattern; a card bent in a hand, a dense
// code on a page that is not flat or a card seen at a steep angle leaves its far modules off that
// map by more than half a module. Here the grid is followed from pattern to pattern, through
// every alignment pattern the symbol carries, each module is judged against its neighbours
// rather than one threshold, and the symbol is redrawn clean for zxing-cpp, whose error
// correction and checks then decide whether it is a code.
#pragma once

#include "finder_patterns.h"
#include "grey_image.h"
#include "qr_locator.h"

namespace vornik {

// The symbol whose finder patterns are `trio`, in `image`'s pixels, decoded by sampling its
// modules; the corners of a code found are in the image's pixels. Versions near the one the
// finder patterns' distance suggests are tried in turn.
ScanResult readModuleByModule(const GreyImage& image, const FinderTrio& trio);

} // namespace vornik
