// HEIF (HEIC from phones and cameras) and AVIF to grey through libheif: the primary image, or a
// thumbnail of it that is large enough to hold a readable code, since libheif has no scaled
// decode. Grid images are put together by libheif itself.
#include "decode_limits.h"
#include "format_decoders.h"
#include "runtime_library.h"

#include <algorithm>
#include <libheif/heif.h>
#include <memory>
#include <vector>

namespace vornik {
namespace {

// As for a raw file's preview: a thumbnail this large holds any code a reader could still see,
// at a fraction of the primary image's decode.
constexpr int kUsefulThumbnailSide = 1000;

// libheif brings its codecs (x265, libde265, dav1d, aom), whose loading and start-up cost more
// than reading a small picture whole; it is opened when the first HEIF or AVIF file comes.
struct HeifApi {
    decltype(&heif_init) init;
    decltype(&heif_context_alloc) contextAlloc;
    decltype(&heif_context_free) contextFree;
    decltype(&heif_context_set_maximum_image_size_limit) setMaximumSize;
    decltype(&heif_context_read_from_memory_without_copy) readFromMemory;
    decltype(&heif_context_get_primary_image_handle) primaryHandle;
    decltype(&heif_image_handle_release) handleRelease;
    decltype(&heif_image_handle_get_width) handleWidth;
    decltype(&heif_image_handle_get_height) handleHeight;
    decltype(&heif_image_handle_get_number_of_thumbnails) thumbnailCount;
    decltype(&heif_image_handle_get_list_of_thumbnail_IDs) thumbnailIds;
    decltype(&heif_image_handle_get_thumbnail) thumbnail;
    decltype(&heif_decoding_options_alloc) optionsAlloc;
    decltype(&heif_decoding_options_free) optionsFree;
    decltype(&heif_decode_image) decode;
    decltype(&heif_image_release) imageRelease;
    decltype(&heif_image_get_primary_width) primaryWidth;
    decltype(&heif_image_get_primary_height) primaryHeight;
    decltype(&heif_image_get_colorspace) colorspace;
    decltype(&heif_image_get_bits_per_pixel_range) bitsPerPixel;
    decltype(&heif_image_get_plane_readonly) plane;
    decltype(&heif_image_get_width) planeWidth;
    decltype(&heif_image_get_height) planeHeight;
};

const HeifApi* loadHeif() {
#if defined(__APPLE__)
    void* library = openRuntimeLibrary("libheif.1.dylib");
#else
    void* library = openRuntimeLibrary("libheif.so.1");
#endif
    if (!library) return nullptr;
    static HeifApi api;
    const bool bound =
        bindFunction(library, "heif_init", api.init) &&
        bindFunction(library, "heif_context_alloc", api.contextAlloc) &&
        bindFunction(library, "heif_context_free", api.contextFree) &&
        bindFunction(library, "heif_context_set_maximum_image_size_limit", api.setMaximumSize) &&
        bindFunction(library, "heif_context_read_from_memory_without_copy", api.readFromMemory) &&
        bindFunction(library, "heif_context_get_primary_image_handle", api.primaryHandle) &&
        bindFunction(library, "heif_image_handle_release", api.handleRelease) &&
        bindFunction(library, "heif_image_handle_get_width", api.handleWidth) &&
        bindFunction(library, "heif_image_handle_get_height", api.handleHeight) &&
        bindFunction(library, "heif_image_handle_get_number_of_thumbnails", api.thumbnailCount) &&
        bindFunction(library, "heif_image_handle_get_list_of_thumbnail_IDs", api.thumbnailIds) &&
        bindFunction(library, "heif_image_handle_get_thumbnail", api.thumbnail) &&
        bindFunction(library, "heif_decoding_options_alloc", api.optionsAlloc) &&
        bindFunction(library, "heif_decoding_options_free", api.optionsFree) &&
        bindFunction(library, "heif_decode_image", api.decode) &&
        bindFunction(library, "heif_image_release", api.imageRelease) &&
        bindFunction(library, "heif_image_get_primary_width", api.primaryWidth) &&
        bindFunction(library, "heif_image_get_primary_height", api.primaryHeight) &&
        bindFunction(library, "heif_image_get_colorspace", api.colorspace) &&
        bindFunction(library, "heif_image_get_bits_per_pixel_range", api.bitsPerPixel) &&
        bindFunction(library, "heif_image_get_plane_readonly", api.plane) &&
        bindFunction(library, "heif_image_get_width", api.planeWidth) &&
        bindFunction(library, "heif_image_get_height", api.planeHeight);
    if (!bound) return nullptr;
    // Reference counted by libheif; held for the life of the process.
    api.init(nullptr);
    return &api;
}

struct ContextFree {
    const HeifApi* api;
    void operator()(heif_context* p) const { api->contextFree(p); }
};
struct HandleRelease {
    const HeifApi* api;
    void operator()(heif_image_handle* p) const { api->handleRelease(p); }
};
struct ImageRelease {
    const HeifApi* api;
    void operator()(heif_image* p) const { api->imageRelease(p); }
};
struct OptionsFree {
    const HeifApi* api;
    void operator()(heif_decoding_options* p) const { api->optionsFree(p); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using Image = std::unique_ptr<heif_image, ImageRelease>;
using Options = std::unique_ptr<heif_decoding_options, OptionsFree>;

int longSideOf(const HeifApi& h, const heif_image_handle* handle) {
    return std::max(h.handleWidth(handle), h.handleHeight(handle));
}

// The largest thumbnail of `primary` when it is large enough to read, else the primary itself.
Handle imageToDecode(const HeifApi& h, Handle primary) {
    const int count = h.thumbnailCount(primary.get());
    if (count <= 0) return primary;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    h.thumbnailIds(primary.get(), ids.data(), count);
    Handle best(nullptr, {&h});
    for (const heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        if (h.thumbnail(primary.get(), id, &raw).code != heif_error_Ok) continue;
        Handle thumbnail(raw, {&h});
        const int side = longSideOf(h, raw);
        if (side >= kUsefulThumbnailSide && (!best || side > longSideOf(h, best.get())))
            best = std::move(thumbnail);
    }
    return best ? std::move(best) : std::move(primary);
}

// Grey from the luma plane, or from the colour planes when the image is stored as RGB.
GreyImage greyOf(const HeifApi& h, const heif_image* image) {
    const int width = h.primaryWidth(image);
    const int height = h.primaryHeight(image);
    if (!dimensionsAcceptable(width, height)) return {};
    const heif_colorspace space = h.colorspace(image);
    const bool rgb = space == heif_colorspace_RGB;
    const heif_channel first = rgb ? heif_channel_R : heif_channel_Y;
    const int bits = h.bitsPerPixel(image, first);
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
        planes[c] = h.plane(image, channels[c], &strides[c]);
        if (!planes[c] || h.planeWidth(image, channels[c]) < width ||
            h.planeHeight(image, channels[c]) < height)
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
    const HeifApi* h = loadedOnce<loadHeif>();
    if (!h) return {};
    try {
        Context context(h->contextAlloc(), {h});
        if (!context) return {};
        h->setMaximumSize(context.get(), static_cast<int>(kMaxSide));
        if (h->readFromMemory(context.get(), bytes.data(), bytes.size(), nullptr).code !=
            heif_error_Ok)
            return {};
        heif_image_handle* raw = nullptr;
        if (h->primaryHandle(context.get(), &raw).code != heif_error_Ok) return {};
        Handle handle = imageToDecode(*h, Handle(raw, {h}));
        if (!dimensionsAcceptable(h->handleWidth(handle.get()), h->handleHeight(handle.get())))
            return {};
        Options options(h->optionsAlloc(), {h});
        // A code reads the same turned or mirrored; the turn would only cost a copy.
        options->ignore_transformations = 1;
        heif_image* decoded = nullptr;
        // The stored colour space, unconverted: its luma plane is the grey.
        if (h->decode(handle.get(), &decoded, heif_colorspace_undefined, heif_chroma_undefined,
                      options.get())
                .code != heif_error_Ok)
            return {};
        Image image(decoded, {h});
        return greyOf(*h, image.get());
    } catch (...) {
        return {};
    }
}

} // namespace vornik
