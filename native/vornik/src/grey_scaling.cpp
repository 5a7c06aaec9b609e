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

void sharpen(GreyImage& image, int radius, double amount) {
    if (image.empty() || radius < 1) return;
    const int w = image.width, h = image.height, span = 2 * radius + 1;
    // The mean of the span x span pixels round each: sums along each row, kept for the span of
    // rows round the one being written (which the rows above it no longer hold as they were),
    // and their running sums down each column. The nearest edge pixel stands in beyond the
    // image.
    std::vector<std::uint16_t> across(toSize(span) * toSize(w));
    const auto sumRow = [&](int y) {
        const std::uint8_t* in = image.row(std::clamp(y, 0, h - 1));
        std::uint16_t* out = across.data() + toSize((y + span) % span) * toSize(w);
        const auto at = [&](int x) { return in[std::clamp(x, 0, w - 1)]; };
        unsigned sum = 0;
        for (int x = -radius; x <= radius; ++x)
            sum += at(x);
        for (int x = 0; x < w; ++x) {
            out[x] = static_cast<std::uint16_t>(sum);
            sum = sum + at(x + radius + 1) - at(x - radius);
        }
    };
    const auto summed = [&](int y) {
        return across.data() + toSize((y + span) % span) * toSize(w);
    };
    std::vector<std::uint32_t> down(toSize(w), 0);
    for (int y = -radius; y <= radius; ++y) {
        sumRow(y);
        const std::uint16_t* row = summed(y);
        for (int x = 0; x < w; ++x)
            down[toSize(x)] += row[x];
    }
    const float k = static_cast<float>(amount);
    const float scale = 1.0f / static_cast<float>(span * span);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* pixels = image.row(y);
        for (int x = 0; x < w; ++x) {
            const float p = pixels[x];
            const float mean = static_cast<float>(down[toSize(x)]) * scale;
            pixels[x] = static_cast<std::uint8_t>(std::clamp(p + k * (p - mean), 0.0f, 255.0f));
        }
        // The window moves down a row: its top row leaves, then the row below it enters in the
        // place that row's sums held (summed from pixels not yet overwritten).
        const std::uint16_t* leaving = summed(y - radius);
        for (int x = 0; x < w; ++x)
            down[toSize(x)] -= leaving[x];
        sumRow(y + radius + 1);
        const std::uint16_t* entering = summed(y + radius + 1);
        for (int x = 0; x < w; ++x)
            down[toSize(x)] += entering[x];
    }
}

} // namespace vornik
