#include "raw_decoder.h"

#include "decode_limits.h"

#include <algorithm>
#include <libraw/libraw.h>
#include <memory>

namespace vornik {
namespace {

// A preview smaller than this is a thumbnail for a camera's index screen; a code in it is too
// small to read, so the raw data itself is decoded instead, where that gives more pixels.
constexpr int kUsefulPreviewSide = 1000;

void ignoreMemoryError(void*, const char*, const char*) {}
void ignoreDataError(void*, const char*, const int) {}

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

bool takePreview(LibRaw& raw, RawPicture& out) {
    if (raw.unpack_thumb() != LIBRAW_SUCCESS) return false;
    const libraw_thumbnail_t& thumb = raw.imgdata.thumbnail;
    if (!thumb.thumb || thumb.tlength == 0) return false;
    const int previewSide = std::max<int>(thumb.twidth, thumb.theight);
    const int halfRawSide = std::max<int>(raw.imgdata.sizes.width, raw.imgdata.sizes.height) / 2;
    if (previewSide != 0 && previewSide < kUsefulPreviewSide && previewSide < halfRawSide)
        return false;
    if (thumb.tformat == LIBRAW_THUMBNAIL_JPEG) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(thumb.thumb);
        out.jpeg.assign(bytes, bytes + thumb.tlength);
        return true;
    }
    if (thumb.tformat == LIBRAW_THUMBNAIL_BITMAP) {
        const std::size_t needed =
            std::size_t{thumb.twidth} * std::size_t{thumb.theight} * toSize(thumb.tcolors);
        if (needed == 0 || needed > thumb.tlength) return false;
        out.image = greyFromRgb(reinterpret_cast<const std::uint8_t*>(thumb.thumb), thumb.twidth,
                                thumb.theight, thumb.tcolors);
        return !out.image.empty();
    }
    return false;
}

bool decodeHalfSize(LibRaw& raw, RawPicture& out) {
    libraw_output_params_t& params = raw.imgdata.params;
    params.half_size = 1; // one pixel per colour filter block: no demosaicing to pay for
    params.output_bps = 8;
    params.use_camera_wb = 1;
    params.output_color = 1; // sRGB
    if (raw.unpack() != LIBRAW_SUCCESS) return false;
    if (raw.dcraw_process() != LIBRAW_SUCCESS) return false;
    int error = 0;
    libraw_processed_image_t* image = raw.dcraw_make_mem_image(&error);
    if (!image) return false;
    std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> owner(
        image, LibRaw::dcraw_clear_mem);
    if (image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8) return false;
    const std::size_t needed =
        static_cast<std::size_t>(image->width) * image->height * image->colors;
    if (needed == 0 || needed > image->data_size) return false;
    out.image = greyFromRgb(image->data, image->width, image->height, image->colors);
    return !out.image.empty();
}

} // namespace

bool decodeCameraRaw(Bytes bytes, RawPicture& out) {
    try {
        // LibRaw's state is large; keep it off the worker thread's stack.
        auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
        raw->set_memerror_handler(ignoreMemoryError, nullptr);
        raw->set_dataerror_handler(ignoreDataError, nullptr);
        // LibRaw takes a non-const pointer but only reads through it.
        if (raw->open_buffer(const_cast<std::uint8_t*>(bytes.data()), bytes.size()) !=
            LIBRAW_SUCCESS)
            return false;
        const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
        if (!dimensionsAcceptable(sizes.raw_width, sizes.raw_height)) return false;
        if (takePreview(*raw, out)) return true;
        out = {};
        return decodeHalfSize(*raw, out);
    } catch (...) {
        out = {};
        return false;
    }
}

} // namespace vornik
