// Recognises an image format from the first bytes of a file, never from its name.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vornik {

enum class ImageFormat { Unknown, Jpeg, Png, Tiff, WebP, Bmp, Gif, Tga, CameraRaw, Heif };

// `Tiff` covers every file with a TIFF header, which includes most camera raw formats (NEF, CR2,
// ARW, DNG, ...): the caller asks LibRaw first and falls back to libtiff. `CameraRaw` is for raw
// containers that are not TIFF-shaped (RAF, MRW, CRW, ARI, ORF and RW2 variants, and Canon's CR3,
// an ISO media file). `Heif` is HEIC, HEIF and AVIF, also ISO media files, told apart by brand.
ImageFormat sniffFormat(std::span<const std::uint8_t> bytes);

// The format's usual name, for messages: "JPEG", "camera raw", ...
std::string formatName(ImageFormat format);

} // namespace vornik
