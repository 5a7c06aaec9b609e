#include "qr_reader.h"

#include "code_candidates.h"
#include "decode_limits.h"
#include "evidence_passes.h"
#include "file_bytes.h"
#include "format_decoders.h"
#include "grey_scaling.h"
#include "image_format.h"
#include "qr_locator.h"
#include "raw_decoder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>
#include <webp/decode.h>

namespace vornik {
namespace {

// The pyramid's smallest level, scanned in a millisecond: a code that fills the frame has modules
// of a dozen pixels here, where zxing-cpp's local threshold, which punches holes into modules of
// several dozen, still reads it.
constexpr int kSmallestSide = 350;
// The first decode is the smallest DCT scale with at least this long side: 1/4 of a 24 MP frame.
// Codes that are too small to read there still stand out as busy regions, which are then decoded
// again at twice the scale, and only they are scanned.
constexpr int kWorkingSide = 1400;
// Below this many pixels every extra pass together costs less than one decode of a photograph.
constexpr std::int64_t kCheapPixels = 2'500'000;
// Codes in images this small are enlarged before a last attempt.
constexpr int kTinySide = 480;

int longSide(const GreyImage& image) {
    return std::max(image.width, image.height);
}

// What a file decodes to: a JPEG or WebP stream that can be decoded at a chosen scale, or an
// image that its format only gives at full size.
class Picture {
  public:
    static std::optional<Picture> open(Bytes bytes, ImageFormat format);

    int fullLongSide() const { return std::max(width_, height_); }
    std::int64_t fullPixels() const { return static_cast<std::int64_t>(width_) * height_; }

    // The picture with each side divided by `denominator` (1, 2, 4 or 8).
    GreyImage at(int denominator) const {
        switch (kind_) {
        case Kind::Jpeg:
            return decodeJpeg(encoded_, denominator);
        case Kind::WebP:
            return decodeWebP(encoded_, denominator);
        case Kind::Decoded: {
            GreyImage image = decoded_;
            for (int d = denominator; d > 1; d /= 2)
                image = halved(image);
            return image;
        }
        }
        return {};
    }

  private:
    enum class Kind { Jpeg, WebP, Decoded };
    Kind kind_ = Kind::Decoded;
    Bytes encoded_;
    std::vector<std::uint8_t> ownedEncoded_; // a raw file's JPEG preview
    GreyImage decoded_;
    int width_ = 0;
    int height_ = 0;

    static std::optional<Picture> fromJpeg(Bytes bytes) {
        const Size size = jpegSize(bytes);
        if (size.width <= 0) return std::nullopt;
        Picture p;
        p.kind_ = Kind::Jpeg;
        p.encoded_ = bytes;
        p.width_ = size.width;
        p.height_ = size.height;
        return p;
    }

    static std::optional<Picture> fromImage(GreyImage image) {
        if (image.empty()) return std::nullopt;
        Picture p;
        p.width_ = image.width;
        p.height_ = image.height;
        p.decoded_ = std::move(image);
        return p;
    }

    static std::optional<Picture> fromRaw(Bytes bytes) {
        RawPicture raw;
        if (!decodeCameraRaw(bytes, raw)) return std::nullopt;
        if (raw.jpeg.empty()) return fromImage(std::move(raw.image));
        auto p = fromJpeg(raw.jpeg);
        if (!p) return std::nullopt;
        // A moved vector keeps its buffer, so `encoded_` stays valid when the picture moves.
        p->ownedEncoded_ = std::move(raw.jpeg);
        p->encoded_ = p->ownedEncoded_;
        return p;
    }
};

std::optional<Picture> Picture::open(Bytes bytes, ImageFormat format) {
    switch (format) {
    case ImageFormat::Jpeg:
        return fromJpeg(bytes);
    case ImageFormat::WebP: {
        int width = 0, height = 0;
        if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) return std::nullopt;
        if (!dimensionsAcceptable(width, height)) return std::nullopt;
        Picture p;
        p.kind_ = Kind::WebP;
        p.encoded_ = bytes;
        p.width_ = width;
        p.height_ = height;
        return p;
    }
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
    case ImageFormat::Tiff:
        // Most camera raw formats are TIFF inside; a plain TIFF is what LibRaw turns down.
        if (auto raw = fromRaw(bytes)) return raw;
        return fromImage(decodeTiff(bytes));
    case ImageFormat::Unknown:
        break;
    }
    return std::nullopt;
}

class Search {
  public:
    explicit Search(ReadMode mode) : thorough_(mode == ReadMode::Thorough) {}

    // Scans one image with the passes that this mode and the image's cost allow; true when a
    // code was read.
    bool scan(const GreyImage& image, bool cheap) {
        if (image.empty()) return false;
        if (attempt(image, {})) return true;
        if (!(thorough_ || cheap || lastCodeLike_)) return false;
        if (attempt(image, {.binarization = Binarization::GlobalHistogram})) return true;
        if (!(thorough_ || cheap)) return false;
        // The passes below each read a few more of the hard photographs (warped cards, texture
        // inside the modules, tiny prints) that the two above miss; on a small image they cost
        // less together than one decode of a photograph.
        if (attempt(image, {.inverted = true})) return true;
        if (attempt(image, {.binarization = Binarization::GlobalHistogram, .quarterTurn = true}))
            return true;
        if (longSide(image) < kTinySide) {
            const GreyImage bigger = enlarged(image, 2);
            if (attempt(bigger, {})) return true;
            if (attempt(bigger, {.binarization = Binarization::GlobalHistogram})) return true;
            if (attempt(enlarged(image, 3), {.binarization = Binarization::FixedThreshold}))
                return true;
        }
        return false;
    }

    bool scanInverted(const GreyImage& image) {
        return !image.empty() && attempt(image, {.inverted = true});
    }

    bool sawCodeLike() const { return codeLike_; }
    bool thorough() const { return thorough_; }
    const std::string& text() const { return text_; }

  private:
    bool thorough_;
    bool codeLike_ = false;
    bool lastCodeLike_ = false;
    std::string text_;

    bool attempt(const GreyImage& image, const ScanOptions& options) {
        const ScanResult r = scanForQr(image, options);
        lastCodeLike_ = r.codeLike;
        codeLike_ = codeLike_ || r.codeLike;
        if (r.found) text_ = r.text;
        return r.found;
    }
};

// Whether any level below the working level and its half shows busy regions: a large code
// whose modules are too coarse to look busy at those scales.
bool busyAtSmallerLevels(const std::vector<GreyImage>& levels) {
    for (std::size_t i = 2; i < levels.size(); ++i)
        if (!codeCandidates(levels[i]).empty()) return true;
    return false;
}

std::string readPicture(const Picture& picture, ReadMode mode) {
    Search search(mode);
    const bool cheap = picture.fullPixels() <= kCheapPixels;

    int denominator = 1;
    while (denominator < 8 && picture.fullLongSide() / (denominator * 2) >= kWorkingSide)
        denominator *= 2;

    // Decode once at the working scale and build the smaller levels in memory: for JPEG, the
    // entropy decoding that every scale pays dominates the cost.
    std::vector<GreyImage> levels;
    levels.push_back(picture.at(denominator));
    if (levels.back().empty()) return {};
    while (longSide(levels.back()) / 2 >= kSmallestSide)
        levels.push_back(halved(levels.back()));

    // The smaller levels are scanned whole: large codes are read there at once.
    for (auto level = levels.rbegin(); level + 1 != levels.rend(); ++level)
        if (search.scan(*level, cheap)) return search.text();
    // Light modules on a dark ground show the passes above no finder pattern, and a large such
    // code no busy region either; at the smallest level an inverted look costs well under a
    // millisecond.
    if (search.scanInverted(levels.back())) return search.text();

    // The working level is scanned whole only where that is cheap or something code-like was
    // seen; otherwise only its busy regions, as they look at this scale (small codes) and at
    // half of it (codes of middling size, whose modules are too coarse to look busy here).
    const GreyImage& working = levels.front();
    std::vector<Region> regions = codeCandidates(working);
    std::vector<Region> wider =
        levels.size() > 1 ? codeCandidates(levels[1]) : std::vector<Region>{};
    const bool wholeWorking =
        cheap || search.thorough() || search.sawCodeLike() || levels.size() == 1;
    if (wholeWorking) {
        if (search.scan(working, cheap)) return search.text();
    } else {
        for (Region& r : wider)
            r = scaledUp(r, 2);
        for (const auto* list : {&regions, &wider})
            for (const Region& region : *list)
                if (search.scan(cropped(working, region), true)) return search.text();
    }

    // Larger scales cost a second, larger decode. Pay for it only where the working scale showed
    // something: a located but unreadable symbol (scan the whole larger image), or busy regions
    // (scan just those), unless the caller asked for thoroughness.
    for (int factor = 2; denominator > 1; factor *= 2) {
        const bool whole = search.thorough() || search.sawCodeLike();
        if (!whole && regions.empty()) break;
        denominator /= 2;
        const GreyImage larger = picture.at(denominator);
        if (whole) {
            if (search.scan(larger, cheap)) return search.text();
            continue;
        }
        for (const Region& region : regions)
            if (search.scan(cropped(larger, scaledUp(region, factor)), true)) return search.text();
    }
    // Other passes and a second engine, where the frame showed any evidence of a code: a located
    // symbol, busy regions at some scale, or an image small enough that looking costs little.
    const bool evidence = cheap || search.thorough() || search.sawCodeLike() || !regions.empty() ||
                          !wider.empty() || busyAtSmallerLevels(levels);
    if (evidence)
        if (const ScanResult r = scanPyramidByEvidence(levels); r.found) return r.text;
    return {};
}

} // namespace

ReadMode parseReadMode(const char* option) {
    return option && std::strcmp(option, "1") == 0 ? ReadMode::Thorough : ReadMode::Fast;
}

std::string readQrFromFile(const char* path, ReadMode mode) {
    const auto bytes = readFileBytes(path);
    if (!bytes) return {};
    return readQrFromBytes(*bytes, mode);
}

std::string readQrFromBytes(std::span<const std::uint8_t> bytes, ReadMode mode) {
    try {
        const auto picture = Picture::open(bytes, sniffFormat(bytes));
        if (!picture) return {};
        return readPicture(*picture, mode);
    } catch (...) {
        return {};
    }
}

} // namespace vornik
