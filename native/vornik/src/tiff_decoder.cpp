// TIFF to grey through libtiff's RGBA reader, a band of rows at a time, from memory and silently.
#include "alpha_over_white.h"
#include "decode_limits.h"
#include "format_decoders.h"
#include "runtime_library.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <tiffio.h>
#include <vector>

namespace vornik {
namespace {

// libtiff and its codecs (zstd, LZMA, LERC, JBIG, deflate) are opened with the first TIFF file.
struct TiffApi {
    decltype(&TIFFOpenOptionsAlloc) optionsAlloc;
    decltype(&TIFFOpenOptionsFree) optionsFree;
    decltype(&TIFFOpenOptionsSetErrorHandlerExtR) setErrorHandler;
    decltype(&TIFFOpenOptionsSetWarningHandlerExtR) setWarningHandler;
    decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) setMaxAllocation;
    decltype(&TIFFClientOpenExt) clientOpen;
    decltype(&TIFFClose) close;
    decltype(&TIFFGetField) getField;
    decltype(&TIFFGetFieldDefaulted) getFieldDefaulted;
    decltype(&TIFFIsTiled) isTiled;
    decltype(&TIFFRGBAImageOK) rgbaImageOk;
    decltype(&TIFFRGBAImageBegin) rgbaImageBegin;
    decltype(&TIFFRGBAImageGet) rgbaImageGet;
    decltype(&TIFFRGBAImageEnd) rgbaImageEnd;
};

const TiffApi* loadTiff() {
#if defined(__APPLE__)
    void* library = openRuntimeLibrary("libtiff.6.dylib");
#else
    void* library = openRuntimeLibrary("libtiff.so.6");
#endif
    if (!library) return nullptr;
    static TiffApi api;
    const bool bound =
        bindFunction(library, "TIFFOpenOptionsAlloc", api.optionsAlloc) &&
        bindFunction(library, "TIFFOpenOptionsFree", api.optionsFree) &&
        bindFunction(library, "TIFFOpenOptionsSetErrorHandlerExtR", api.setErrorHandler) &&
        bindFunction(library, "TIFFOpenOptionsSetWarningHandlerExtR", api.setWarningHandler) &&
        bindFunction(library, "TIFFOpenOptionsSetMaxSingleMemAlloc", api.setMaxAllocation) &&
        bindFunction(library, "TIFFClientOpenExt", api.clientOpen) &&
        bindFunction(library, "TIFFClose", api.close) &&
        bindFunction(library, "TIFFGetField", api.getField) &&
        bindFunction(library, "TIFFGetFieldDefaulted", api.getFieldDefaulted) &&
        bindFunction(library, "TIFFIsTiled", api.isTiled) &&
        bindFunction(library, "TIFFRGBAImageOK", api.rgbaImageOk) &&
        bindFunction(library, "TIFFRGBAImageBegin", api.rgbaImageBegin) &&
        bindFunction(library, "TIFFRGBAImageGet", api.rgbaImageGet) &&
        bindFunction(library, "TIFFRGBAImageEnd", api.rgbaImageEnd);
    return bound ? &api : nullptr;
}

// libtiff's own memory ceiling for any one buffer (a strip, a tile, a tag's array): far above a
// real strip of a photograph, far below what a forged tile size could ask for.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{1} << 30;
// The RGBA raster we ask libtiff to fill per call; a band of rows, not the whole image.
constexpr std::int64_t kRasterBudgetBytes = 64LL << 20;

struct TiffSource {
    Bytes bytes;
    toff_t position = 0;
};

tmsize_t readTiff(thandle_t handle, void* out, tmsize_t count) {
    auto* source = static_cast<TiffSource*>(handle);
    if (count <= 0 || source->position >= source->bytes.size()) return 0;
    const auto available = static_cast<toff_t>(source->bytes.size()) - source->position;
    const auto n = std::min(static_cast<toff_t>(count), available);
    std::memcpy(out, source->bytes.data() + source->position, n);
    source->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeTiff(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t seekTiff(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    toff_t base = 0;
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = source->position;
        break;
    case SEEK_END:
        base = source->bytes.size();
        break;
    default:
        return static_cast<toff_t>(-1);
    }
    // Offsets are unsigned; a "negative" one from SEEK_CUR or SEEK_END wraps, and must not land
    // anywhere but an error.
    if (offset > std::numeric_limits<toff_t>::max() - base) return static_cast<toff_t>(-1);
    source->position = base + offset;
    return source->position;
}

int closeTiff(thandle_t) {
    return 0;
}
toff_t sizeTiff(thandle_t handle) {
    return static_cast<TiffSource*>(handle)->bytes.size();
}
// libtiff reads a mapped file in place, and never writes to it: it maps real files read-only.
// Reading through the procedures instead is not only slower but, in libtiff 4.5, refuses every
// uncompressed tile whose size is not a multiple of 1024 bytes.
int mapTiff(thandle_t handle, void** base, toff_t* size) {
    const Bytes bytes = static_cast<TiffSource*>(handle)->bytes;
    if (bytes.empty()) return 0;
    *base = const_cast<std::uint8_t*>(bytes.data());
    *size = bytes.size();
    return 1;
}
void unmapTiff(thandle_t, void*, toff_t) {}

// Returning 1 tells libtiff the message is handled, so its process-wide handlers (which print)
// are never reached.
int ignoreTiffMessage(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    const TiffApi* api;
    void operator()(TIFF* tiff) const { api->close(tiff); }
};
struct TiffOptionsFreer {
    const TiffApi* api;
    void operator()(TIFFOpenOptions* options) const { api->optionsFree(options); }
};
struct RgbaImageEnder {
    const TiffApi* api;
    void operator()(TIFFRGBAImage* image) const { api->rgbaImageEnd(image); }
};

std::unique_ptr<TIFF, TiffCloser> openFromMemory(const TiffApi& api, TiffSource& source) {
    std::unique_ptr<TIFFOpenOptions, TiffOptionsFreer> options(api.optionsAlloc(), {&api});
    if (!options) return {nullptr, {&api}};
    api.setErrorHandler(options.get(), ignoreTiffMessage, nullptr);
    api.setWarningHandler(options.get(), ignoreTiffMessage, nullptr);
    api.setMaxAllocation(options.get(), kMaxTiffAllocation);
    return {api.clientOpen("memory", "r", &source, readTiff, writeTiff, seekTiff, closeTiff,
                           sizeTiff, mapTiff, unmapTiff, options.get()),
            {&api}};
}

// The reader finds codes at any rotation but not in a mirror image, so of the eight TIFF
// orientations only the mirrored ones need undoing, and a horizontal flip undoes each of them up
// to a rotation.
bool isMirrored(std::uint16_t orientation) {
    return orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTLEFT ||
           orientation == ORIENTATION_LEFTTOP || orientation == ORIENTATION_RIGHTBOT;
}

// libtiff hands out colour multiplied by alpha (alpha 255 where the file has none): it multiplies
// unassociated alpha itself, except in one case, interleaved 8-bit grey, where it passes the
// file's grey through as it is.
bool greyKeepsStraightAlpha(const TIFFRGBAImage& rgba) {
    const bool grey =
        rgba.photometric == PHOTOMETRIC_MINISBLACK || rgba.photometric == PHOTOMETRIC_MINISWHITE;
    return grey && rgba.isContig && rgba.bitspersample == 8 && rgba.alpha == EXTRASAMPLE_UNASSALPHA;
}

GreyImage readFirstImage(const TiffApi& api, TIFF* tiff) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!api.getField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !api.getField(tiff, TIFFTAG_IMAGELENGTH, &height) || !dimensionsAcceptable(width, height))
        return {};

    char message[1024] = {};
    if (!api.rgbaImageOk(tiff, message)) return {};
    TIFFRGBAImage rgba{};
    if (!api.rgbaImageBegin(&rgba, tiff, /*stop on error*/ 1, message)) return {};
    std::unique_ptr<TIFFRGBAImage, RgbaImageEnder> ender(&rgba, {&api});
    if (rgba.width != width || rgba.height != height) return {};
    // Rows in the order the file stores them: asking for the file's own orientation turns off
    // libtiff's flipping, which would otherwise act within each band rather than the image.
    rgba.req_orientation = rgba.orientation;
    const bool mirrored = isMirrored(rgba.orientation);
    const bool straightAlpha = greyKeepsStraightAlpha(rgba);

    // A band is one strip or one row of tiles, so that no strip is decoded twice; only where that
    // exceeds the budget is it cut, at a multiple of 4 rows to keep chroma subsampling whole.
    std::uint32_t bandRows = height;
    if (api.isTiled(tiff)) {
        std::uint32_t tileLength = 0;
        if (api.getField(tiff, TIFFTAG_TILELENGTH, &tileLength) && tileLength > 0)
            bandRows = tileLength;
    } else {
        std::uint32_t rowsPerStrip = 0;
        if (api.getFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) && rowsPerStrip > 0)
            bandRows = rowsPerStrip;
    }
    const std::int64_t budgetRows = kRasterBudgetBytes / (4LL * width);
    if (bandRows > budgetRows)
        bandRows = static_cast<std::uint32_t>(std::max<std::int64_t>(4, budgetRows / 4 * 4));
    bandRows = std::min(bandRows, height);

    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * bandRows);
    GreyImage image;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);

    for (std::uint32_t top = 0; top < height; top += bandRows) {
        const std::uint32_t rows = std::min(bandRows, height - top);
        rgba.row_offset = static_cast<int>(top);
        rgba.col_offset = 0;
        if (!api.rgbaImageGet(&rgba, raster.data(), width, rows)) return {};
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t* in = raster.data() + static_cast<std::size_t>(r) * width;
            std::uint8_t* out = image.row(static_cast<int>(top + r));
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::uint32_t abgr = in[x];
                const unsigned luma = lumaOf(TIFFGetR(abgr), TIFFGetG(abgr), TIFFGetB(abgr));
                const unsigned alpha = TIFFGetA(abgr);
                const std::uint8_t grey =
                    straightAlpha ? overWhite(luma, alpha) : premultipliedOverWhite(luma, alpha);
                out[mirrored ? width - 1 - x : x] = grey;
            }
        }
    }
    return image;
}

} // namespace

GreyImage decodeTiff(Bytes bytes) {
    const TiffApi* api = loadedOnce<loadTiff>();
    if (!api) return {};
    try {
        TiffSource source{bytes};
        auto tiff = openFromMemory(*api, source);
        if (!tiff) return {};
        return readFirstImage(*api, tiff.get());
    } catch (...) {
        return {};
    }
}

} // namespace vornik
