// BMP and TGA to grey through stb_image, compiled here and nowhere else, for those two formats.
#include "alpha_over_white.h"
#include "decode_limits.h"
#include "format_decoders.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
// Failure strings would go to a variable shared with every other caller; we never read them.
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 65535
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace vornik {
namespace {

static_assert(STBI_MAX_DIMENSIONS == kMaxSide);

// stb_image reads zeros past the end of its input rather than failing, so a cut-off file would
// come back as a whole image with a black bottom. Feeding it through callbacks shows when it
// wanted a byte the file does not have: it refills its buffer only for a byte it needs, and a
// refill that gets nothing means the data ran out.
struct StbSource {
    Bytes bytes;
    std::size_t position = 0;
    bool ranDry = false;
};

int readStb(void* user, char* out, int count) {
    auto* source = static_cast<StbSource*>(user);
    const std::size_t available = source->bytes.size() - source->position;
    if (count <= 0) return 0;
    if (available == 0) {
        source->ranDry = true;
        return 0;
    }
    const std::size_t n = std::min(static_cast<std::size_t>(count), available);
    std::memcpy(out, source->bytes.data() + source->position, n);
    source->position += n;
    return static_cast<int>(n);
}

// A skip past the end is not yet a loss: stb_image skips row padding and gaps, and only a byte it
// then reads would be missing.
void skipStb(void* user, int count) {
    auto* source = static_cast<StbSource*>(user);
    const std::size_t available = source->bytes.size() - source->position;
    if (count < 0) return; // stb_image never skips backwards through callbacks
    source->position += std::min(static_cast<std::size_t>(count), available);
}

int atEndStb(void* user) {
    auto* source = static_cast<StbSource*>(user);
    return source->position >= source->bytes.size();
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

bool looksLikeBmp(Bytes bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

// Uncompressed TGA rows are copied in blocks whose shortfall stb_image does not report, so for
// them the file must hold every pixel outright. Run-length and colour-mapped data is read byte by
// byte and caught by the refill check.
bool uncompressedTgaComplete(Bytes bytes, int width, int height) {
    if (bytes.size() < 18) return false;
    const int idLength = bytes[0];
    const int colourMapType = bytes[1];
    const int imageType = bytes[2];
    if (imageType != 2 && imageType != 3) return true;
    const int mapLength = bytes[5] | (bytes[6] << 8);
    const int mapEntryBits = bytes[7];
    const int pixelBits = bytes[16];
    const std::int64_t mapBytes =
        colourMapType == 1 ? std::int64_t{mapLength} * ((mapEntryBits + 7) / 8) : 0;
    const std::int64_t needed =
        18 + idLength + mapBytes + std::int64_t{width} * height * ((pixelBits + 7) / 8);
    return static_cast<std::int64_t>(bytes.size()) >= needed;
}

GreyImage decodeStb(Bytes bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return {};
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                               &channels) ||
        channels < 1 || channels > 4)
        return {};
    // A BMP stored top row first says so with a negative height.
    if (height < 0 && height != INT_MIN) height = -height;
    if (!dimensionsAcceptable(width, height)) return {};
    // No BMP or TGA packs more than 64 pixels into a byte (a run-length packet of a TGA holds at
    // most 128 pixels in at least two bytes); a header that claims more is cut off, and would
    // have stb_image allocate and fill the whole image before that shows.
    if (std::int64_t{width} * height > 64 * static_cast<std::int64_t>(bytes.size())) return {};
    if (!looksLikeBmp(bytes) && !uncompressedTgaComplete(bytes, width, height)) return {};

    StbSource source{bytes};
    const stbi_io_callbacks callbacks{readStb, skipStb, atEndStb};
    int loadedWidth = 0;
    int loadedHeight = 0;
    int loadedChannels = 0;
    // The file's own channels, not one: stb_image's grey conversion uses weights of its own, and
    // every format here must give lumaOf's grey for the same colour.
    std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_callbacks(
        &callbacks, &source, &loadedWidth, &loadedHeight, &loadedChannels, 0));
    if (!pixels || source.ranDry || loadedWidth != width || loadedHeight != height ||
        loadedChannels != channels)
        return {};

    GreyImage image;
    image.pixels.resize(pixelCount(width, height));
    image.width = width;
    image.height = height;
    const stbi_uc* in = pixels.get();
    for (std::uint8_t& out : image.pixels) {
        switch (channels) {
        case 1:
            out = in[0];
            break;
        case 2:
            out = overWhite(in[0], in[1]);
            break;
        case 3:
            out = lumaOf(in[0], in[1], in[2]);
            break;
        default:
            out = overWhite(lumaOf(in[0], in[1], in[2]), in[3]);
            break;
        }
        in += channels;
    }
    return image;
}

} // namespace

GreyImage decodeBmp(Bytes bytes) {
    if (!looksLikeBmp(bytes)) return {};
    try {
        return decodeStb(bytes);
    } catch (...) {
        return {};
    }
}

// A TGA has no signature; what starts like a BMP is left to the BMP decoder.
GreyImage decodeTga(Bytes bytes) {
    if (looksLikeBmp(bytes)) return {};
    try {
        return decodeStb(bytes);
    } catch (...) {
        return {};
    }
}

} // namespace vornik
