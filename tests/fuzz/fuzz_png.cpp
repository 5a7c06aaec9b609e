// PNG: the decoder and the read path.
#include "fuzz_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vornik::Bytes bytes(data, size);
    vornik::decodePng(bytes);
    vornik::fuzz::readIfSniffedAs(bytes, {vornik::ImageFormat::Png});
    return 0;
}
