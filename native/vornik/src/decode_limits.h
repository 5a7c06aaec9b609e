// The bounds that keep a hostile or broken file from making a decoder allocate without limit.
#pragma once

#include <cstdint>

namespace vornik {

// Larger than any camera sensor sold (150 MP medium format), small enough that a grey buffer of
// this size is harmless on a desktop even with one read per core in flight.
inline constexpr std::int64_t kMaxPixels = 400'000'000;
inline constexpr std::int64_t kMaxSide = 65'535;
// Camera raw files reach a few hundred megabytes; anything larger is not a photograph.
inline constexpr std::int64_t kMaxFileBytes = 1'024LL * 1024 * 1024;

inline bool dimensionsAcceptable(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

} // namespace vornik
