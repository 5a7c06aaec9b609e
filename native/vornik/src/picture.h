// What a file decodes to: a JPEG or WebP stream that can be decoded at a chosen scale, or an
// image that its format only gives at full size.
#pragma once

#include "format_decoders.h"
#include "grey_image.h"
#include "image_format.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace vornik {

class Picture {
  public:
    // Nothing when the bytes do not decode as `format` or exceed the pixel limit.
    static std::optional<Picture> open(Bytes bytes, ImageFormat format);

    int fullWidth() const { return width_; }
    int fullHeight() const { return height_; }
    int fullLongSide() const { return std::max(width_, height_); }
    std::int64_t fullPixels() const { return static_cast<std::int64_t>(width_) * height_; }

    // The picture with each side divided by `denominator` (1, 2, 4 or 8).
    GreyImage at(int denominator) const;

  private:
    enum class Kind { Jpeg, WebP, Decoded };
    Kind kind_ = Kind::Decoded;
    Bytes encoded_;
    std::vector<std::uint8_t> ownedEncoded_; // a raw file's JPEG preview
    GreyImage decoded_;
    int width_ = 0;
    int height_ = 0;

    static std::optional<Picture> fromJpeg(Bytes bytes);
    static std::optional<Picture> fromWebP(Bytes bytes);
    static std::optional<Picture> fromImage(GreyImage image);
    static std::optional<Picture> fromRaw(Bytes bytes);
};

} // namespace vornik
