#include "qr_reader.h"

#include "file_bytes.h"

#include <cstring>

namespace vornik {

ReadMode parseReadMode(const char* option) {
    return option && std::strcmp(option, "1") == 0 ? ReadMode::Thorough : ReadMode::Fast;
}

std::string readQrFromFile(const char* path, ReadMode mode) {
    const auto bytes = readFileBytes(path);
    if (!bytes) return {};
    return readQrFromBytes(*bytes, mode);
}

std::string readQrFromBytes(std::span<const std::uint8_t>, ReadMode) { return {}; }

} // namespace vornik
