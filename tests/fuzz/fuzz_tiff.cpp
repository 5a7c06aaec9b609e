// TIFF: libtiff's decoder on its own, then the read path, which asks LibRaw first.
#include "fuzz_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vornik::Bytes bytes(data, size);
    vornik::decodeTiff(bytes);
    vornik::fuzz::readIfSniffedAs(bytes, {vornik::ImageFormat::Tiff});
    return 0;
}
