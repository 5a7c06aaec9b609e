// HEIC, HEIF and AVIF: libheif's decode of the primary image to grey, and the read path.
#include "fuzz_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vornik::Bytes bytes(data, size);
    vornik::decodeHeif(bytes);
    vornik::fuzz::readIfSniffedAs(bytes, {vornik::ImageFormat::Heif});
    return 0;
}
