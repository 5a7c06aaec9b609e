#include "decode_limits.h"
#include "file_bytes.h"
#include "format_decoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace vornik {
namespace {

// A progressive JPEG may hold any number of scans, each a full pass over the coefficients; a
// crafted file with thousands of them would take minutes. Real encoders write at most a dozen.
constexpr long kMaxScans = 200;
// Progressive and multi-scan files keep every coefficient in memory.
constexpr long kMaxDecoderMemory = 1024L * 1024 * 1024;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    // libjpeg's words for the first loss of image data it decoded through, or "".
    char damage[JMSG_LENGTH_MAX];
    // Its words for a file that ran out, kept until it is known whether that lost anything.
    char ranOut[JMSG_LENGTH_MAX];
    // Every pixel is out: what libjpeg says of the rest of the file (stray bytes before the end
    // marker, or no end marker at all, both common in cameras' files) costs nothing.
    bool pixelsRead;
};

void onError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(errors->jump, 1);
}

// Every warning but these few means pixels were lost (a stream cut short, corrupt entropy data,
// a broken progression): libjpeg goes on and paints what it could not decode grey, which reads
// as a frame without a code. These few leave every pixel as it was written.
bool losesImageData(int code) {
    switch (code) {
    case JWRN_ADOBE_XFORM:
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
    case JWRN_TOO_MUCH_DATA:
        return false;
    default:
        return true;
    }
}

// Nothing is printed; the first warning of lost data is kept for the caller to judge.
void onMessage(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level >= 0 || errors->pixelsRead || errors->damage[0] != '\0' ||
        !losesImageData(errors->base.msg_code))
        return;
    // The entropy decoder reads ahead of the bits it uses, so a one-scan file that merely lacks
    // its end marker runs out of bytes too; when bits it needed were missing, it says so next
    // ("premature end of data segment"). A progressive file that runs out has lost whole scans.
    if (errors->base.msg_code == JWRN_JPEG_EOF && cinfo->is_decompressor &&
        !reinterpret_cast<j_decompress_ptr>(cinfo)->progressive_mode) {
        errors->base.format_message(cinfo, errors->ranOut);
        return;
    }
    // A file that ran out is told as such: the cause, not what the decoder then met.
    if (errors->ranOut[0] != '\0')
        std::memcpy(errors->damage, errors->ranOut, sizeof errors->damage);
    else
        errors->base.format_message(cinfo, errors->damage);
}

void onProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->input_scan_number > kMaxScans) onError(cinfo);
}

// A file read in pieces as libjpeg asks for them, as djpeg reads it: no buffer the size of the
// file, each piece read into the same few pages.
struct FileSource {
    static constexpr std::size_t kPiece = 64 * 1024;
    jpeg_source_mgr base{};
    const OpenedFile* file = nullptr;
    std::int64_t offset = 0; // of the byte after the buffer's last
    std::vector<JOCTET> buffer;
};

// Past the end, or where the file cannot be read any more, libjpeg gets an end marker and a
// warning that the data ran out, as from a stream in memory that is cut short.
boolean fillFromFile(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    std::int64_t n = src->file->readAt(src->offset, src->buffer.data(), src->buffer.size());
    if (n <= 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    } else {
        src->offset += n;
    }
    src->base.next_input_byte = src->buffer.data();
    src->base.bytes_in_buffer = static_cast<std::size_t>(n);
    return TRUE;
}

void skipInFile(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    if (count <= 0) return;
    const auto wanted = static_cast<std::size_t>(count);
    if (wanted <= src->base.bytes_in_buffer) {
        src->base.next_input_byte += wanted;
        src->base.bytes_in_buffer -= wanted;
        return;
    }
    src->offset += static_cast<std::int64_t>(wanted - src->base.bytes_in_buffer);
    src->base.bytes_in_buffer = 0;
}

void useFile(j_decompress_ptr cinfo, FileSource& src, const OpenedFile& file) {
    src.file = &file;
    src.offset = 0;
    src.base.init_source = [](j_decompress_ptr) {};
    src.base.fill_input_buffer = fillFromFile;
    src.base.skip_input_data = skipInFile;
    src.base.resync_to_restart = jpeg_resync_to_restart;
    src.base.term_source = [](j_decompress_ptr) {};
    src.base.next_input_byte = nullptr;
    src.base.bytes_in_buffer = 0;
    cinfo->src = &src.base;
}

// Where the stream comes from: `file` when given, else `bytes`.
struct Source {
    Bytes bytes;
    const OpenedFile* file = nullptr;
};

struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
    FileSource fileSource;

    Decompressor() {
        errors.damage[0] = '\0';
        errors.ranOut[0] = '\0';
        errors.pixelsRead = false;
        cinfo.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = onError;
        errors.base.emit_message = onMessage;
        errors.base.output_message = [](j_common_ptr) {};
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
};

// Kept free of C++ objects with destructors between setjmp and the last longjmp: the caller owns
// the output image, and a jump only abandons the work, it never skips a destructor.
bool decodeInto(Decompressor& d, const Source& source, int scaleDenominator, GreyImage& out,
                std::vector<JSAMPLE>& cmykRow, bool headerOnly) {
    if (setjmp(d.errors.jump)) return false;
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    d.progress.progress_monitor = onProgress;
    d.cinfo.progress = &d.progress;
    if (source.file)
        useFile(&d.cinfo, d.fileSource, *source.file);
    else
        jpeg_mem_src(&d.cinfo, source.bytes.data(),
                     static_cast<unsigned long>(source.bytes.size()));
    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!dimensionsAcceptable(d.cinfo.image_width, d.cinfo.image_height)) return false;
    if (headerOnly) {
        out.width = static_cast<int>(d.cinfo.image_width);
        out.height = static_cast<int>(d.cinfo.image_height);
        return true;
    }

    // Only the luma plane is inverse-transformed; chroma is entropy-decoded and dropped.
    d.cinfo.out_color_space = JCS_GRAYSCALE;
    if (d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK)
        d.cinfo.out_color_space = JCS_CMYK;
    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = static_cast<unsigned>(scaleDenominator);
    d.cinfo.dct_method = JDCT_ISLOW;
    d.cinfo.do_fancy_upsampling = FALSE;
    d.cinfo.do_block_smoothing = FALSE;
    jpeg_start_decompress(&d.cinfo);

    const int width = static_cast<int>(d.cinfo.output_width);
    const int height = static_cast<int>(d.cinfo.output_height);
    const int components = d.cinfo.output_components;
    out.width = width;
    out.height = height;
    out.pixels.resize(pixelCount(width, height));
    if (components == 4) cmykRow.resize(static_cast<std::size_t>(width) * 4);

    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const int y = static_cast<int>(d.cinfo.output_scanline);
        if (components == 1) {
            JSAMPROW row = out.row(y);
            jpeg_read_scanlines(&d.cinfo, &row, 1);
        } else {
            JSAMPROW row = cmykRow.data();
            jpeg_read_scanlines(&d.cinfo, &row, 1);
            // CMYK JPEGs come from Adobe software, which stores the channels inverted, so each
            // value is already the light left after that ink.
            std::uint8_t* grey = out.row(y);
            for (int x = 0; x < width; ++x) {
                const JSAMPLE* p = row + 4 * x;
                grey[x] = static_cast<std::uint8_t>(lumaOf(p[0], p[1], p[2]) * p[3] / 255u);
            }
        }
    }
    d.errors.pixelsRead = true;
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

GreyImage decodeJpegFrom(const Source& source, int scaleDenominator, std::string* damage) {
    if (scaleDenominator != 1 && scaleDenominator != 2 && scaleDenominator != 4 &&
        scaleDenominator != 8)
        return {};
    GreyImage out;
    std::vector<JSAMPLE> cmykRow;
    try {
        Decompressor d;
        if (source.file) d.fileSource.buffer.resize(FileSource::kPiece);
        if (!decodeInto(d, source, scaleDenominator, out, cmykRow, false)) return {};
        if (damage) *damage = d.errors.damage;
    } catch (...) {
        return {};
    }
    return out;
}

Size jpegSizeFrom(const Source& source) {
    try {
        GreyImage header;
        std::vector<JSAMPLE> unused;
        Decompressor d;
        if (source.file) d.fileSource.buffer.resize(FileSource::kPiece);
        if (!decodeInto(d, source, 1, header, unused, true)) return {};
        return {header.width, header.height};
    } catch (...) {
        return {};
    }
}

} // namespace

GreyImage decodeJpeg(Bytes bytes, int scaleDenominator, std::string* damage) {
    return decodeJpegFrom({.bytes = bytes}, scaleDenominator, damage);
}

GreyImage decodeJpeg(const OpenedFile& file, int scaleDenominator, std::string* damage) {
    return decodeJpegFrom({.bytes = {}, .file = &file}, scaleDenominator, damage);
}

Size jpegSize(Bytes bytes) {
    return jpegSizeFrom({.bytes = bytes});
}

Size jpegSize(const OpenedFile& file) {
    return jpegSizeFrom({.bytes = {}, .file = &file});
}

} // namespace vornik
