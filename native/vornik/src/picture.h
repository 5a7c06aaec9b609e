// What a file decodes to: a JPEG or WebP stream that can be decoded at a chosen scale, or an
// image that its format only gives at full size.
#pragma once

#include "format_decoders.h"
#include "grey_image.h"
#include "image_format.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vornik {

class Picture {
  public:
    // Nothing when the bytes do not decode as `format` or exceed the pixel limit.
    static std::optional<Picture> open(Bytes bytes, ImageFormat format);
    // A JPEG file, read from the file at each decode.
    static std::optional<Picture> openJpeg(std::shared_ptr<const OpenedFile> file);

    int fullWidth() const { return _width; }
    int fullHeight() const { return _height; }
    int fullLongSide() const { return std::max(_width, _height); }
    std::int64_t fullPixels() const { return static_cast<std::int64_t>(_width) * _height; }

    // The picture with each side divided by `denominator` (1, 2, 4 or 8). A JPEG stream decoded
    // only in part gives what survived; `damage`, when given, says what was lost, else "".
    GreyImage at(int denominator, std::string* damage = nullptr) const;

  private:
    enum class Kind { Jpeg, JpegFile, WebP, Decoded };
    Kind _kind = Kind::Decoded;
    Bytes _encoded;
    std::shared_ptr<const OpenedFile> _file;
    std::vector<std::uint8_t> _ownedEncoded; // a raw file's JPEG preview
    GreyImage _decoded;
    int _width = 0;
    int _height = 0;

    static std::optional<Picture> fromJpeg(Bytes bytes);
    static std::optional<Picture> fromWebP(Bytes bytes);
    static std::optional<Picture> fromImage(GreyImage image);
    static std::optional<Picture> fromRaw(Bytes bytes);
};

} // namespace vornik
