// The grey decoders against each format's own encoder, and against cut, garbled and lying files.
#include "format_decoders.h"
#include "grey_image.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <vector>
#include <webp/encode.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using vornik::GreyImage;
using vornik::pixelCount;
using vornik::toSize;

enum class Format { Png, Tiff, WebP, Gif, Bmp, Tga };
Q_DECLARE_METATYPE(Format)
Q_DECLARE_METATYPE(vornik::GreyImage)

namespace {

GreyImage decode(Format format, const QByteArray& file, int scale) {
    const vornik::Bytes bytes(reinterpret_cast<const std::uint8_t*>(file.constData()),
                              static_cast<std::size_t>(file.size()));
    switch (format) {
    case Format::Png:
        return vornik::decodePng(bytes);
    case Format::Tiff:
        return vornik::decodeTiff(bytes);
    case Format::WebP:
        return vornik::decodeWebP(bytes, scale);
    case Format::Gif:
        return vornik::decodeGif(bytes);
    case Format::Bmp:
        return vornik::decodeBmp(bytes);
    case Format::Tga:
        return vornik::decodeTga(bytes);
    }
    return {};
}

// ---- Test pictures -----------------------------------------------------------------------

struct Rgba {
    std::uint8_t r, g, b, a;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    const Rgba& at(int x, int y) const { return pixels[pixelCount(width, y) + toSize(x)]; }

    // Samples of `channels` per pixel: grey (taken from red), grey+alpha, RGB or RGBA.
    std::vector<std::uint8_t> samples(int channels, bool mirrored = false) const {
        std::vector<std::uint8_t> out;
        out.reserve(pixels.size() * toSize(channels));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgba& p = at(mirrored ? width - 1 - x : x, y);
                switch (channels) {
                case 1:
                    out.insert(out.end(), {p.r});
                    break;
                case 2:
                    out.insert(out.end(), {p.r, p.a});
                    break;
                case 3:
                    out.insert(out.end(), {p.r, p.g, p.b});
                    break;
                default:
                    out.insert(out.end(), {p.r, p.g, p.b, p.a});
                }
            }
        }
        return out;
    }
};

// Values that sweep the whole range in every direction; `cell` > 1 makes flat squares of that
// side, for lossy and scaled decoding. Alpha steps through 0, 85, 170 and 255.
Picture makePicture(int width, int height, bool colour, bool alpha, int cell = 1) {
    Picture picture{width, height, {}};
    picture.pixels.reserve(pixelCount(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int cx = x / cell;
            const int cy = y / cell;
            const auto grey = std::uint8_t((cx * 53 + cy * 97) % 256);
            Rgba p{grey, grey, grey, 255};
            if (colour) {
                p.g = std::uint8_t((cx * 29 + cy * 71 + 40) % 256);
                p.b = std::uint8_t((cx * 7 + cy * 131 + 90) % 256);
            }
            if (alpha) p.a = std::uint8_t(((cx + 2 * cy) % 4) * 85);
            picture.pixels.push_back(p);
        }
    }
    return picture;
}

std::uint8_t greyOverWhite(const Rgba& p) {
    const double luma = vornik::lumaOf(p.r, p.g, p.b);
    return std::uint8_t(std::lround((luma * p.a + 255.0 * (255 - p.a)) / 255.0));
}

GreyImage expectedGrey(const Picture& picture) {
    GreyImage image{picture.width, picture.height, {}};
    for (const Rgba& p : picture.pixels)
        image.pixels.push_back(greyOverWhite(p));
    return image;
}

// The largest difference between a decoded and an expected image, -1 when nothing could be
// compared. At a reduced scale a decoded pixel stands for a block of the source; it is compared
// with that block only where the source is flat one pixel around it, since a scaler blends across
// edges.
int maxDifference(const GreyImage& decoded, const GreyImage& expected, int scale) {
    int worst = -1;
    for (int y = 0; y < decoded.height; ++y) {
        for (int x = 0; x < decoded.width; ++x) {
            const int sx = x * scale;
            const int sy = y * scale;
            if (scale > 1) {
                bool flat = true;
                for (int v = std::max(0, sy - 1);
                     flat && v < std::min(expected.height, sy + scale + 1); ++v)
                    for (int u = std::max(0, sx - 1); u < std::min(expected.width, sx + scale + 1);
                         ++u)
                        flat = flat && expected.row(v)[u] == expected.row(sy)[sx];
                if (!flat) continue;
            }
            worst = std::max(worst, std::abs(decoded.row(y)[x] - expected.row(sy)[sx]));
        }
    }
    return worst;
}

// ---- Encoders, each format's own --------------------------------------------------------

void appendPng(png_structp png, png_bytep data, std::size_t size) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(size));
}
void flushPng(png_structp) {}

// No object with a destructor in this frame: libpng leaves it by longjmp on an error.
bool writePng(png_structp png, png_infop info, QByteArray* out, png_uint_32 width,
              png_uint_32 height, int bitDepth, int colourType, bool interlaced, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendPng, flushPng);
    png_set_IHDR(png, info, width, height, bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (!rows) return true; // the header alone
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

QByteArray encodePngRaw(int width, int height, int channels, int bitDepth, bool interlaced,
                        std::vector<std::uint8_t>* samples) {
    static constexpr int kColourType[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                          PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (samples) {
        const std::size_t stride = toSize(width) * toSize(channels) * toSize(bitDepth / 8);
        for (int y = 0; y < height; ++y)
            rows.push_back(samples->data() + toSize(y) * stride);
    }
    QByteArray out;
    const bool ok =
        writePng(png, info, &out, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, kColourType[channels], interlaced, samples ? rows.data() : nullptr);
    png_destroy_write_struct(&png, &info);
    return ok ? out : QByteArray();
}

QByteArray encodePng(const Picture& picture, int channels, int bitDepth = 8,
                     bool interlaced = false) {
    std::vector<std::uint8_t> samples = picture.samples(channels);
    if (bitDepth == 16) { // v * 257, big-endian: exactly v again at 8 bits
        std::vector<std::uint8_t> wide;
        for (std::uint8_t v : samples)
            wide.insert(wide.end(), {v, v});
        samples = std::move(wide);
    }
    return encodePngRaw(picture.width, picture.height, channels, bitDepth, interlaced, &samples);
}

struct TiffLayout {
    int channels = 1;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint32_t rowsPerStrip = 8;
    std::uint32_t tileSide = 0; // tiled when non-zero
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
};

QByteArray encodeTiff(const Picture& picture, const TiffLayout& layout) {
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("picture.tif").toLocal8Bit();
    TIFF* tiff = TIFFOpen(path.constData(), "w");
    if (!tiff) return {};
    const int n = layout.channels;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(picture.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(picture.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, n);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, n < 3 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.orientation);
    if (n == 2 || n == 4) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // The file stores the mirror image of the picture, and says so.
    const bool mirrored = layout.orientation == ORIENTATION_TOPRIGHT;
    std::vector<std::uint8_t> samples = picture.samples(n, mirrored);
    const std::size_t channels = toSize(n);
    const std::size_t stride = toSize(picture.width) * channels;
    bool ok = true;
    if (layout.tileSide == 0) {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
        for (int y = 0; ok && y < picture.height; ++y)
            ok = TIFFWriteScanline(tiff, samples.data() + toSize(y) * stride,
                                   static_cast<std::uint32_t>(y), 0) == 1;
    } else {
        const std::uint32_t side = layout.tileSide;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, side);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, side);
        std::vector<std::uint8_t> tile(std::size_t(side) * side * channels);
        for (std::uint32_t ty = 0; ok && ty < std::uint32_t(picture.height); ty += side) {
            for (std::uint32_t tx = 0; ok && tx < std::uint32_t(picture.width); tx += side) {
                std::fill(tile.begin(), tile.end(), 0);
                for (std::uint32_t y = ty; y < std::min(ty + side, std::uint32_t(picture.height));
                     ++y)
                    for (std::uint32_t x = tx;
                         x < std::min(tx + side, std::uint32_t(picture.width)); ++x)
                        for (std::size_t c = 0; c < channels; ++c)
                            tile[((y - ty) * side + (x - tx)) * channels + c] =
                                samples[y * stride + x * channels + c];
                ok = TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0) >= 0;
            }
        }
    }
    TIFFClose(tiff);
    QFile file(QString::fromLocal8Bit(path));
    return ok && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray encodeWebP(const Picture& picture, bool alpha, bool lossless) {
    const std::vector<std::uint8_t> samples = picture.samples(alpha ? 4 : 3);
    const int stride = picture.width * (alpha ? 4 : 3);
    std::uint8_t* out = nullptr;
    std::size_t size = 0;
    if (lossless)
        size = alpha ? WebPEncodeLosslessRGBA(samples.data(), picture.width, picture.height, stride,
                                              &out)
                     : WebPEncodeLosslessRGB(samples.data(), picture.width, picture.height, stride,
                                             &out);
    else
        size = WebPEncodeRGB(samples.data(), picture.width, picture.height, stride, 95, &out);
    QByteArray file(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return file;
}

// One GIF frame: palette indices, an optional map of its own, an optional transparent index.
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<GifPixelType> indices;
    bool interlaced = false;
    std::vector<GifColorType> localMap;
    int transparentIndex = -1;
};

int appendGif(GifFileType* gif, const GifByteType* data, int size) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
    return size;
}

QByteArray encodeGif(int screenWidth, int screenHeight, std::vector<GifColorType> globalMap,
                     const std::vector<GifFrame>& frames) {
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGif, &error);
    if (!gif) return {};
    auto makeMap = [](std::vector<GifColorType>& colours) {
        return colours.empty() ? nullptr : GifMakeMapObject(int(colours.size()), colours.data());
    };
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = makeMap(globalMap);
    bool ok = EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global) == GIF_OK;
    GifFreeMapObject(global);
    for (GifFrame frame : frames) {
        if (frame.transparentIndex >= 0) {
            GraphicsControlBlock control{};
            control.TransparentColor = frame.transparentIndex;
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
        }
        ColorMapObject* local = makeMap(frame.localMap);
        ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                                    frame.interlaced, local) == GIF_OK;
        GifFreeMapObject(local);
        // The encoder writes rows in the order given; an interlaced frame wants its passes.
        std::vector<int> order;
        const int start[] = {0, 4, 2, 1};
        const int step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < (frame.interlaced ? 4 : 1); ++pass)
            for (int y = frame.interlaced ? start[pass] : 0; y < frame.height;
                 y += frame.interlaced ? step[pass] : 1)
                order.push_back(y);
        for (int y : order)
            ok = ok &&
                 EGifPutLine(gif, frame.indices.data() + y * frame.width, frame.width) == GIF_OK;
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok ? out : QByteArray();
}

std::vector<GifColorType> greyMap() {
    std::vector<GifColorType> map;
    for (int i = 0; i < 256; ++i)
        map.push_back({GifByteType(i), GifByteType(i), GifByteType(i)});
    return map;
}

std::vector<GifColorType> colourMap() {
    std::vector<GifColorType> map;
    for (int i = 0; i < 256; ++i)
        map.push_back({GifByteType(i), GifByteType(i * 7), GifByteType(255 - i)});
    return map;
}

GifFrame gifFrame(const Picture& picture, int left = 0, int top = 0) {
    GifFrame frame{left, top, picture.width, picture.height, {}, false, {}, -1};
    for (const Rgba& p : picture.pixels)
        frame.indices.push_back(p.r);
    return frame;
}

// The picture of a frame on its screen, every index looked up in `map`; white off the frame.
GreyImage expectedGif(int screenWidth, int screenHeight, const GifFrame& frame,
                      const std::vector<GifColorType>& map) {
    GreyImage image{screenWidth, screenHeight,
                    std::vector<std::uint8_t>(pixelCount(screenWidth, screenHeight), 255)};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const int index = frame.indices[pixelCount(frame.width, y) + toSize(x)];
            const GifColorType& c = map[toSize(index)];
            image.row(frame.top + y)[frame.left + x] =
                index == frame.transparentIndex ? 255 : vornik::lumaOf(c.Red, c.Green, c.Blue);
        }
    }
    return image;
}

void appendStb(void* context, void* data, int size) {
    static_cast<QByteArray*>(context)->append(static_cast<const char*>(data), size);
}

QByteArray encodeBmp(const Picture& picture, int channels) {
    const std::vector<std::uint8_t> samples = picture.samples(channels);
    QByteArray out;
    stbi_write_bmp_to_func(appendStb, &out, picture.width, picture.height, channels,
                           samples.data());
    return out;
}

QByteArray encodeTga(const Picture& picture, int channels, bool runLength) {
    const std::vector<std::uint8_t> samples = picture.samples(channels);
    QByteArray out;
    stbi_write_tga_with_rle = runLength ? 1 : 0;
    stbi_write_tga_to_func(appendStb, &out, picture.width, picture.height, channels,
                           samples.data());
    stbi_write_tga_with_rle = 1;
    return out;
}

// A 24-bit BMP rewritten with its top row first, as a negative height says.
QByteArray topDownBmp(const QByteArray& bmp, int width, int height) {
    QByteArray out = bmp.left(54);
    const std::int32_t negative = -height;
    std::memcpy(out.data() + 22, &negative, 4);
    const int stride = (width * 3 + 3) & ~3;
    for (int y = height - 1; y >= 0; --y)
        out.append(bmp.mid(54 + y * stride, stride));
    return out;
}

// ---- Lying headers -------------------------------------------------------------------------

void putLe(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// A little-endian TIFF of 8-bit grey in one uncompressed strip of 16 bytes, whatever it claims.
QByteArray tiffClaiming(std::uint32_t width, std::uint32_t height) {
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    constexpr std::uint16_t kShort = 3, kLong = 4;
    const std::uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
    const Entry entries[] = {{256, kLong, width}, {257, kLong, height}, {258, kShort, 8},
                             {259, kShort, 1},    {262, kShort, 1},     {273, kLong, dataOffset},
                             {277, kShort, 1},    {278, kLong, height}, {279, kLong, 16}};
    QByteArray out("II*\0", 4);
    putLe(out, 8, 4);
    putLe(out, 9, 2);
    for (const Entry& e : entries) {
        putLe(out, e.tag, 2);
        putLe(out, e.type, 2);
        putLe(out, 1, 4);
        putLe(out, e.value, 4);
    }
    putLe(out, 0, 4);
    out.append(16, '\x80');
    return out;
}

QByteArray bmpClaiming(std::uint32_t width, std::uint32_t height) {
    QByteArray out("BM", 2);
    putLe(out, 54 + 16, 4);
    putLe(out, 0, 4);
    putLe(out, 54, 4);
    putLe(out, 40, 4);
    putLe(out, width, 4);
    putLe(out, height, 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    out.append(24, '\0');
    out.append(16, '\x80');
    return out;
}

QByteArray tgaClaiming(int width, int height, bool runLength) {
    QByteArray out;
    out.append(char(0)).append(char(0)).append(char(runLength ? 10 : 2));
    out.append(9, '\0');
    putLe(out, std::uint32_t(width), 2);
    putLe(out, std::uint32_t(height), 2);
    out.append(char(24)).append(char(0));
    out.append(16, '\x81');
    return out;
}

// A lossless WebP whose header claims the size and whose bitstream stops right after it.
QByteArray webpClaiming(int width, int height) {
    QByteArray out("RIFF", 4);
    putLe(out, 4 + 8 + 8, 4);
    out.append("WEBPVP8L", 8);
    putLe(out, 8, 4);
    out.append(char(0x2f));
    putLe(out, std::uint32_t(width - 1) | std::uint32_t(height - 1) << 14, 4);
    out.append(3, '\0');
    return out;
}

// The extended WebP header, whose canvas may be far larger than a VP8L stream can be.
QByteArray webpCanvasClaiming(std::uint32_t width, std::uint32_t height) {
    QByteArray out("RIFF", 4);
    putLe(out, 4 + 8 + 10, 4);
    out.append("WEBPVP8X", 8);
    putLe(out, 10, 4);
    putLe(out, 0, 4);
    putLe(out, width - 1, 3);
    putLe(out, height - 1, 3);
    return out;
}

// A GIF with a 2-colour map and one frame at (left, top), its data a few bytes long.
QByteArray gifClaiming(int screenWidth, int screenHeight, int left, int frameWidth,
                       int frameHeight) {
    QByteArray out("GIF89a", 6);
    putLe(out, std::uint32_t(screenWidth), 2);
    putLe(out, std::uint32_t(screenHeight), 2);
    out.append(char(0x80)).append(char(0)).append(char(0));
    out.append("\0\0\0\xff\xff\xff", 6);
    out.append(',');
    putLe(out, std::uint32_t(left), 2);
    putLe(out, 0, 2);
    putLe(out, std::uint32_t(frameWidth), 2);
    putLe(out, std::uint32_t(frameHeight), 2);
    out.append(char(0));
    out.append("\x02\x02\x44\x01\x00;", 6);
    return out;
}

// Bytes that follow no format's rules, the same on every run.
QByteArray garbage(qsizetype size) {
    QByteArray out;
    std::uint32_t state = 0x2545f491;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        out.append(char(state >> 24));
    }
    return out;
}

// Redirects the process's stderr into a file for as long as it lives.
class StderrCapture {
  public:
    StderrCapture() {
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        _file = std::tmpfile();
        if (_file) dup2(fileno(_file), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QByteArray text() {
        restore();
        QByteArray out;
        if (!_file) return out;
        std::rewind(_file);
        char buffer[512];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, _file)) > 0)
            out.append(buffer, qsizetype(n));
        return out;
    }

  private:
    void restore() {
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
        _saved = -1;
    }
    int _saved = -1;
    std::FILE* _file = nullptr;
};

} // namespace

class TestFormatDecoders : public QObject {
    Q_OBJECT

  private slots:
    void decodesEncoderOutput_data();
    void decodesEncoderOutput();
    void refusesBrokenFilesSilently_data();
    void refusesBrokenFilesSilently();
};

void TestFormatDecoders::decodesEncoderOutput_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("scale");
    QTest::addColumn<GreyImage>("expected"); // at full size
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tolerance");

    const Picture grey = makePicture(37, 23, false, false);
    const Picture colour = makePicture(37, 23, true, false);
    const Picture greyAlpha = makePicture(37, 23, false, true);
    const Picture colourAlpha = makePicture(37, 23, true, true);
    auto add = [](const char* name, Format format, const QByteArray& file, const Picture& picture,
                  int tolerance, int scale = 1) {
        QTest::addRow("%s", name) << format << file << scale << expectedGrey(picture)
                                  << (picture.width + scale - 1) / scale
                                  << (picture.height + scale - 1) / scale << tolerance;
    };

    add("png grey", Format::Png, encodePng(grey, 1), grey, 0);
    add("png grey+alpha", Format::Png, encodePng(greyAlpha, 2), greyAlpha, 0);
    add("png rgb 16-bit", Format::Png, encodePng(colour, 3, 16), colour, 0);
    add("png rgba", Format::Png, encodePng(colourAlpha, 4), colourAlpha, 0);
    add("png interlaced rgba", Format::Png, encodePng(colourAlpha, 4, 8, true), colourAlpha, 0);

    add("tiff grey strips", Format::Tiff, encodeTiff(grey, {1, COMPRESSION_NONE, 5}), grey, 0);
    add("tiff grey+alpha", Format::Tiff, encodeTiff(greyAlpha, {2, COMPRESSION_NONE}), greyAlpha,
        0);
    add("tiff rgb lzw", Format::Tiff, encodeTiff(colour, {3, COMPRESSION_LZW}), colour, 0);
    // libtiff multiplies colour by alpha before we see it: one step of rounding more.
    add("tiff rgba deflate", Format::Tiff, encodeTiff(colourAlpha, {4, COMPRESSION_ADOBE_DEFLATE}),
        colourAlpha, 1);
    add("tiff tiled rgb", Format::Tiff, encodeTiff(colour, {3, COMPRESSION_NONE, 0, 16}), colour,
        0);
    add("tiff stored mirrored", Format::Tiff,
        encodeTiff(grey, {1, COMPRESSION_NONE, 8, 0, ORIENTATION_TOPRIGHT}), grey, 0);
    // One compressed strip whose colour would not fit the decoder's raster in one go.
    const Picture tall = makePicture(4096, 4200, false, false);
    add("tiff strip taller than a band", Format::Tiff,
        encodeTiff(tall, {1, COMPRESSION_ADOBE_DEFLATE, 4200}), tall, 0);

    // WebP gives luma in video range, stretched back by the decoder: within rounding.
    add("webp lossless rgb", Format::WebP, encodeWebP(colour, false, true), colour, 2);
    add("webp lossless rgba", Format::WebP, encodeWebP(colourAlpha, true, true), colourAlpha, 2);
    const Picture blocks = makePicture(37, 23, false, false, 12);
    add("webp lossy", Format::WebP, encodeWebP(blocks, false, false), blocks, 4);
    add("webp half size", Format::WebP, encodeWebP(blocks, false, true), blocks, 2, 2);
    add("webp quarter size", Format::WebP, encodeWebP(blocks, false, true), blocks, 2, 4);

    add("bmp from grey", Format::Bmp, encodeBmp(grey, 1), grey, 0);
    add("bmp rgb", Format::Bmp, encodeBmp(colour, 3), colour, 0);
    add("bmp rgba", Format::Bmp, encodeBmp(colourAlpha, 4), colourAlpha, 0);
    add("bmp top row first", Format::Bmp, topDownBmp(encodeBmp(colour, 3), 37, 23), colour, 0);

    add("tga grey run-length", Format::Tga, encodeTga(grey, 1, true), grey, 0);
    add("tga grey+alpha", Format::Tga, encodeTga(greyAlpha, 2, false), greyAlpha, 0);
    add("tga rgb", Format::Tga, encodeTga(colour, 3, false), colour, 0);
    add("tga rgba run-length", Format::Tga, encodeTga(colourAlpha, 4, true), colourAlpha, 0);

    auto addGif = [](const char* name, const QByteArray& file, const GreyImage& expected) {
        QTest::addRow("%s", name) << Format::Gif << file << 1 << expected << expected.width
                                  << expected.height << 0;
    };
    const GifFrame plain = gifFrame(grey);
    addGif("gif global map", encodeGif(37, 23, greyMap(), {plain}),
           expectedGif(37, 23, plain, greyMap()));
    GifFrame local = gifFrame(grey);
    local.localMap = colourMap();
    local.interlaced = true;
    addGif("gif local map interlaced", encodeGif(37, 23, greyMap(), {local}),
           expectedGif(37, 23, local, colourMap()));
    GifFrame transparent = gifFrame(grey);
    transparent.transparentIndex = grey.at(0, 0).r; // black in the corner
    addGif("gif transparent index", encodeGif(37, 23, greyMap(), {transparent}),
           expectedGif(37, 23, transparent, greyMap()));
    const GifFrame inset = gifFrame(grey, 5, 4);
    addGif("gif frame inside the screen", encodeGif(45, 30, colourMap(), {inset}),
           expectedGif(45, 30, inset, colourMap()));
    GifFrame black = gifFrame(grey);
    std::fill(black.indices.begin(), black.indices.end(), 0);
    addGif("gif second frame ignored", encodeGif(37, 23, greyMap(), {plain, black}),
           expectedGif(37, 23, plain, greyMap()));
}

void TestFormatDecoders::decodesEncoderOutput() {
    QFETCH(Format, format);
    QFETCH(QByteArray, file);
    QFETCH(int, scale);
    QFETCH(GreyImage, expected);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, tolerance);
    QVERIFY2(!file.isEmpty(), "the encoder failed");

    const GreyImage decoded = decode(format, file, scale);
    QCOMPARE(decoded.width, width);
    QCOMPARE(decoded.height, height);
    QCOMPARE(decoded.pixels.size(), pixelCount(width, height));
    const int difference = maxDifference(decoded, expected, scale);
    QVERIFY2(difference >= 0, "no pixel could be compared");
    QVERIFY2(difference <= tolerance, qPrintable(QString("off by %1").arg(difference)));
}

void TestFormatDecoders::refusesBrokenFilesSilently_data() {
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("file");

    const Picture colour = makePicture(37, 23, true, false);
    struct Sample {
        const char* name;
        Format format;
        QByteArray file;
        qsizetype headerSize; // 0: garbage after the header would still be a valid picture
    };
    const Sample samples[] = {
        {"png", Format::Png, encodePng(colour, 3), 33},
        {"tiff", Format::Tiff, encodeTiff(colour, {3, COMPRESSION_LZW}), 8},
        {"webp", Format::WebP, encodeWebP(colour, false, true), 25},
        {"gif", Format::Gif, encodeGif(37, 23, colourMap(), {gifFrame(colour)}), 13 + 768},
        {"bmp", Format::Bmp, encodeBmp(colour, 3), 0},
        {"tga", Format::Tga, encodeTga(colour, 3, false), 0},
        {"tga run-length", Format::Tga, encodeTga(colour, 3, true), 0},
    };
    for (const Sample& s : samples) {
        QVERIFY(!s.file.isEmpty());
        QTest::addRow("%s empty", s.name) << s.format << QByteArray();
        for (int quarters = 1; quarters <= 3; ++quarters)
            QTest::addRow("%s cut to %d/4", s.name, quarters)
                << s.format << s.file.left(s.file.size() * quarters / 4);
        if (s.headerSize > 0)
            QTest::addRow("%s garbage after the header", s.name)
                << s.format << s.file.left(s.headerSize) + garbage(s.file.size() - s.headerSize);
    }

    QTest::addRow("png 60000 x 60000")
        << Format::Png << encodePngRaw(60000, 60000, 1, 8, false, nullptr);
    QTest::addRow("tiff 60000 x 60000") << Format::Tiff << tiffClaiming(60000, 60000);
    QTest::addRow("tiff 2^31 wide") << Format::Tiff << tiffClaiming(1u << 31, 1);
    QTest::addRow("tiff 20000 x 20000 in 16 bytes") << Format::Tiff << tiffClaiming(20000, 20000);
    QTest::addRow("webp 16384 x 16384, no data") << Format::WebP << webpClaiming(16384, 16384);
    QTest::addRow("webp canvas 2^24 x 2^24")
        << Format::WebP << webpCanvasClaiming(1u << 24, 1u << 24);
    QTest::addRow("gif 65535 x 65535") << Format::Gif << gifClaiming(65535, 65535, 0, 65535, 65535);
    QTest::addRow("gif frame far off its screen")
        << Format::Gif << gifClaiming(16, 16, 40000, 40000, 16);
    QTest::addRow("bmp 60000 x 60000") << Format::Bmp << bmpClaiming(60000, 60000);
    QTest::addRow("bmp 2^31 - 1 wide") << Format::Bmp << bmpClaiming(0x7fffffffu, 1);
    QTest::addRow("bmp height -2^31") << Format::Bmp << bmpClaiming(1, 0x80000000u);
    QTest::addRow("bmp 20000 x 20000 in 16 bytes") << Format::Bmp << bmpClaiming(20000, 20000);
    QTest::addRow("tga 65535 x 65535") << Format::Tga << tgaClaiming(65535, 65535, false);
    QTest::addRow("tga run-length 20000 x 20000 in 16 bytes")
        << Format::Tga << tgaClaiming(20000, 20000, true);
}

void TestFormatDecoders::refusesBrokenFilesSilently() {
    QFETCH(Format, format);
    QFETCH(QByteArray, file);

    StderrCapture capture;
    const GreyImage decoded = decode(format, file, 1);
    const QByteArray printed = capture.text();
    QVERIFY(decoded.empty());
    QVERIFY(decoded.pixels.empty());
    QCOMPARE(printed, QByteArray());
}

QTEST_GUILESS_MAIN(TestFormatDecoders)
#include "tst_format_decoders.moc"
