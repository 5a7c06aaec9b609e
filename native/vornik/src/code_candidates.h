// Finds the regions of a grey image busy enough to hold a QR code too small to read at its scale,
// so that only those regions are looked at again at a larger scale.
#pragma once

#include "grey_image.h"

#include <vector>

namespace vornik {

struct Region {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Regions in the image's own pixels, each grown by a margin for the code's quiet zone. A region
// is a cluster of tiles with strong light-dark alternation along both rows and columns, which
// printed modules give and smooth or one-directional texture does not.
std::vector<Region> codeCandidates(const GreyImage& image);

// A copy of `region` of `image`, clipped to the image.
GreyImage cropped(const GreyImage& image, const Region& region);

// `region` in the coordinates of the same picture scaled up by `factor`.
Region scaledUp(const Region& region, int factor);

} // namespace vornik
