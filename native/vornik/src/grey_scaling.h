// Resampling of grey images: the halving that builds the scale pyramid, and the enlargement that
// gives tiny codes enough pixels per module.
#pragma once

#include "grey_image.h"

namespace vornik {

// Each output pixel is the mean of a 2x2 block; an odd last row or column is averaged alone.
GreyImage halved(const GreyImage& image);

// Bilinear enlargement by a whole factor.
GreyImage enlarged(const GreyImage& image, int factor);

// The image with its edges steepened in place (an unsharp mask): each pixel moved away from the
// mean of the (2 radius + 1)^2 pixels round it, `amount` times its difference from that mean.
void sharpen(GreyImage& image, int radius, double amount);

} // namespace vornik
