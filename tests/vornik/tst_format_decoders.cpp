// The grey decoders against each format's own encoder, and against cut, garbled and lying files.
#include "encoders.h"
#include "forged_bytes.h"
#include "format_decoders.h"
#include "grey_image.h"

#include <QtTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

using fixtures::appendLe;
using fixtures::GifFrame;
using fixtures::noise;
using fixtures::Palette;
using fixtures::tiffClaiming;
using vornik::GreyImage;
using vornik::pixelCount;
using vornik::toSize;

// Draws synthetic pictures, encodes them in six formats and compares what the grey decoders return
// with a grey image computed directly from the same pixels. A Picture feeds both sides: one path
// runs through a fixtures encoder and decode(), the other through expectedGrey or expectedGif, and
// maxDifference joins them against a tolerance. The second half gives the same decoders cut files,
// noise behind an intact header and headers claiming huge sizes, and expects an empty image with
// nothing written to stderr.
enum class Format { Png, Tiff, WebP, Gif, Bmp, Tga };
Q_DECLARE_METATYPE(Format)
Q_DECLARE_METATYPE(vornik::GreyImage)

namespace {

// Only the WebP decoder takes the scale; the other formats decode at full size whatever is passed,
// so a test row with a scale above 1 makes sense for WebP alone.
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
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can point out a new format left without a case.
    return {};
}

// ---- Test pictures -----------------------------------------------------------------------

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Pixels are stored row by row from the top, width * height of them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    // Does no bounds check, so x and y must lie inside the picture. At a width of 37, at(3, 2) is
    // element 2 * 37 + 3 = 77.
    const Rgba& at(int x, int y) const { return pixels[pixelCount(width, y) + toSize(x)]; }

    // Samples of `channels` per pixel: grey (taken from red), grey+alpha, RGB or RGBA.
    std::vector<std::uint8_t> samples(int channels) const {
        // Samples are interleaved and rows follow each other without padding. Any count other than
        // 1, 2 or 3 ends in the default branch and gives four samples per pixel.
        std::vector<std::uint8_t> out;
        out.reserve(pixels.size() * toSize(channels));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgba& p = at(x, y);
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
            // Integer division makes the flat squares: with a cell of 12, x from 0 to 11 gives 0,
            // and in a picture 37 wide the last square is the single column 36.
            const int cx = x / cell;
            const int cy = y / cell;
            // 53 and 97 are odd, so neighbouring cells differ and a row repeats only after 256
            // cells. Cell (1, 2) gives 53 + 194 = 247; cell (2, 2) gives 300, which wraps to 44.
            const auto grey = std::uint8_t((cx * 53 + cy * 97) % 256);
            // Red keeps the grey value in colour pictures too. samples(1) and gifFrame both read
            // red, so they work on either kind.
            Rgba p{grey, grey, grey, 255};
            if (colour) {
                p.g = std::uint8_t((cx * 29 + cy * 71 + 40) % 256);
                p.b = std::uint8_t((cx * 7 + cy * 131 + 90) % 256);
            }
            // The top left cell is fully transparent, and each row starts two steps further on:
            // cell (1, 1) gives 3 * 85 = 255.
            if (alpha) p.a = std::uint8_t(((cx + 2 * cy) % 4) * 85);
            picture.pixels.push_back(p);
        }
    }
    return picture;
}

// Takes luma first and blends it with white afterwards, rounding once at the end. Luma 100 at
// alpha 85 gives (8500 + 43350) / 255 = 203.3, so 203; alpha 0 gives 255 whatever the colour.
std::uint8_t greyOverWhite(const Rgba& p) {
    const double luma = vornik::lumaOf(p.r, p.g, p.b);
    return std::uint8_t(std::lround((luma * p.a + 255.0 * (255 - p.a)) / 255.0));
}

// Works at the picture's full size. For scaled rows, maxDifference does the mapping from decoded
// pixels to source blocks.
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
            // The top left source pixel of the block. Callers compare the dimensions first,
            // because nothing here stops a decoded image that is too large from indexing past the
            // expected one.
            const int sx = x * scale;
            const int sy = y * scale;
            // Looks at the block plus a border of one pixel, clipped to the picture. At scale 4
            // with squares of 12, decoded x = 1 covers columns 3 to 8 and can be compared, while x
            // = 3 covers 11 to 16, crosses the edge at 12 and is skipped.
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
    // Still -1 if every pixel was skipped or the decoded image has none, which the caller must
    // treat as a failure rather than as a small difference.
    return worst;
}

// ---- Encoders: the fixtures', over these pictures ------------------------------------------

QByteArray bytesOf(const fixtures::Bytes& bytes) {
    // The constructor copies the bytes, so the result outlives the temporary buffers that the
    // encoders return. An empty buffer becomes an empty array, which the tests check for before
    // decoding.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

fixtures::Raster rasterOf(const Picture& picture, int channels) {
    return {picture.width, picture.height, channels, picture.samples(channels)};
}

QByteArray encodePng(const Picture& picture, int channels, int bitDepth = 8,
                     bool interlaced = false) {
    // The samples handed over are 8-bit at either depth; making 16-bit values of them is left to
    // the fixtures encoder.
    return bytesOf(fixtures::encodePng(rasterOf(picture, channels),
                                       {.bitDepth = bitDepth, .interlaced = interlaced}));
}

QByteArray encodeTiff(const Picture& picture, int channels, const fixtures::TiffOptions& options) {
    return bytesOf(fixtures::encodeTiff(rasterOf(picture, channels), options));
}

QByteArray encodeWebP(const Picture& picture, bool alpha, bool lossless) {
    return bytesOf(fixtures::encodeWebP(rasterOf(picture, alpha ? 4 : 3),
                                        {.lossless = lossless, .quality = 95}));
}

QByteArray gifFile(int screenWidth, int screenHeight, const Palette& globalPalette,
                   const std::vector<GifFrame>& frames) {
    return bytesOf(fixtures::encodeGif(screenWidth, screenHeight, globalPalette, frames));
}

Palette colourPalette() {
    Palette palette;
    // Red equals the index, green wraps and blue falls: entry 100 is (100, 188, 155). With 256
    // entries, every index a byte can hold has a colour.
    for (int i = 0; i < 256; ++i)
        palette.push_back({std::uint8_t(i), std::uint8_t(i * 7), std::uint8_t(255 - i)});
    return palette;
}

GifFrame gifFrame(const Picture& picture, int left = 0, int top = 0) {
    // The red sample becomes the palette index, and green and blue are dropped. The final -1
    // matches no index, so the frame has no transparent colour until a caller sets one.
    GifFrame frame{left, top, picture.width, picture.height, {}, false, {}, -1};
    for (const Rgba& p : picture.pixels)
        frame.indices.push_back(p.r);
    return frame;
}

// The picture of a frame on its screen, every index looked up in `palette`; white off the frame.
GreyImage expectedGif(int screenWidth, int screenHeight, const GifFrame& frame,
                      const Palette& palette) {
    // The whole screen starts white and the frame is drawn over it. The frame must fit on the
    // screen, since the writes below are not clipped.
    GreyImage image{screenWidth, screenHeight,
                    vornik::Pixels(pixelCount(screenWidth, screenHeight), 255)};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // Indices stay in top-to-bottom order even when the frame is marked interlaced;
            // storing the rows in another order is the encoder's work.
            const int index = frame.indices[pixelCount(frame.width, y) + toSize(x)];
            const fixtures::PaletteColour& c = palette[toSize(index)];
            image.row(frame.top + y)[frame.left + x] =
                index == frame.transparentIndex ? 255 : vornik::lumaOf(c.red, c.green, c.blue);
        }
    }
    return image;
}

QByteArray encodeBmp(const Picture& picture, int channels) {
    return bytesOf(fixtures::encodeBmp(rasterOf(picture, channels)));
}

QByteArray encodeTga(const Picture& picture, int channels, bool runLength) {
    return bytesOf(fixtures::encodeTga(rasterOf(picture, channels), runLength));
}

// A 24-bit BMP rewritten with its top row first, as a negative height says.
QByteArray topDownBmp(const QByteArray& bmp, int width, int height) {
    // The pixel data starts at byte 54, after a file header of 14 bytes and an info header of 40.
    QByteArray out = bmp.left(54);
    const std::int32_t negative = -height;
    // The height is at byte 22: the 14-byte file header, then 4 bytes of header size and 4 of
    // width.
    std::memcpy(out.data() + 22, &negative, 4);
    // BMP rows are padded to a multiple of four bytes: 37 pixels take 111 bytes and are stored in
    // 112.
    const int stride = (width * 3 + 3) & ~3;
    // A BMP with a positive height stores its bottom row first, so taking the stored rows from
    // last to first puts the top row in front.
    for (int y = height - 1; y >= 0; --y)
        out.append(bmp.mid(54 + y * stride, stride));
    return out;
}

// ---- Lying headers -------------------------------------------------------------------------

QByteArray bmpClaiming(std::uint32_t width, std::uint32_t height) {
    QByteArray out("BM", 2);
    appendLe(out, 54 + 16, 4);
    appendLe(out, 0, 4);
    appendLe(out, 54, 4);
    appendLe(out, 40, 4);
    appendLe(out, width, 4);
    // Unsigned, so that a caller can pass any bit pattern: 0x80000000 reads as -2^31 in the signed
    // height field.
    appendLe(out, height, 4);
    appendLe(out, 1, 2);
    appendLe(out, 24, 2);
    // Zeros for the rest of the info header, which bring it to byte 54; a compression field of 0
    // means plain, uncompressed rows.
    out.append(24, '\0');
    out.append(16, '\x80');
    return out;
}

QByteArray tgaClaiming(int width, int height, bool runLength) {
    QByteArray out;
    // Type 10 is run-length true colour, type 2 the same uncompressed. The two zeros before it say
    // no image ID and no colour map.
    out.append(char(0)).append(char(0)).append(char(runLength ? 10 : 2));
    // The unused colour map description (5 bytes) and the image origin (4), so that the width
    // lands at byte 12.
    out.append(9, '\0');
    appendLe(out, std::uint32_t(width), 2);
    appendLe(out, std::uint32_t(height), 2);
    out.append(char(24)).append(char(0));
    // Read as run-length data, 0x81 starts a run of two pixels and three more bytes give its
    // colour, so 16 bytes hold four runs, or 8 pixels. Uncompressed, they hold five whole pixels.
    out.append(16, '\x81');
    return out;
}

// A lossless WebP whose header claims the size and whose bitstream stops right after it.
QByteArray webpClaiming(int width, int height) {
    QByteArray out("RIFF", 4);
    // The RIFF size counts what follows it: the WEBP tag, the chunk's own header and its 8 bytes
    // of payload. The container is consistent; only the picture inside falls short.
    appendLe(out, 4 + 8 + 8, 4);
    out.append("WEBPVP8L", 8);
    appendLe(out, 8, 4);
    out.append(char(0x2f));
    // Each side is stored less one in 14 bits, width lowest. 16384 becomes 16383, the largest
    // value that fits.
    appendLe(out, std::uint32_t(width - 1) | std::uint32_t(height - 1) << 14, 4);
    out.append(3, '\0');
    return out;
}

// The extended WebP header, whose canvas may be far larger than a VP8L stream can be.
QByteArray webpCanvasClaiming(std::uint32_t width, std::uint32_t height) {
    QByteArray out("RIFF", 4);
    appendLe(out, 4 + 8 + 10, 4);
    out.append("WEBPVP8X", 8);
    appendLe(out, 10, 4);
    appendLe(out, 0, 4);
    // Canvas sides are stored less one in 24 bits, so 2^24 becomes 0xffffff, the top of the range.
    appendLe(out, width - 1, 3);
    appendLe(out, height - 1, 3);
    return out;
}

// A GIF with a 2-colour map and one frame at (left, top), its data a few bytes long.
QByteArray gifClaiming(int screenWidth, int screenHeight, int left, int frameWidth,
                       int frameHeight) {
    QByteArray out("GIF89a", 6);
    appendLe(out, std::uint32_t(screenWidth), 2);
    appendLe(out, std::uint32_t(screenHeight), 2);
    // The top bit announces a global colour map, and the zero size bits below it mean two entries.
    out.append(char(0x80)).append(char(0)).append(char(0));
    // The length is given explicitly because the map begins with zero bytes, which would otherwise
    // end the string.
    out.append("\0\0\0\xff\xff\xff", 6);
    out.append(',');
    appendLe(out, std::uint32_t(left), 2);
    appendLe(out, 0, 2);
    appendLe(out, std::uint32_t(frameWidth), 2);
    appendLe(out, std::uint32_t(frameHeight), 2);
    out.append(char(0));
    // The minimum code size, one block of two data bytes, the empty block that closes the data,
    // and the trailer. The structure is complete, so it is the claimed size that the data cannot
    // meet.
    out.append("\x02\x02\x44\x01\x00;", 6);
    return out;
}

// Redirects the process's stderr into a file for as long as it lives.
class StderrCapture {
  public:
    StderrCapture() {
        // Sends text already buffered to the real stderr, so that it is not counted as output of
        // the code under test.
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        _file = std::tmpfile();
        // Redirects the descriptor rather than the stream, so whatever C libraries write to stderr
        // is caught as well.
        if (_file) dup2(fileno(_file), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QByteArray text() {
        // Ends the capture before reading, which also flushes the last text into the file. A later
        // call returns the same bytes, since reading starts again from the beginning.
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
        // Both text() and the destructor come here; a negative _saved turns the second call into
        // nothing.
        if (_saved < 0) return;
        // Must come before dup2: text still buffered would otherwise reach the real stderr and be
        // missing from the capture.
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
        _saved = -1;
    }
    int _saved = -1;
    std::FILE* _file = nullptr;
};

} // namespace

// Qt Test runs the private slots, and runs a slot once per row when another slot has its name with
// _data added.
class TestFormatDecoders : public QObject {
    Q_OBJECT

  private slots:
    void decodesEncoderOutput_data();
    void decodesEncoderOutput();
    void refusesBrokenFilesSilently_data();
    void refusesBrokenFilesSilently();
};

void TestFormatDecoders::decodesEncoderOutput_data() {
    // Values are streamed into a row in the order of these columns, so a change here has to be
    // matched in both add and addGif.
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("scale");
    QTest::addColumn<GreyImage>("expected"); // at full size
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tolerance");

    // Sides that are not round exercise the leftovers: a BMP row needs a byte of padding, strips
    // of 8 rows end with one of 7, and tiles of 16 overhang on the right and at the bottom.
    const Picture grey = makePicture(37, 23, false, false);
    const Picture colour = makePicture(37, 23, true, false);
    const Picture greyAlpha = makePicture(37, 23, false, true);
    const Picture colourAlpha = makePicture(37, 23, true, true);
    auto add = [](const char* name, Format format, const QByteArray& file, const Picture& picture,
                  int tolerance, int scale = 1) {
        // The expected size is rounded up: at scale 4, 37 x 23 becomes 10 x 6.
        QTest::addRow("%s", name) << format << file << scale << expectedGrey(picture)
                                  << (picture.width + scale - 1) / scale
                                  << (picture.height + scale - 1) / scale << tolerance;
    };

    add("png grey", Format::Png, encodePng(grey, 1), grey, 0);
    add("png grey+alpha", Format::Png, encodePng(greyAlpha, 2), greyAlpha, 0);
    add("png rgb 16-bit", Format::Png, encodePng(colour, 3, 16), colour, 0);
    add("png rgba", Format::Png, encodePng(colourAlpha, 4), colourAlpha, 0);
    add("png interlaced rgba", Format::Png, encodePng(colourAlpha, 4, 8, true), colourAlpha, 0);

    // Strips of 5 rows split the 23 rows into four full strips and one of 3.
    add("tiff grey strips", Format::Tiff,
        encodeTiff(grey, 1, {.compression = COMPRESSION_NONE, .rowsPerStrip = 5}), grey, 0);
    add("tiff grey+alpha", Format::Tiff,
        encodeTiff(greyAlpha, 2, {.compression = COMPRESSION_NONE, .rowsPerStrip = 8}), greyAlpha,
        0);
    add("tiff rgb lzw", Format::Tiff,
        encodeTiff(colour, 3, {.compression = COMPRESSION_LZW, .rowsPerStrip = 8}), colour, 0);
    // libtiff multiplies colour by alpha before we see it: one step of rounding more.
    add("tiff rgba deflate", Format::Tiff,
        encodeTiff(colourAlpha, 4, {.compression = COMPRESSION_ADOBE_DEFLATE, .rowsPerStrip = 8}),
        colourAlpha, 1);
    // Three by two tiles, of which the last column holds 5 real pixels across and the last row 7
    // down.
    add("tiff tiled rgb", Format::Tiff,
        encodeTiff(colour, 3, {.compression = COMPRESSION_NONE, .tileSide = 16}), colour, 0);
    // The expected image is the unmirrored picture, so the decoder has to undo the storage order.
    add("tiff stored mirrored", Format::Tiff,
        encodeTiff(grey, 1,
                   {.compression = COMPRESSION_NONE, .rowsPerStrip = 8, .storedMirrored = true}),
        grey, 0);
    // One compressed strip whose colour would not fit the decoder's raster in one go.
    const Picture tall = makePicture(4096, 4200, false, false);
    // 17,203,200 pixels, or 68,812,800 bytes at four bytes each, all in one strip because
    // rowsPerStrip equals the height.
    add("tiff strip taller than a band", Format::Tiff,
        encodeTiff(tall, 1, {.compression = COMPRESSION_ADOBE_DEFLATE, .rowsPerStrip = 4200}), tall,
        0);

    // WebP gives luma in video range, stretched back by the decoder: within rounding.
    add("webp lossless rgb", Format::WebP, encodeWebP(colour, false, true), colour, 2);
    add("webp lossless rgba", Format::WebP, encodeWebP(colourAlpha, true, true), colourAlpha, 2);
    // Squares of 12 leave flat areas for the scaled rows. With single-pixel cells no block would
    // be flat, and the test would fail for want of a pixel to compare.
    const Picture blocks = makePicture(37, 23, false, false, 12);
    add("webp lossy", Format::WebP, encodeWebP(blocks, false, false), blocks, 4);
    // The last two numbers are tolerance, then scale. Half size gives 19 x 12.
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

    // GIF rows need their own helper: the expected grey comes from the palette and the frame's
    // place on the screen, not from the picture's luma.
    auto addGif = [](const char* name, const QByteArray& file, const GreyImage& expected) {
        QTest::addRow("%s", name) << Format::Gif << file << 1 << expected << expected.width
                                  << expected.height << 0;
    };
    const GifFrame plain = gifFrame(grey);
    addGif("gif global map", gifFile(37, 23, fixtures::greyPalette(), {plain}),
           expectedGif(37, 23, plain, fixtures::greyPalette()));
    GifFrame local = gifFrame(grey);
    // Differs from the global map, so a decoder that looked the indices up in the wrong one would
    // give other greys.
    local.localPalette = colourPalette();
    local.interlaced = true;
    addGif("gif local map interlaced", gifFile(37, 23, fixtures::greyPalette(), {local}),
           expectedGif(37, 23, local, colourPalette()));
    GifFrame transparent = gifFrame(grey);
    // This is index 0, so every pixel with that index turns white, not just the corner.
    transparent.transparentIndex = grey.at(0, 0).r; // black in the corner
    addGif("gif transparent index", gifFile(37, 23, fixtures::greyPalette(), {transparent}),
           expectedGif(37, 23, transparent, fixtures::greyPalette()));
    // The frame covers columns 5 to 41 and rows 4 to 26 of a 45 x 30 screen, leaving a margin on
    // all four sides that must come out white.
    const GifFrame inset = gifFrame(grey, 5, 4);
    addGif("gif frame inside the screen", gifFile(45, 30, colourPalette(), {inset}),
           expectedGif(45, 30, inset, colourPalette()));
    GifFrame black = gifFrame(grey);
    // Covers the same area as the first frame, so drawing it would replace the whole picture.
    std::fill(black.indices.begin(), black.indices.end(), 0);
    addGif("gif second frame ignored", gifFile(37, 23, fixtures::greyPalette(), {plain, black}),
           expectedGif(37, 23, plain, fixtures::greyPalette()));
}

void TestFormatDecoders::decodesEncoderOutput() {
    QFETCH(Format, format);
    QFETCH(QByteArray, file);
    QFETCH(int, scale);
    QFETCH(GreyImage, expected);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, tolerance);
    // Keeps a failure of the encoder apart from one of the decoder.
    QVERIFY2(!file.isEmpty(), "the encoder failed");

    const GreyImage decoded = decode(format, file, scale);
    // The size checks return on failure, which keeps maxDifference from indexing outside either
    // image.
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
    // The header sizes: PNG has a signature of 8 bytes and a header chunk of 25; TIFF its fixed 8;
    // WebP 12 for RIFF, 8 for the chunk header and 5 up to the picture size; GIF 13 and a map of
    // 256 * 3.
    const Sample samples[] = {
        {"png", Format::Png, encodePng(colour, 3), 33},
        {"tiff", Format::Tiff,
         encodeTiff(colour, 3, {.compression = COMPRESSION_LZW, .rowsPerStrip = 8}), 8},
        {"webp", Format::WebP, encodeWebP(colour, false, true), 25},
        {"gif", Format::Gif, gifFile(37, 23, colourPalette(), {gifFrame(colour)}), 13 + 768},
        {"bmp", Format::Bmp, encodeBmp(colour, 3), 0},
        {"tga", Format::Tga, encodeTga(colour, 3, false), 0},
        {"tga run-length", Format::Tga, encodeTga(colour, 3, true), 0},
    };
    for (const Sample& s : samples) {
        QVERIFY(!s.file.isEmpty());
        QTest::addRow("%s empty", s.name) << s.format << QByteArray();
        // A decoder must refuse even the file that still holds three quarters of its data, rather
        // than return the rows it could read.
        for (int quarters = 1; quarters <= 3; ++quarters)
            QTest::addRow("%s cut to %d/4", s.name, quarters)
                << s.format << s.file.left(s.file.size() * quarters / 4);
        // The header stays intact and the total length unchanged, so only the content of the data
        // can give the file away.
        if (s.headerSize > 0)
            QTest::addRow("%s garbage after the header", s.name)
                << s.format
                << s.file.left(s.headerSize) +
                       noise<QByteArray>(std::size_t(s.file.size() - s.headerSize), 0x2545f491);
    }

    // 3.6 billion pixels, more than a signed 32-bit count can hold.
    QTest::addRow("png 60000 x 60000")
        << Format::Png << bytesOf(fixtures::pngHeaderOnly(60000, 60000, 1, 8));
    const QByteArray sixteenGreyBytes(16, '\x80');
    QTest::addRow("tiff 60000 x 60000")
        << Format::Tiff << tiffClaiming(60000, 60000, sixteenGreyBytes);
    // One more than the largest signed 32-bit integer.
    QTest::addRow("tiff 2^31 wide") << Format::Tiff << tiffClaiming(1u << 31, 1, sixteenGreyBytes);
    // 400 million pixels do fit a signed 32-bit count, so this size is plausible and only the 16
    // bytes of data contradict it.
    QTest::addRow("tiff 20000 x 20000 in 16 bytes")
        << Format::Tiff << tiffClaiming(20000, 20000, sixteenGreyBytes);
    QTest::addRow("webp 16384 x 16384, no data") << Format::WebP << webpClaiming(16384, 16384);
    QTest::addRow("webp canvas 2^24 x 2^24")
        << Format::WebP << webpCanvasClaiming(1u << 24, 1u << 24);
    // 4,294,836,225 pixels, just under 2^32.
    QTest::addRow("gif 65535 x 65535") << Format::Gif << gifClaiming(65535, 65535, 0, 65535, 65535);
    // The frame starts outside the screen, and its right edge, 40000 + 40000, no longer fits in 16
    // bits.
    QTest::addRow("gif frame far off its screen")
        << Format::Gif << gifClaiming(16, 16, 40000, 40000, 16);
    QTest::addRow("bmp 60000 x 60000") << Format::Bmp << bmpClaiming(60000, 60000);
    // At three bytes a pixel, one row would take 6,442,450,941 bytes, past 32 bits.
    QTest::addRow("bmp 2^31 - 1 wide") << Format::Bmp << bmpClaiming(0x7fffffffu, 1);
    // -2^31 has no positive counterpart in 32 bits, so the height cannot simply be negated.
    QTest::addRow("bmp height -2^31") << Format::Bmp << bmpClaiming(1, 0x80000000u);
    QTest::addRow("bmp 20000 x 20000 in 16 bytes") << Format::Bmp << bmpClaiming(20000, 20000);
    QTest::addRow("tga 65535 x 65535") << Format::Tga << tgaClaiming(65535, 65535, false);
    QTest::addRow("tga run-length 20000 x 20000 in 16 bytes")
        << Format::Tga << tgaClaiming(20000, 20000, true);
}

void TestFormatDecoders::refusesBrokenFilesSilently() {
    QFETCH(Format, format);
    QFETCH(QByteArray, file);

    // Must exist before decode() runs; text() then restores stderr before the checks below.
    StderrCapture capture;
    const GreyImage decoded = decode(format, file, 1);
    const QByteArray printed = capture.text();
    QVERIFY(decoded.empty());
    QVERIFY(decoded.pixels.empty());
    // Image libraries such as libtiff print warnings to stderr by default, so a decoder has to
    // silence them for this to hold.
    QCOMPARE(printed, QByteArray());
}

// Runs without a GUI application. The .moc include below is needed because a Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestFormatDecoders)
#include "tst_format_decoders.moc"
