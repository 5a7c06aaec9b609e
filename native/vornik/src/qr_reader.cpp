#include "qr_reader.h"

#include "code_candidates.h"
#include "evidence_passes.h"
#include "file_bytes.h"
#include "finder_patterns.h"
#include "frame_codes.h"
#include "grey_scaling.h"
#include "image_format.h"
#include "located_retry.h"
#include "picture.h"
#include "qr_locator.h"
#include "vornik/read_qr.h"
#include "zbar_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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
// The unsharp mask of the last look at a soft card: the mean it subtracts spans 5 x 5 pixels of
// the half level, and the difference is doubled.
constexpr int kSharpenRadius = 2;
constexpr double kSharpenAmount = 2;
// Codes in images this small are enlarged before a last attempt.
constexpr int kTinySide = 480;

ReadAnswer unreadable(std::string reason) {
    ReadAnswer a;
    a.status = ReadStatus::Unreadable;
    a.reason = std::move(reason);
    return a;
}

int longSide(const GreyImage& image) {
    return std::max(image.width, image.height);
}

// Where a scanned image sits in the full picture: full = (scanned + offset) * scale.
struct Placement {
    double scale = 1;
    double x = 0;
    double y = 0;

    Placement enlargedBy(int factor) const { return {scale / factor, x * factor, y * factor}; }
    Corners mapped(const Corners& corners) const {
        Corners out;
        for (std::size_t i = 0; i < corners.size(); ++i)
            out[i] = {(corners[i].x + x) * scale, (corners[i].y + y) * scale};
        return out;
    }
};

Placement levelAt(int denominator) {
    return {static_cast<double>(denominator), 0, 0};
}

Placement regionAt(int denominator, const Region& region) {
    return {static_cast<double>(denominator), static_cast<double>(region.x),
            static_cast<double>(region.y)};
}

double extentOf(const Corners& c) {
    return std::hypot(c[2].x - c[0].x, c[2].y - c[0].y) +
           std::hypot(c[3].x - c[1].x, c[3].y - c[1].y);
}

// The distinct codes of one scan, in the full picture's pixels, largest first. The evidence
// passes give their best code alone: their other codes are not in these pixels.
std::vector<FrameCode> codesOf(const ScanResult& r, const Placement& where, bool wholeScan) {
    std::vector<FrameCode> codes;
    const auto add = [&](const std::string& text, const Corners& corners) {
        codes.push_back(qrFrameCode(text, where.mapped(corners)));
    };
    if (!wholeScan || r.codes.empty()) add(r.text, r.corners);
    if (wholeScan)
        for (const ScannedCode& code : r.codes)
            add(code.text, code.corners);
    return distinctLargestFirst(std::move(codes));
}

class Search {
  public:
    explicit Search(ReadMode mode) : _thorough(mode == ReadMode::Thorough) {}

    // Scans one image with the passes that this mode and the image's cost allow; true when a
    // code was read.
    bool scan(const GreyImage& image, bool cheap, const Placement& where) {
        if (image.empty()) return false;
        if (attempt(image, {}, where)) return true;
        locate(image, where);
        if (!(_thorough || cheap || _lastCodeLike)) return false;
        if (attempt(image, {.binarization = Binarization::GlobalHistogram}, where)) return true;
        if (!(_thorough || cheap)) return false;
        // The passes below each read a few more of the hard photographs (warped cards, texture
        // inside the modules, tiny prints) that the two above miss; on a small image they cost
        // less together than one decode of a photograph.
        if (attempt(image, {.inverted = true}, where)) return true;
        if (attempt(image, {.binarization = Binarization::GlobalHistogram, .quarterTurn = true},
                    where))
            return true;
        if (longSide(image) < kTinySide) {
            const GreyImage bigger = enlarged(image, 2);
            if (attempt(bigger, {}, where.enlargedBy(2))) return true;
            if (attempt(bigger, {.binarization = Binarization::GlobalHistogram},
                        where.enlargedBy(2)))
                return true;
            if (attempt(enlarged(image, 3), {.binarization = Binarization::FixedThreshold},
                        where.enlargedBy(3)))
                return true;
        }
        return false;
    }

    bool scanInverted(const GreyImage& image, const Placement& where) {
        return !image.empty() && attempt(image, {.inverted = true}, where);
    }

    // Takes what the evidence passes found, in pixels of the working level at `where`.
    bool take(const ScanResult& r, const Placement& where) {
        if (r.codeLike) noteLocated(where.mapped(r.locatedCorners));
        if (!r.found) return false;
        _found = true;
        _text = r.text;
        _corners = where.mapped(r.corners);
        _codes = codesOf(r, where, false);
        return true;
    }

    // The located symbol that nothing read, looked at again in `image` (the picture at `where`):
    // with thresholds of several reaches, then module by module, then by zbar, which samples
    // it in its own way and on a crop reads what the evidence passes did not look at whole.
    bool retryLocatedSymbol(const GreyImage& image, const Placement& where) {
        if (_found || !_located || image.empty()) return false;
        Corners inImage;
        for (std::size_t i = 0; i < inImage.size(); ++i)
            inImage[i] = {_locatedCorners[i].x / where.scale - where.x,
                          _locatedCorners[i].y / where.scale - where.y};
        struct Crop {
            GreyImage image;
            Corner offset;
            double scale = 1;
            Corners corners; // the located corners, in the crop's pixels
        };
        const auto cropOf = [&](CropSize size) {
            Crop crop;
            crop.image =
                cropAroundSymbol(image, inImage, size, crop.offset, crop.scale, crop.corners);
            return crop;
        };
        const auto take = [&](const ScanResult& r, const Crop& crop) {
            if (!r.found) return false;
            _found = true;
            _text = r.text;
            const Placement fromCrop{where.scale * crop.scale,
                                     crop.offset.x / crop.scale + where.x / crop.scale,
                                     crop.offset.y / crop.scale + where.y / crop.scale};
            _corners = fromCrop.mapped(r.corners);
            return true;
        };
        const Crop small = cropOf(kRetryCrop);
        if (take(retryLocated(small.image, small.corners), small)) return true;
        const Crop large = cropOf(kSamplingCrop);
        if (take(sampleLocated(large.image, large.corners), large)) return true;
        return take(scanWithZbar(small.image), small);
    }

    bool sawCodeLike() const { return _codeLike; }
    bool located() const { return _located; }
    bool thorough() const { return _thorough; }

    // zxing-cpp's quick look, along every few dozen rows rather than every third, then the
    // locator: for a last look at a whole level, which costs every frame without a code.
    bool glance(const GreyImage& image, const Placement& where) {
        if (attempt(image, {.tryHarder = false}, where)) return true;
        locate(image, where);
        return false;
    }

    // A symbol that no pass decoded may still show its finder patterns. What is found here only
    // tells the caller, it does not steer the search.
    void locate(const GreyImage& image, const Placement& where) {
        if (const auto corners = locateQrSymbol(image)) noteLocated(where.mapped(*corners));
    }

    // What the search came to: the code read, or the largest symbol located, or nothing.
    ReadAnswer answer() const {
        ReadAnswer a;
        if (_found) {
            a.status = ReadStatus::Code;
            a.text = _text;
            a.corners = _corners;
            a.codes = _codes;
        } else if (_located) {
            a.status = ReadStatus::Undecodable;
            a.corners = _locatedCorners;
        }
        return a;
    }

  private:
    bool _thorough;
    bool _codeLike = false;
    bool _lastCodeLike = false;
    bool _found = false;
    bool _located = false;
    std::string _text;
    Corners _corners;
    Corners _locatedCorners;
    std::vector<FrameCode> _codes;

    bool attempt(const GreyImage& image, const ScanOptions& options, const Placement& where) {
        const ScanResult r = scanForQr(image, options);
        _lastCodeLike = r.codeLike;
        _codeLike = _codeLike || r.codeLike;
        if (r.codeLike) noteLocated(where.mapped(r.locatedCorners));
        if (r.found) {
            _found = true;
            _text = r.text;
            _corners = where.mapped(r.corners);
            _codes = codesOf(r, where, true);
        }
        return r.found;
    }

    void noteLocated(const Corners& corners) {
        if (!_located || extentOf(corners) > extentOf(_locatedCorners)) _locatedCorners = corners;
        _located = true;
    }
};

// Whether any level below the working level and its half shows busy regions: a large code
// whose modules are too coarse to look busy at those scales.
bool busyAtSmallerLevels(const std::vector<GreyImage>& levels) {
    for (std::size_t i = 2; i < levels.size(); ++i)
        if (!codeCandidates(levels[i]).empty()) return true;
    return false;
}

// The smallest DCT scale with a long side of at least kWorkingSide.
int workingDenominatorOf(const Picture& picture) {
    int denominator = 1;
    while (denominator < 8 && picture.fullLongSide() / (denominator * 2) >= kWorkingSide)
        denominator *= 2;
    return denominator;
}

// `keepWorking`, when given, receives the working level where the search ends without a code,
// for the other symbologies' search to look at without decoding the picture again.
ReadAnswer readLevels(const Picture& picture, ReadMode mode, std::string& damage,
                      GreyImage* keepWorking = nullptr) {
    Search search(mode);
    const bool cheap = picture.fullPixels() <= kCheapPixels;

    int denominator = workingDenominatorOf(picture);
    const int workingDenominator = denominator;

    // Decode once at the working scale and build the smaller levels in memory: for JPEG, the
    // entropy decoding that every scale pays dominates the cost.
    std::vector<GreyImage> levels;
    levels.push_back(picture.at(denominator, &damage));
    if (levels.back().empty()) return unreadable("damaged or unsupported image data");
    while (longSide(levels.back()) / 2 >= kSmallestSide)
        levels.push_back(halved(levels.back()));

    // The smaller levels are scanned whole: large codes are read there at once.
    for (std::size_t k = levels.size() - 1; k > 0; --k)
        if (search.scan(levels[k], cheap, levelAt(denominator << k))) return search.answer();
    // Light modules on a dark ground show the passes above no finder pattern, and a large such
    // code no busy region either; at the smallest level an inverted look costs well under a
    // millisecond.
    const std::size_t smallest = levels.size() - 1;
    if (search.scanInverted(levels[smallest], levelAt(denominator << smallest)))
        return search.answer();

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
        if (search.scan(working, cheap, levelAt(denominator))) return search.answer();
    } else {
        for (Region& r : wider)
            r = scaledUp(r, 2);
        for (const auto* list : {&regions, &wider})
            for (const Region& region : *list)
                if (search.scan(cropped(working, region), true, regionAt(denominator, region)))
                    return search.answer();
    }

    // Larger scales cost a second, larger decode. Pay for it only where the working scale showed
    // something: a located but unreadable symbol (scan the whole larger image), or busy regions
    // (scan just those), unless the caller asked for thoroughness.
    // The finest level decoded whole, for the last look at a located symbol.
    GreyImage finest;
    int finestDenominator = workingDenominator;
    for (int factor = 2; denominator > 1; factor *= 2) {
        const bool whole = search.thorough() || search.sawCodeLike();
        if (!whole && regions.empty()) break;
        denominator /= 2;
        GreyImage larger = picture.at(denominator);
        if (whole) {
            if (search.scan(larger, cheap, levelAt(denominator))) return search.answer();
            finest = std::move(larger);
            finestDenominator = denominator;
            continue;
        }
        for (const Region& region : regions) {
            const Region larger_region = scaledUp(region, factor);
            if (search.scan(cropped(larger, larger_region), true,
                            regionAt(denominator, larger_region)))
                return search.answer();
        }
    }
    // Other passes and a second engine, where the frame showed any evidence of a code: a located
    // symbol, busy regions at some scale, or an image small enough that looking costs little.
    const bool evidence = cheap || search.thorough() || search.sawCodeLike() || !regions.empty() ||
                          !wider.empty() || busyAtSmallerLevels(levels);
    if (evidence && search.take(scanPyramidByEvidence(levels), levelAt(workingDenominator)))
        return search.answer();
    // A soft card, out of focus or in the dark, may show no busy region nor any pass a code:
    // the half level once more with its edges steepened, at about the blur of a module there.
    // Nothing below looks at the half level again, so it is sharpened where it stands.
    if (levels.size() > 1) {
        sharpen(levels[1], kSharpenRadius, kSharpenAmount);
        if (search.glance(levels[1], levelAt(workingDenominator << 1))) return search.answer();
    }
    // Where only busy regions of the working level were scanned, a blurred card's finder patterns
    // may have fallen outside them: the level is looked at whole for a symbol to read module by
    // module.
    if (evidence && !search.located()) search.locate(levels.front(), levelAt(workingDenominator));
    search.retryLocatedSymbol(finest.empty() ? levels.front() : finest,
                              levelAt(finest.empty() ? workingDenominator : finestDenominator));
    if (keepWorking) *keepWorking = std::move(levels.front());
    return search.answer();
}

// The QR search first, when the set holds QR: a card is a QR code, and its search is the one
// tuned for photographs. The other symbologies only where it read nothing, on the working level
// that it decoded, or that is decoded for them alone.
ReadAnswer readSet(const Picture& picture, ReadMode mode, SymbologySet set, std::string& damage) {
    const bool others = wantsOthers(set);
    GreyImage working;
    ReadAnswer answer;
    if (wantsQr(set)) {
        answer = readLevels(picture, mode, damage, others ? &working : nullptr);
        if (answer.status == ReadStatus::Code) {
            answer.symbology = VORNIK_QR_CODE;
            answer.symbologyName = "QR Code";
        }
        if (!others || answer.status == ReadStatus::Code || answer.status == ReadStatus::Unreadable)
            return answer;
    }
    int denominator = workingDenominatorOf(picture);
    if (working.empty()) working = picture.at(denominator, &damage);
    if (working.empty()) return unreadable("damaged or unsupported image data");
    OtherCode code = scanForOtherCodes(working, set);
    // A linear code needs a pixel or two a module along its bars, which the working level of a
    // large picture gives only to a label a fifth of the frame wide or more. The thorough mode
    // pays for the larger scales, as its QR search does.
    while (!code.found && mode == ReadMode::Thorough && denominator > 1) {
        denominator /= 2;
        code = scanForOtherCodes(picture.at(denominator), set);
    }
    if (!code.found) return answer;
    answer = ReadAnswer{};
    answer.status = ReadStatus::Code;
    answer.text = code.text;
    answer.corners = levelAt(denominator).mapped(code.corners);
    answer.symbology = code.symbology;
    answer.symbologyName = code.name;
    answer.codes = {FrameCode{answer.text, answer.corners, 0, code.symbology, code.name}};
    return answer;
}

ReadAnswer readPicture(const Picture& picture, ReadMode mode, SymbologySet set) {
    std::string damage;
    ReadAnswer answer = readSet(picture, mode, set, damage);
    // A damaged stream that yields no code may have lost its card: the read fails, so that the
    // photographs after it are held rather than given the previous subject's name.
    if (answer.status != ReadStatus::Code && !damage.empty())
        return unreadable("damaged JPEG: " + damage);
    if (answer.status == ReadStatus::Unreadable) return answer;
    answer.width = picture.fullWidth();
    answer.height = picture.fullHeight();
    return answer;
}

bool startsAsJpeg(const OpenedFile& file) {
    std::uint8_t head[3] = {};
    return file.readAt(0, head, sizeof head) == sizeof head &&
           sniffFormat(std::span<const std::uint8_t>(head)) == ImageFormat::Jpeg;
}

// A JPEG file is decoded straight from the file, without reading it into memory first: most
// frames of a shoot hold no card, and for them reading the bytes was a fifth of the cost.
ReadAnswer readJpegFile(OpenedFile file, ReadMode mode, SymbologySet set) {
    try {
        const auto picture = Picture::openJpeg(std::make_shared<const OpenedFile>(std::move(file)));
        if (!picture) return unreadable("damaged or unsupported JPEG image");
        return readPicture(*picture, mode, knownSymbologies(set));
    } catch (const std::bad_alloc&) {
        return unreadable("out of memory");
    } catch (...) {
        return unreadable("the image could not be decoded");
    }
}

} // namespace

ReadMode parseReadMode(const char* option) {
    return option && std::strcmp(option, "1") == 0 ? ReadMode::Thorough : ReadMode::Fast;
}

ReadAnswer readQrFromFile(const char* path, ReadMode mode) {
    return readCodesFromFile(path, mode, VORNIK_QR_CODE);
}

ReadAnswer readQrFromBytes(std::span<const std::uint8_t> bytes, ReadMode mode) {
    return readCodesFromBytes(bytes, mode, VORNIK_QR_CODE);
}

ReadAnswer readCodesFromFile(const char* path, ReadMode mode, SymbologySet set) {
    std::string failure;
    auto file = OpenedFile::open(path, &failure);
    if (!file) return unreadable(failure);
    if (startsAsJpeg(*file)) return readJpegFile(std::move(*file), mode, set);
    const auto bytes = file->readAll(&failure);
    if (!bytes) return unreadable(failure);
    return readCodesFromBytes(*bytes, mode, set);
}

ReadAnswer readCodesFromBytes(std::span<const std::uint8_t> bytes, ReadMode mode,
                              SymbologySet set) {
    set = knownSymbologies(set);
    try {
        const ImageFormat format = sniffFormat(bytes);
        if (format == ImageFormat::Unknown) return unreadable("not an image");
        const auto picture = Picture::open(bytes, format);
        if (!picture) return unreadable("damaged or unsupported " + formatName(format) + " image");
        return readPicture(*picture, mode, set);
    } catch (const std::bad_alloc&) {
        return unreadable("out of memory");
    } catch (...) {
        return unreadable("the image could not be decoded");
    }
}

} // namespace vornik
