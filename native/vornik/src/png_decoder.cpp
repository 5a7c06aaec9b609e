// PNG to grey through libpng, row by row, with errors caught per call rather than printed.
#include "alpha_over_white.h"
#include "decode_limits.h"
#include "format_decoders.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>

namespace vornik {
namespace {

struct PngSource {
    Bytes bytes;
    std::size_t position = 0;
};

// libpng's defaults print to stderr and abort the process on a broken file; ours return to the
// setjmp in readPng instead, and say nothing.
[[noreturn]] void onPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, std::size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->bytes.size() - source->position) png_error(png, "truncated");
    std::memcpy(out, source->bytes.data() + source->position, count);
    source->position += count;
}

std::uint8_t greyOf(const png_byte* pixel, int channels) {
    switch (channels) {
    case 1:
        return pixel[0];
    case 2:
        return overWhite(pixel[0], pixel[1]);
    case 3:
        return lumaOf(pixel[0], pixel[1], pixel[2]);
    default:
        return overWhite(lumaOf(pixel[0], pixel[1], pixel[2]), pixel[3]);
    }
}

// Everything between setjmp and the last libpng call lives here, and nothing in this frame has a
// destructor: an error jumps straight back to the setjmp, past whatever the frame holds. The
// buffers therefore belong to the caller.
bool readPng(png_structp png, png_infop info, PngSource& source, std::vector<png_byte>& row,
             GreyImage& image) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, &source, readFromMemory);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (!dimensionsAcceptable(width, height)) return false;

    // Down to 8-bit grey, grey+alpha, RGB or RGBA; the conversion to grey is ours, so that PNG
    // gives the same grey for a colour as every other format.
    png_set_expand(png); // palette to RGB, low-bit grey to 8 bits, tRNS to alpha
    if (bitDepth == 16) png_set_scale_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if (channels < 1 || channels > 4 || png_get_bit_depth(png, info) != 8) return false;

    row.resize(png_get_rowbytes(png, info));
    if (row.size() < std::size_t{width} * toSize(channels)) return false;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);

    if (passes == 1) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            std::uint8_t* out = image.row(static_cast<int>(y));
            for (png_uint_32 x = 0; x < width; ++x)
                out[x] = greyOf(&row[x * toSize(channels)], channels);
        }
        return true;
    }
    // Interlaced: libpng hands every row once per pass and writes only that pass's pixels into
    // the row buffer, so each pass takes just its own pixels from it. One row of colour is all we
    // hold besides the grey image.
    for (int pass = 0; pass < passes; ++pass) {
        const auto firstColumn = static_cast<png_uint_32>(PNG_PASS_START_COL(pass));
        const auto columnStep = static_cast<png_uint_32>(PNG_PASS_COL_OFFSET(pass));
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            if (!PNG_ROW_IN_INTERLACE_PASS(y, static_cast<png_uint_32>(pass))) continue;
            std::uint8_t* out = image.row(static_cast<int>(y));
            for (png_uint_32 x = firstColumn; x < width; x += columnStep)
                out[x] = greyOf(&row[x * toSize(channels)], channels);
        }
    }
    return true;
}

struct PngHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngHandles() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

} // namespace

GreyImage decodePng(Bytes bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return {};
    try {
        PngHandles handles;
        handles.png =
            png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
        if (!handles.png) return {};
        handles.info = png_create_info_struct(handles.png);
        if (!handles.info) return {};

        PngSource source{bytes};
        std::vector<png_byte> row;
        GreyImage image;
        if (!readPng(handles.png, handles.info, source, row, image)) return {};
        return image;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace vornik
