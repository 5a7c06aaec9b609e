// HEIF (HEIC from phones and cameras) and AVIF to grey through libheif: the primary image, or a
// thumbnail of it that is large enough to hold a readable code, since libheif has no scaled
// decode. Grid images are put together by libheif itself.
#include "decode_limits.h"
#include "format_decoders.h"

#include <algorithm>
#include <libheif/heif.h>
#include <memory>
#include <vector>

namespace vornik {
namespace {

// As for a raw file's preview: a thumbnail this large holds any code a reader could still see,
// at a fraction of the primary image's decode.
constexpr int kUsefulThumbnailSide = 1000;

template <typename T, void (*Release)(T*)> struct HeifDeleter {
    void operator()(T* p) const { Release(p); }
};
using Context = std::unique_ptr<heif_context, HeifDeleter<heif_context, heif_context_free>>;
using Handle = std::unique_ptr<heif_image_handle,
                               HeifDeleter<const heif_image_handle, heif_image_handle_release>>;
using Image = std::unique_ptr<heif_image, HeifDeleter<const heif_image, heif_image_release>>;

void initialiseOnce() {
    // Reference counted by libheif; held for the life of the process.
    static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)initialised;
}

// The largest thumbnail of `primary` when it is large enough to read, else the primary itself.
Handle imageToDecode(Handle primary) {
    const int count = heif_image_handle_get_number_of_thumbnails(primary.get());
    if (count <= 0) return primary;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), ids.data(), count);
    Handle best;
    for (const heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary.get(), id, &raw).code != heif_error_Ok)
            continue;
        Handle thumbnail(raw);
        const int side =
            std::max(heif_image_handle_get_width(raw), heif_image_handle_get_height(raw));
        if (side >= kUsefulThumbnailSide &&
            (!best || side > std::max(heif_image_handle_get_width(best.get()),
                                      heif_image_handle_get_height(best.get()))))
            best = std::move(thumbnail);
    }
    return best ? std::move(best) : std::move(primary);
}

// Grey from the luma plane, or from the colour planes when the image is stored as RGB.
GreyImage greyOf(const heif_image* image) {
    const int width = heif_image_get_primary_width(image);
    const int height = heif_image_get_primary_height(image);
    if (!dimensionsAcceptable(width, height)) return {};
    const heif_colorspace space = heif_image_get_colorspace(image);
    const bool rgb = space == heif_colorspace_RGB;
    const heif_channel first = rgb ? heif_channel_R : heif_channel_Y;
    const int bits = heif_image_get_bits_per_pixel_range(image, first);
    if (bits < 1 || bits > 16) return {};
    const int shift = bits > 8 ? bits - 8 : 0;
    const auto sample = [shift](const std::uint8_t* row, int x) -> unsigned {
        if (shift == 0) return row[x];
        return static_cast<unsigned>(reinterpret_cast<const std::uint16_t*>(row)[x]) >> shift;
    };
    int strides[3] = {0, 0, 0};
    const std::uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    const heif_channel channels[3] = {first, heif_channel_G, heif_channel_B};
    for (int c = 0; c < (rgb ? 3 : 1); ++c) {
        planes[c] = heif_image_get_plane_readonly(image, channels[c], &strides[c]);
        if (!planes[c] || heif_image_get_width(image, channels[c]) < width ||
            heif_image_get_height(image, channels[c]) < height)
            return {};
    }
    GreyImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(pixelCount(width, height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* to = out.row(y);
        const std::uint8_t* rows[3];
        for (int c = 0; c < 3; ++c)
            rows[c] = planes[c] ? planes[c] + toSize(y) * toSize(strides[c]) : nullptr;
        for (int x = 0; x < width; ++x)
            to[x] = rgb ? lumaOf(sample(rows[0], x), sample(rows[1], x), sample(rows[2], x))
                        : static_cast<std::uint8_t>(sample(rows[0], x));
    }
    return out;
}

} // namespace

GreyImage decodeHeif(Bytes bytes) {
    try {
        initialiseOnce();
        Context context(heif_context_alloc());
        if (!context) return {};
        heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(kMaxSide));
        if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(),
                                                       nullptr)
                .code != heif_error_Ok)
            return {};
        heif_image_handle* raw = nullptr;
        if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok)
            return {};
        Handle handle = imageToDecode(Handle(raw));
        if (!dimensionsAcceptable(heif_image_handle_get_width(handle.get()),
                                  heif_image_handle_get_height(handle.get())))
            return {};
        std::unique_ptr<heif_decoding_options,
                        HeifDeleter<heif_decoding_options, heif_decoding_options_free>>
            options(heif_decoding_options_alloc());
        // A code reads the same turned or mirrored; the turn would only cost a copy.
        options->ignore_transformations = 1;
        heif_image* decoded = nullptr;
        // The stored colour space, unconverted: its luma plane is the grey.
        if (heif_decode_image(handle.get(), &decoded, heif_colorspace_undefined,
                              heif_chroma_undefined, options.get())
                .code != heif_error_Ok)
            return {};
        Image image(decoded);
        return greyOf(image.get());
    } catch (...) {
        return {};
    }
}

} // namespace vornik
