// Reads a whole regular file into memory, refusing folders, devices and oversized files.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vornik {

std::optional<std::vector<std::uint8_t>> readFileBytes(const char* path);

} // namespace vornik
