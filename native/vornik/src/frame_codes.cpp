/*
 * Measures each QR code by the area its corners enclose, then uses that area to decide which entry
 * of a repeated text survives.
 */
#include "frame_codes.h"

#include "vornik/read_qr.h"

#include <algorithm>
#include <cmath>

namespace vornik {

FrameCode qrFrameCode(const std::string& text, const Corners& corners) {
    // Shoelace sum, twice the signed area: corners must follow the outline, either way round. A 10
    // by 10 square gives ±200, hence 100.
    double sum = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Corner& a = corners[i];
        const Corner& b = corners[(i + 1) % corners.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return {text, corners, std::abs(sum) / 2, VORNIK_QR_CODE, "QR Code"};
}

std::vector<FrameCode> distinctLargestFirst(std::vector<FrameCode> codes) {
    std::stable_sort(codes.begin(), codes.end(),
                     [](const FrameCode& a, const FrameCode& b) { return a.area > b.area; });
    std::vector<FrameCode> distinct;
    // Sorting came first, so the entry already kept for a text is its largest.
    for (FrameCode& code : codes)
        if (std::none_of(distinct.cbegin(), distinct.cend(),
                         [&code](const FrameCode& kept) { return kept.text == code.text; }))
            distinct.push_back(std::move(code));
    return distinct;
}

} // namespace vornik
