// An 8-bit greyscale raster, the one image type that every decoder produces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vornik {

// A count or an index that is never negative, as the standard containers take it.
constexpr std::size_t toSize(int value) {
    return static_cast<std::size_t>(value);
}

// The pixels of a width × height raster, in the type that allocates them.
constexpr std::size_t pixelCount(int width, int height) {
    return toSize(width) * toSize(height);
}

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // row-major, stride == width

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* row(int y) { return pixels.data() + toSize(y) * toSize(width); }
    const std::uint8_t* row(int y) const { return pixels.data() + toSize(y) * toSize(width); }
};

// Luma of an sRGB pixel, in the integer Rec.601 weights that libjpeg uses for its own
// colour-to-grey conversion, so that every format yields the same grey for the same colour.
inline std::uint8_t lumaOf(unsigned r, unsigned g, unsigned b) {
    return static_cast<std::uint8_t>((r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16);
}

} // namespace vornik
