// Points of the image plane taken as vectors: added, scaled and measured.
#pragma once

#include "qr_locator.h"

#include <cmath>

namespace vornik {

inline Corner operator+(Corner a, Corner b) {
    return {a.x + b.x, a.y + b.y};
}
inline Corner operator-(Corner a, Corner b) {
    return {a.x - b.x, a.y - b.y};
}
inline Corner operator*(double k, Corner a) {
    return {k * a.x, k * a.y};
}
inline double length(Corner a) {
    return std::hypot(a.x, a.y);
}

} // namespace vornik
