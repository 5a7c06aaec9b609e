#include "grey_scaling.h"

#include <algorithm>

namespace vornik {

GreyImage halved(const GreyImage& image) {
    GreyImage out;
    if (image.empty()) return out;
    out.width = (image.width + 1) / 2;
    out.height = (image.height + 1) / 2;
    out.pixels.resize(pixelCount(out.width, out.height));
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* top = image.row(2 * y);
        const std::uint8_t* bottom = image.row(std::min(2 * y + 1, image.height - 1));
        std::uint8_t* dst = out.row(y);
        const int pairs = image.width / 2;
        for (int x = 0; x < pairs; ++x) {
            const unsigned sum =
                0u + top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1];
            dst[x] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
        if (image.width % 2)
            dst[pairs] = static_cast<std::uint8_t>((top[2 * pairs] + bottom[2 * pairs] + 1) / 2);
    }
    return out;
}

GreyImage enlarged(const GreyImage& image, int factor) {
    GreyImage out;
    if (image.empty() || factor < 1) return out;
    out.width = image.width * factor;
    out.height = image.height * factor;
    out.pixels.resize(pixelCount(out.width, out.height));
    const float inverse = 1.0f / static_cast<float>(factor);
    for (int y = 0; y < out.height; ++y) {
        const float sy = std::max(0.0f, (static_cast<float>(y) + 0.5f) * inverse - 0.5f);
        const int y0 = std::min(static_cast<int>(sy), image.height - 1);
        const int y1 = std::min(y0 + 1, image.height - 1);
        const float fy = sy - static_cast<float>(y0);
        const std::uint8_t* r0 = image.row(y0);
        const std::uint8_t* r1 = image.row(y1);
        std::uint8_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const float sx = std::max(0.0f, (static_cast<float>(x) + 0.5f) * inverse - 0.5f);
            const int x0 = std::min(static_cast<int>(sx), image.width - 1);
            const int x1 = std::min(x0 + 1, image.width - 1);
            const float fx = sx - static_cast<float>(x0);
            const float top = r0[x0] + (r0[x1] - r0[x0]) * fx;
            const float bottom = r1[x0] + (r1[x1] - r1[x0]) * fx;
            dst[x] = static_cast<std::uint8_t>(top + (bottom - top) * fy + 0.5f);
        }
    }
    return out;
}

} // namespace vornik
