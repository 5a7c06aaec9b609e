// An 8-bit greyscale raster, the one image type that every decoder produces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vornik {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // row-major, stride == width

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint8_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width;
    }
};

// Luma of an sRGB pixel, in the integer Rec.601 weights that libjpeg uses for its own
// colour-to-grey conversion, so that every format yields the same grey for the same colour.
inline std::uint8_t lumaOf(unsigned r, unsigned g, unsigned b) {
    return static_cast<std::uint8_t>((r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16);
}

} // namespace vornik
