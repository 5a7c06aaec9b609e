// The last looks at a located symbol over grey pixels and corners of any kind: in a line, crossed,
// outside the image, as a hostile file's locator might give them; and the module sampling with the
// corners' first, second and fourth taken for finder pattern centres, as hostile pixels might
// show them. The input: the width (2 bytes,
// little-endian), the four corners (4 x 2 signed 16-bit little-endian coordinates, top-left
// first), then the pixels, row by row, as many whole rows as there are. The seed in
// corpus/located is a drawn card with a disk of glare over a finder pattern, which the look reads.
#include "located_retry.h"
#include "module_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 2 + 16;
    constexpr int kMaxWidth = 2048;
    if (size <= kHeader) return 0;
    const int width = std::min(kMaxWidth, data[0] | data[1] << 8);
    if (width <= 0) return 0;
    const std::size_t rows = (size - kHeader) / static_cast<std::size_t>(width);
    if (rows == 0) return 0;
    vornik::Corners corners;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto at = [&](std::size_t k) {
            return static_cast<std::int16_t>(data[2 + 4 * i + k] | data[3 + 4 * i + k] << 8);
        };
        corners[i] = {static_cast<double>(at(0)), static_cast<double>(at(2))};
    }
    vornik::GreyImage image;
    image.width = width;
    image.height = static_cast<int>(rows);
    image.pixels.assign(data + kHeader, data + kHeader + rows * static_cast<std::size_t>(width));
    vornik::Corner offset;
    double scale = 1;
    vornik::Corners inCrop;
    const vornik::GreyImage crop =
        vornik::cropAroundSymbol(image, corners, vornik::kRetryCrop, offset, scale, inCrop);
    vornik::retryLocated(crop, inCrop);
    const vornik::GreyImage finer =
        vornik::cropAroundSymbol(image, corners, vornik::kSamplingCrop, offset, scale, inCrop);
    vornik::sampleLocated(finer, inCrop);
    // Finder centres 14 modules apart, as a version 1 symbol's.
    const double module = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y) / 14;
    vornik::readModuleByModule(image, {corners[0], corners[1], corners[3], module});
    return 0;
}
