// WebP: the scaled decoder at each scale the read path uses, and the read path.
#include "fuzz_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vornik::Bytes bytes(data, size);
    for (const int scale : {8, 4, 2, 1})
        vornik::decodeWebP(bytes, scale);
    vornik::fuzz::readIfSniffedAs(bytes, {vornik::ImageFormat::WebP});
    return 0;
}
