/*
 * Keeps a picture either as an encoded stream, decoded anew by each call of at(), or as a grey
 * image decoded once when it is opened. open() picks the way by format: for JPEG and WebP it takes
 * just the size, while the other image formats are decoded in full at once. Camera raw can end up
 * either way. An encoded picture views the bytes it was given, so a caller's buffer must outlive
 * it.
 */
#include "picture.h"

#include "decode_limits.h"
#include "file_bytes.h"
#include "grey_scaling.h"
#include "raw_decoder.h"

#include <webp/decode.h>

namespace vornik {

// Only the JPEG kinds can fill `damage`; it is cleared first, so for the others it stays "".
GreyImage Picture::at(int denominator, std::string* damage) const {
    if (damage) damage->clear();
    switch (_kind) {
    case Kind::Jpeg:
        return decodeJpeg(_encoded, denominator, damage);
    case Kind::JpegFile:
        return decodeJpeg(*_file, denominator, damage);
    case Kind::WebP:
        return decodeWebP(_encoded, denominator);
    case Kind::Decoded: {
        GreyImage image = _decoded;
        // One halving for each factor of two: 8 runs through 8, 4 and 2, so three halvings, and 1
        // returns a full-size copy.
        for (int d = denominator; d > 1; d /= 2)
            image = halved(image);
        return image;
    }
    }
    return {};
}

std::optional<Picture> Picture::fromJpeg(Bytes bytes) {
    const Size size = jpegSize(bytes);
    if (size.width <= 0) return std::nullopt;
    Picture p;
    p._kind = Kind::Jpeg;
    p._encoded = bytes;
    p._width = size.width;
    p._height = size.height;
    return p;
}

std::optional<Picture> Picture::openJpeg(std::shared_ptr<const OpenedFile> file) {
    if (!file) return std::nullopt;
    const Size size = jpegSize(*file);
    if (size.width <= 0) return std::nullopt;
    Picture p;
    p._kind = Kind::JpegFile;
    p._file = std::move(file);
    p._width = size.width;
    p._height = size.height;
    return p;
}

std::optional<Picture> Picture::fromWebP(Bytes bytes) {
    int width = 0, height = 0;
    // This reads the header alone, so damage further on in the stream shows only when at() decodes
    // it.
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) return std::nullopt;
    if (!dimensionsAcceptable(width, height)) return std::nullopt;
    Picture p;
    p._kind = Kind::WebP;
    p._encoded = bytes;
    p._width = width;
    p._height = height;
    return p;
}

std::optional<Picture> Picture::fromImage(GreyImage image) {
    // An empty image is how a failed decode arrives here from open(), and it becomes no picture.
    // `_kind` is left at its default, Decoded.
    if (image.empty()) return std::nullopt;
    Picture p;
    p._width = image.width;
    p._height = image.height;
    p._decoded = std::move(image);
    return p;
}

std::optional<Picture> Picture::fromRaw(Bytes bytes) {
    RawPicture raw;
    if (!decodeCameraRaw(bytes, raw)) return std::nullopt;
    if (raw.jpeg.empty()) return fromImage(std::move(raw.image));
    // The new picture views raw's buffer, which would be freed on return; the picture therefore
    // takes the buffer over below.
    auto p = fromJpeg(raw.jpeg);
    if (!p) return std::nullopt;
    // A moved vector keeps its buffer, so `_encoded` stays valid when the picture moves.
    p->_ownedEncoded = std::move(raw.jpeg);
    p->_encoded = p->_ownedEncoded;
    return p;
}

std::optional<Picture> Picture::open(Bytes bytes, ImageFormat format) {
    switch (format) {
    case ImageFormat::Jpeg:
        return fromJpeg(bytes);
    case ImageFormat::WebP:
        return fromWebP(bytes);
    case ImageFormat::Png:
        return fromImage(decodePng(bytes));
    case ImageFormat::Gif:
        return fromImage(decodeGif(bytes));
    case ImageFormat::Bmp:
        return fromImage(decodeBmp(bytes));
    case ImageFormat::Tga:
        return fromImage(decodeTga(bytes));
    case ImageFormat::CameraRaw:
        return fromRaw(bytes);
    case ImageFormat::Heif:
        return fromImage(decodeHeif(bytes));
    case ImageFormat::Tiff:
        // Most camera raw formats are TIFF inside; a plain TIFF is what LibRaw turns down.
        if (auto raw = fromRaw(bytes)) return raw;
        return fromImage(decodeTiff(bytes));
    case ImageFormat::Unknown:
        break;
    }
    return std::nullopt;
}

} // namespace vornik
