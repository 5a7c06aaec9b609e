#include "image_format.h"

#include <algorithm>
#include <cstring>

namespace vornik {
namespace {

// Takes the magic as a literal so that its length counts embedded zero bytes.
template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, const char (&magic)[N],
                std::size_t offset = 0) {
    const std::size_t n = N - 1;
    return bytes.size() >= offset + n && std::memcmp(bytes.data() + offset, magic, n) == 0;
}

// TGA has no magic number; accept a header whose every field holds a value the format allows.
bool looksLikeTga(std::span<const std::uint8_t> b) {
    if (b.size() < 18) return false;
    const unsigned idLength = b[0], colourMapType = b[1], imageType = b[2];
    const unsigned width = static_cast<unsigned>(b[12] | (b[13] << 8));
    const unsigned height = static_cast<unsigned>(b[14] | (b[15] << 8)), depth = b[16];
    (void)idLength;
    const bool typeOk = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                        imageType == 10 || imageType == 11;
    const bool mapOk =
        colourMapType == 0 || (colourMapType == 1 && (imageType == 1 || imageType == 9));
    const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return typeOk && mapOk && depthOk && width > 0 && height > 0;
}

// An ISO base media file ("ftyp" box first) of a brand we read: Canon's raw, or a HEIF still
// image (HEVC or AV1 coded). The major brand is enough for every camera and phone; the
// compatible brands are looked at too, for files written by converters.
ImageFormat isoMediaFormat(std::span<const std::uint8_t> b) {
    if (!startsWith(b, "ftyp", 4) || b.size() < 16) return ImageFormat::Unknown;
    if (startsWith(b, "crx ", 8)) return ImageFormat::CameraRaw;
    const std::size_t boxSize =
        (std::size_t{b[0]} << 24) | (std::size_t{b[1]} << 16) | (std::size_t{b[2]} << 8) | b[3];
    const std::size_t end = std::min(boxSize, b.size());
    static constexpr const char* kStillBrands[] = {"heic", "heix", "heim", "heis", "mif1",
                                                   "mif2", "avif", "msf1", "hevc", "hevx"};
    for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4)
        for (const char* brand : kStillBrands)
            if (std::memcmp(b.data() + at, brand, 4) == 0) return ImageFormat::Heif;
    return ImageFormat::Unknown;
}

} // namespace

ImageFormat sniffFormat(std::span<const std::uint8_t> b) {
    if (startsWith(b, "\xFF\xD8\xFF")) return ImageFormat::Jpeg;
    if (startsWith(b, "\x89PNG\r\n\x1A\n")) return ImageFormat::Png;
    if (startsWith(b, "RIFF") && startsWith(b, "WEBP", 8)) return ImageFormat::WebP;
    if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a")) return ImageFormat::Gif;
    if (startsWith(b, "II*\0") || startsWith(b, "MM\0*")) return ImageFormat::Tiff;
    // Raw containers of their own shape: Olympus ORF, Panasonic RW2, Fujifilm RAF, Minolta MRW,
    // Canon CRW, ARRI, Sony SRF/SR2 variants and Leaf/Phase One headers are all left to LibRaw.
    if (startsWith(b, "IIRO") || startsWith(b, "IIRS") || startsWith(b, "MMOR") ||
        startsWith(b, "IIU\0") || startsWith(b, "FUJIFILM") || startsWith(b, "\0MRM") ||
        startsWith(b, "HEAPCCDR", 6) || startsWith(b, "ARRI") || startsWith(b, "IIII") ||
        startsWith(b, "MMMM"))
        return ImageFormat::CameraRaw;
    if (const ImageFormat iso = isoMediaFormat(b); iso != ImageFormat::Unknown) return iso;
    if (startsWith(b, "BM") && b.size() >= 26) return ImageFormat::Bmp;
    if (looksLikeTga(b)) return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

std::string formatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::Jpeg:
        return "JPEG";
    case ImageFormat::Png:
        return "PNG";
    case ImageFormat::Tiff:
        return "TIFF";
    case ImageFormat::WebP:
        return "WebP";
    case ImageFormat::Bmp:
        return "BMP";
    case ImageFormat::Gif:
        return "GIF";
    case ImageFormat::Tga:
        return "TGA";
    case ImageFormat::CameraRaw:
        return "camera raw";
    case ImageFormat::Heif:
        return "HEIF";
    case ImageFormat::Unknown:
        break;
    }
    return "unknown";
}

} // namespace vornik
