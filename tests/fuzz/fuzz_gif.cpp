// GIF: the first-frame decoder and the read path.
#include "fuzz_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vornik::Bytes bytes(data, size);
    vornik::decodeGif(bytes);
    vornik::fuzz::readIfSniffedAs(bytes, {vornik::ImageFormat::Gif});
    return 0;
}
