// JPEG: the header probe, the decoder at every DCT scale, and the read path.
#include "fuzz_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vornik::Bytes bytes(data, size);
    vornik::jpegSize(bytes);
    for (const int scale : {8, 4, 2, 1})
        vornik::decodeJpeg(bytes, scale);
    vornik::fuzz::readIfSniffedAs(bytes, {vornik::ImageFormat::Jpeg});
    return 0;
}
