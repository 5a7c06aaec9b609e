/*
 * Turns a camera raw file held in memory into either the bytes of its embedded JPEG preview or a
 * grey image. The LibRaw functions are bound once into a table that the later steps call through.
 * One handle then carries the state of a file: it is opened on the bytes, its raw dimensions are
 * checked, the preview is tried, and only if that is refused is the sensor data unpacked and
 * processed at half size. Results are copied out before the handle closes, and failures come back
 * as false.
 */
#include "raw_decoder.h"

#include "decode_limits.h"
#include "runtime_library.h"

#include <algorithm>
#include <libraw/libraw.h>
#include <memory>

namespace vornik {
namespace {

// LibRaw and what it brings (OpenMP, Little CMS) are opened with the first raw or TIFF file:
// through its C interface, whose handle is LibRaw's own `imgdata`.
struct LibRawApi {
    // Each pointer takes its type from LibRaw's header, so calls through the table are checked
    // against the declared signatures.
    decltype(&libraw_init) init;
    decltype(&libraw_close) close;
    decltype(&libraw_set_memerror_handler) setMemoryErrorHandler;
    decltype(&libraw_set_dataerror_handler) setDataErrorHandler;
    decltype(&libraw_open_buffer) openBuffer;
    decltype(&libraw_unpack_thumb) unpackThumb;
    decltype(&libraw_unpack) unpack;
    decltype(&libraw_dcraw_process) process;
    decltype(&libraw_dcraw_make_mem_image) makeMemoryImage;
    decltype(&libraw_dcraw_clear_mem) clearMemory;
};

// Gives null when the library or one of its functions is missing; `loadedOnce` keeps that answer
// too, so a failed load is not retried.
const LibRawApi* loadLibRaw() {
#if defined(__APPLE__)
    void* library = openRuntimeLibrary("libraw_r.20.dylib");
#else
    void* library = openRuntimeLibrary("libraw_r.so.20");
#endif
    if (!library) return nullptr;
    static LibRawApi api;
    // Binding stops at the first missing function, and a partly filled table is not handed out.
    const bool bound =
        bindFunction(library, "libraw_init", api.init) &&
        bindFunction(library, "libraw_close", api.close) &&
        bindFunction(library, "libraw_set_memerror_handler", api.setMemoryErrorHandler) &&
        bindFunction(library, "libraw_set_dataerror_handler", api.setDataErrorHandler) &&
        bindFunction(library, "libraw_open_buffer", api.openBuffer) &&
        bindFunction(library, "libraw_unpack_thumb", api.unpackThumb) &&
        bindFunction(library, "libraw_unpack", api.unpack) &&
        bindFunction(library, "libraw_dcraw_process", api.process) &&
        bindFunction(library, "libraw_dcraw_make_mem_image", api.makeMemoryImage) &&
        bindFunction(library, "libraw_dcraw_clear_mem", api.clearMemory);
    return bound ? &api : nullptr;
}

// A preview smaller than this is a thumbnail for a camera's index screen; a code in it is too
// small to read, so the raw data itself is decoded instead, where that gives more pixels.
constexpr int kUsefulPreviewSide = 1000;

// LibRaw's default handlers print to stderr; these stay silent, and failures are seen through
// return codes instead.
void ignoreMemoryError(void*, const char*, const char*) {}
void ignoreDataError(void*, const char*, const int) {}

// Expects tightly packed 8-bit samples, and the caller must have checked that `data` holds width *
// height * colours bytes. With three colours, pixel 2 reads bytes 6 to 8. An empty image means
// refusal.
GreyImage greyFromRgb(const std::uint8_t* data, int width, int height, int colours) {
    GreyImage out;
    if (colours != 1 && colours != 3) return out;
    if (!dimensionsAcceptable(width, height)) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(pixelCount(width, height));
    const std::size_t count = out.pixels.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * toSize(colours);
        out.pixels[i] = colours == 1 ? p[0] : lumaOf(p[0], p[1], p[2]);
    }
    return out;
}

bool takePreview(const LibRawApi& api, libraw_data_t* raw, RawPicture& out) {
    if (api.unpackThumb(raw) != LIBRAW_SUCCESS) return false;
    const libraw_thumbnail_t& thumb = raw->thumbnail;
    if (!thumb.thumb || thumb.tlength == 0) return false;
    const int previewSide = std::max<int>(thumb.twidth, thumb.theight);
    const int halfRawSide = std::max<int>(raw->sizes.width, raw->sizes.height) / 2;
    // A 160-pixel preview of a 6000-pixel raw is refused (below both 1000 and 3000), while a
    // 640-pixel one of a 1200-pixel raw stays, as half size gives only 600. A side of 0 means the
    // size is unstated, which a JPEG can still supply.
    if (previewSide != 0 && previewSide < kUsefulPreviewSide && previewSide < halfRawSide)
        return false;
    if (thumb.tformat == LIBRAW_THUMBNAIL_JPEG) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(thumb.thumb);
        // Copied because the thumbnail's memory belongs to the handle.
        out.jpeg.assign(bytes, bytes + thumb.tlength);
        return true;
    }
    if (thumb.tformat == LIBRAW_THUMBNAIL_BITMAP) {
        const std::size_t needed =
            std::size_t{thumb.twidth} * std::size_t{thumb.theight} * toSize(thumb.tcolors);
        // A bitmap of 160 by 120 in three colours needs 57600 bytes; a shorter buffer would be
        // read past its end.
        if (needed == 0 || needed > thumb.tlength) return false;
        out.image = greyFromRgb(reinterpret_cast<const std::uint8_t*>(thumb.thumb), thumb.twidth,
                                thumb.theight, thumb.tcolors);
        return !out.image.empty();
    }
    return false;
}

bool decodeHalfSize(const LibRawApi& api, libraw_data_t* raw, RawPicture& out) {
    libraw_output_params_t& params = raw->params;
    params.half_size = 1; // one pixel per colour filter block: no demosaicing to pay for
    // `greyFromRgb` reads one byte per sample, so 16-bit output would not fit it.
    params.output_bps = 8;
    params.use_camera_wb = 1;
    params.output_color = 1; // sRGB
    if (api.unpack(raw) != LIBRAW_SUCCESS) return false;
    if (api.process(raw) != LIBRAW_SUCCESS) return false;
    int error = 0;
    libraw_processed_image_t* image = api.makeMemoryImage(raw, &error);
    if (!image) return false;
    // Frees LibRaw's image on every return below, after the grey copy is made.
    std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> owner(
        image, api.clearMemory);
    if (image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8) return false;
    const std::size_t needed =
        static_cast<std::size_t>(image->width) * image->height * image->colors;
    if (needed == 0 || needed > image->data_size) return false;
    out.image = greyFromRgb(image->data, image->width, image->height, image->colors);
    return !out.image.empty();
}

} // namespace

bool decodeCameraRaw(Bytes bytes, RawPicture& out) {
    const LibRawApi* api = loadedOnce<loadLibRaw>();
    if (!api) return false;
    try {
        // LibRaw's state is large; it lives on the heap, not on the worker thread's stack.
        const auto close = [api](libraw_data_t* raw) { api->close(raw); };
        // Closes the handle on each way out, exceptions included. `bytes` must outlive it, since
        // unpacking still reads from the opened buffer.
        std::unique_ptr<libraw_data_t, decltype(close)> raw(api->init(LIBRAW_OPTIONS_NONE), close);
        if (!raw) return false;
        api->setMemoryErrorHandler(raw.get(), ignoreMemoryError, nullptr);
        api->setDataErrorHandler(raw.get(), ignoreDataError, nullptr);
        // LibRaw takes a non-const pointer but only reads through it.
        if (api->openBuffer(raw.get(), const_cast<std::uint8_t*>(bytes.data()), bytes.size()) !=
            LIBRAW_SUCCESS)
            return false;
        const libraw_image_sizes_t& sizes = raw->sizes;
        // Checked before unpacking, so that an oversized header costs no large decode.
        if (!dimensionsAcceptable(sizes.raw_width, sizes.raw_height)) return false;
        if (takePreview(*api, raw.get(), out)) return true;
        out = {};
        return decodeHalfSize(*api, raw.get(), out);
    } catch (...) {
        out = {};
        return false;
    }
}

} // namespace vornik
