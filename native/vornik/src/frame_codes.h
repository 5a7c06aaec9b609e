// The several codes of one frame: each text once, the largest first.
#pragma once

#include "qr_reader.h"

#include <string>
#include <vector>

namespace vornik {

// A QR code's entry, its area taken from `corners`.
FrameCode qrFrameCode(const std::string& text, const Corners& corners);

// `codes` with each text once, kept where it is largest, largest first; of two of one size the
// first given comes first, as the scan that picked the largest code keeps the first.
std::vector<FrameCode> distinctLargestFirst(std::vector<FrameCode> codes);

} // namespace vornik
