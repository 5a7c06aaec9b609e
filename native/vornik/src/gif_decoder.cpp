// GIF to grey through giflib's record-level reader: the first frame only, on a white canvas.
#include "decode_limits.h"
#include "format_decoders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace vornik {
namespace {

struct GifSource {
    Bytes bytes;
    std::size_t position = 0;
};

int readGif(GifFileType* gif, GifByteType* out, int count) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    if (count <= 0) return 0;
    const std::size_t n =
        std::min(static_cast<std::size_t>(count), source->bytes.size() - source->position);
    std::memcpy(out, source->bytes.data() + source->position, n);
    source->position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Grey for each of the 256 possible indices. An index beyond the colour map, which a broken file
// may hold, and the transparent index are white, as is the canvas around the frame: what a
// viewer would show on a white page.
std::array<std::uint8_t, 256> greyPalette(const ColorMapObject& map, int transparentIndex) {
    std::array<std::uint8_t, 256> grey;
    grey.fill(255);
    const int count = std::min(map.ColorCount, 256);
    for (int i = 0; i < count; ++i) {
        const GifColorType& c = map.Colors[i];
        grey[toSize(i)] = lumaOf(c.Red, c.Green, c.Blue);
    }
    if (transparentIndex >= 0 && transparentIndex < 256) grey[toSize(transparentIndex)] = 255;
    return grey;
}

// The transparent index of the frame that follows, from a Graphics Control Extension; -1 when
// the block has none. Every other extension is skipped.
bool readExtension(GifFileType* gif, int& transparentIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        transparentIndex = (block[1] & 0x01) ? block[4] : -1;
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// The rows of an interlaced frame arrive in four passes: every 8th row from 0, every 8th from
// 4, every 4th from 2, every 2nd from 1.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            order.push_back(y);
    return order;
}

GreyImage readFirstFrame(GifFileType* gif) {
    int transparentIndex = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return {};
        if (record == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif, transparentIndex)) return {};
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            break;
        } else {
            return {}; // the trailer, or garbage, before any frame
        }
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) return {};

    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0) return {};
    if (!dimensionsAcceptable(frame.Width, frame.Height) || frame.Left < 0 || frame.Top < 0)
        return {};
    // The canvas is the logical screen, grown where a broken file's first frame overhangs it,
    // as browsers do.
    const std::int64_t canvasWidth =
        std::max<std::int64_t>(gif->SWidth, std::int64_t{frame.Left} + frame.Width);
    const std::int64_t canvasHeight =
        std::max<std::int64_t>(gif->SHeight, std::int64_t{frame.Top} + frame.Height);
    if (!dimensionsAcceptable(canvasWidth, canvasHeight)) return {};

    const auto grey = greyPalette(*map, transparentIndex);
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    GreyImage image;
    image.width = static_cast<int>(canvasWidth);
    image.height = static_cast<int>(canvasHeight);
    image.pixels.assign(pixelCount(image.width, image.height), 255);
    for (int y : rowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return {};
        std::uint8_t* out = image.row(frame.Top + y) + frame.Left;
        for (int x = 0; x < frame.Width; ++x)
            out[x] = grey[line[toSize(x)]];
    }
    return image;
}

} // namespace

GreyImage decodeGif(Bytes bytes) {
    try {
        GifSource source{bytes};
        int error = 0;
        std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readGif, &error));
        if (!gif) return {};
        return readFirstFrame(gif.get());
    } catch (...) {
        return {};
    }
}

} // namespace vornik
