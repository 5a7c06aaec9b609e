#include "grey_scaling.h"

#include <algorithm>
#include <vector>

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
    // Where each output column samples its row, worked out once instead of on every row: the
    // small crops enlarged here are scanned many times over, and this was most of their cost.
    struct Sample {
        int from;
        int to;
        float weight;
    };
    const auto sampleAt = [inverse](int i, int size) {
        const float s = std::max(0.0f, (static_cast<float>(i) + 0.5f) * inverse - 0.5f);
        const int from = std::min(static_cast<int>(s), size - 1);
        return Sample{from, std::min(from + 1, size - 1), s - static_cast<float>(from)};
    };
    std::vector<Sample> columns(static_cast<std::size_t>(out.width));
    for (int x = 0; x < out.width; ++x)
        columns[static_cast<std::size_t>(x)] = sampleAt(x, image.width);
    for (int y = 0; y < out.height; ++y) {
        const Sample rows = sampleAt(y, image.height);
        const std::uint8_t* r0 = image.row(rows.from);
        const std::uint8_t* r1 = image.row(rows.to);
        std::uint8_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const Sample& c = columns[static_cast<std::size_t>(x)];
            const float top = r0[c.from] + (r0[c.to] - r0[c.from]) * c.weight;
            const float bottom = r1[c.from] + (r1[c.to] - r1[c.from]) * c.weight;
            dst[x] = static_cast<std::uint8_t>(top + (bottom - top) * rows.weight + 0.5f);
        }
    }
    return out;
}

GreyImage sharpened(const GreyImage& image, int radius, double amount) {
    if (image.empty() || radius < 1) return image;
    const int w = image.width, h = image.height;
    // The mean of the (2 radius + 1)^2 pixels round each: sums along each row, then down the
    // columns by sums kept for a whole row at once, so that memory is read in order; the
    // nearest edge pixel stands in beyond the image.
    std::vector<std::uint16_t> across(image.pixels.size());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = image.row(y);
        std::uint16_t* out = across.data() + toSize(y) * toSize(w);
        const auto at = [&](int x) { return in[std::clamp(x, 0, w - 1)]; };
        unsigned sum = 0;
        for (int x = -radius; x <= radius; ++x)
            sum += at(x);
        for (int x = 0; x < w; ++x) {
            out[x] = static_cast<std::uint16_t>(sum);
            sum = sum + at(x + radius + 1) - at(x - radius);
        }
    }
    const auto rowOf = [&](int y) {
        return across.data() + toSize(std::clamp(y, 0, h - 1)) * toSize(w);
    };
    std::vector<std::uint32_t> sums(toSize(w), 0);
    for (int y = -radius; y <= radius; ++y) {
        const std::uint16_t* in = rowOf(y);
        for (int x = 0; x < w; ++x)
            sums[toSize(x)] += in[x];
    }
    GreyImage out;
    out.width = w;
    out.height = h;
    out.pixels.resize(image.pixels.size());
    const float k = static_cast<float>(amount);
    const float scale = 1.0f / static_cast<float>((2 * radius + 1) * (2 * radius + 1));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = image.row(y);
        std::uint8_t* to = out.row(y);
        const std::uint16_t* entering = rowOf(y + radius + 1);
        const std::uint16_t* leaving = rowOf(y - radius);
        for (int x = 0; x < w; ++x) {
            const float p = in[x];
            const float mean = static_cast<float>(sums[toSize(x)]) * scale;
            to[x] = static_cast<std::uint8_t>(std::clamp(p + k * (p - mean), 0.0f, 255.0f));
            sums[toSize(x)] = sums[toSize(x)] + entering[x] - leaving[x];
        }
    }
    return out;
}

} // namespace vornik
