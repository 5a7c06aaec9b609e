// Reads a whole regular file into memory, refusing folders, devices and oversized files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vornik {

// On failure, `failure` (when given) gets why, in words fit to show a user.
std::optional<std::vector<std::uint8_t>> readFileBytes(const char* path,
                                                       std::string* failure = nullptr);

} // namespace vornik
