// WebP to grey through libwebp's scaled decoder, keeping only the luma plane.
#include "alpha_over_white.h"
#include "decode_limits.h"
#include "format_decoders.h"

#include <array>
#include <webp/decode.h>

namespace vornik {
namespace {

// We ask libwebp for YUV rather than RGB. A lossy WebP (the photographs) is YUV inside, so its
// luma plane is the grey we want with no colour conversion at all, and the planes take 1.5 bytes
// a pixel against 3 or 4 for RGB. The plane is in video range (16 to 235), which we stretch to
// full range: libwebp's luma weights are those of lumaOf scaled by 219/255, so the stretched
// value is the grey that lumaOf gives for the same colour, within rounding.
constexpr std::array<std::uint8_t, 256> kVideoToFullRange = [] {
    std::array<std::uint8_t, 256> table{};
    for (int y = 0; y < 256; ++y) {
        const int full = ((y - 16) * 255 + 109) / 219;
        table[toSize(y)] = static_cast<std::uint8_t>(full < 0 ? 0 : full > 255 ? 255 : full);
    }
    return table;
}();

struct DecBufferFreer {
    WebPDecBuffer* buffer;
    ~DecBufferFreer() { WebPFreeDecBuffer(buffer); }
};

} // namespace

GreyImage decodeWebP(Bytes bytes, int scaleDenominator) {
    if (scaleDenominator < 1) return {};
    try {
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config)) return {};
        if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) return {};
        const int width = config.input.width;
        const int height = config.input.height;
        if (!dimensionsAcceptable(width, height)) return {};
        // Only the first frame of an animation would be worth reading, and libwebp's plain
        // decoder reads none; an animated WebP is not a photograph.
        if (config.input.has_animation) return {};

        const int outWidth = (width + scaleDenominator - 1) / scaleDenominator;
        const int outHeight = (height + scaleDenominator - 1) / scaleDenominator;
        if (scaleDenominator > 1) {
            config.options.use_scaling = 1;
            config.options.scaled_width = outWidth;
            config.options.scaled_height = outHeight;
        }
        const bool hasAlpha = config.input.has_alpha != 0;
        config.output.colorspace = hasAlpha ? MODE_YUVA : MODE_YUV;

        DecBufferFreer freer{&config.output};
        if (WebPDecode(bytes.data(), bytes.size(), &config) != VP8_STATUS_OK) return {};
        const WebPYUVABuffer& planes = config.output.u.YUVA;
        if (config.output.width != outWidth || config.output.height != outHeight || !planes.y ||
            (hasAlpha && !planes.a))
            return {};

        GreyImage image;
        image.pixels.resize(pixelCount(outWidth, outHeight));
        image.width = outWidth;
        image.height = outHeight;
        for (int y = 0; y < outHeight; ++y) {
            const std::uint8_t* luma = planes.y + static_cast<std::ptrdiff_t>(y) * planes.y_stride;
            std::uint8_t* out = image.row(y);
            if (hasAlpha) {
                const std::uint8_t* alpha =
                    planes.a + static_cast<std::ptrdiff_t>(y) * planes.a_stride;
                for (int x = 0; x < outWidth; ++x)
                    out[x] = overWhite(kVideoToFullRange[luma[x]], alpha[x]);
            } else {
                for (int x = 0; x < outWidth; ++x)
                    out[x] = kVideoToFullRange[luma[x]];
            }
        }
        return image;
    } catch (...) {
        return {};
    }
}

} // namespace vornik
