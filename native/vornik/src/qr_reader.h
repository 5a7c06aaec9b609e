// The read pipeline: from an image file to the text of the QR code in it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vornik {

enum class ReadMode {
    Fast,     // stop at the first scale that yields a code; full size only where warranted
    Thorough, // every scale and every extra pass, whatever the smaller scales saw
};

ReadMode parseReadMode(const char* option);

// The text of the largest QR code in the file, or "" when there is none or the file is not an
// image this library reads. Never throws.
std::string readQrFromFile(const char* path, ReadMode mode);
std::string readQrFromBytes(std::span<const std::uint8_t> bytes, ReadMode mode);

} // namespace vornik
