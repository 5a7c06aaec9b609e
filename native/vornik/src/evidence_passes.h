// The fast mode's last look at a frame that showed evidence of a code the first passes could not
// read: other binarizations, the inverted image and a second engine, over the scales already in
// memory.
#pragma once

#include "grey_image.h"
#include "qr_locator.h"

#include <vector>

namespace vornik {

// `levels` is the scale pyramid, largest first. Small levels are looked at whole, larger ones
// only in their busy regions (as seen there and at half the scale), smallest first: the cost of
// every pass grows with the pixels it sees, and the first text found ends the search. The corners
// answered are in pixels of the largest level.
ScanResult scanPyramidByEvidence(const std::vector<GreyImage>& levels);

} // namespace vornik
