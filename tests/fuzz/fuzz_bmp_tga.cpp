// BMP and TGA, both through stb_image: TGA has no magic number, so the same bytes go to both
// decoders, and the read path runs for either.
#include "fuzz_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vornik::Bytes bytes(data, size);
    vornik::decodeBmp(bytes);
    vornik::decodeTga(bytes);
    vornik::fuzz::readIfSniffedAs(bytes, {vornik::ImageFormat::Bmp, vornik::ImageFormat::Tga});
    return 0;
}
