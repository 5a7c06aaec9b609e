// An 8-bit greyscale raster, the one image type that every decoder produces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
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

// The pixels' storage. A resize leaves the pixels it adds uncleared: every decoder and scaler
// writes each pixel of the image it makes, and clearing a frame only to overwrite it is a wasted
// pass over memory. Frames and levels are asked of the kernel in huge pages: clearing them and
// faulting them in 4 KiB at a time was about 7 % of the time spent reading phone photographs.
struct PixelAllocator {
    using value_type = std::uint8_t;
    template <class U> struct rebind {
        static_assert(std::is_same_v<U, std::uint8_t>, "pixels are bytes");
        using other = PixelAllocator;
    };
    PixelAllocator() = default;
    std::uint8_t* allocate(std::size_t count);
    void deallocate(std::uint8_t* pixels, std::size_t count) noexcept;
    void construct(std::uint8_t* at) noexcept { ::new (static_cast<void*>(at)) std::uint8_t; }
    void construct(std::uint8_t* at, std::uint8_t value) noexcept {
        ::new (static_cast<void*>(at)) std::uint8_t(value);
    }
    bool operator==(const PixelAllocator&) const noexcept { return true; }
};

using Pixels = std::vector<std::uint8_t, PixelAllocator>;

struct GreyImage {
    int width = 0;
    int height = 0;
    // Row-major, stride == width; a resize leaves the new pixels for the caller to write.
    Pixels pixels;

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
