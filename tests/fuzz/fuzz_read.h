// What every per-format fuzz target shares: the read path over the same bytes, in both modes.
#pragma once

#include "format_decoders.h"
#include "image_format.h"
#include "qr_reader.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace vornik::fuzz {

// The whole read path (sniffing, decoding at the working scales, the locator, zxing-cpp) runs
// only for inputs that sniff as one of the target's own formats, so that each target spends its
// time where its corpus leads it.
inline void readIfSniffedAs(Bytes bytes, std::initializer_list<ImageFormat> formats) {
    const ImageFormat sniffed = sniffFormat(bytes);
    for (const ImageFormat format : formats) {
        if (sniffed != format) continue;
        // Both modes: the thorough one reaches the passes that the fast one skips.
        readQrFromBytes(bytes, ReadMode::Fast);
        readQrFromBytes(bytes, ReadMode::Thorough);
        return;
    }
}

} // namespace vornik::fuzz

// The entry point that libFuzzer, or the replay program of the ordinary builds, calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
