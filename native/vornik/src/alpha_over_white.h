// Compositing of translucent pixels over white, shared by the decoders of formats with alpha.
#pragma once

#include <cstdint>

namespace vornik {

// A QR card saved with a transparent background must come out dark-on-light, whatever colour the
// transparent pixels happen to hold; white is what any viewer would show behind them.
inline std::uint8_t overWhite(unsigned grey, unsigned alpha) {
    return static_cast<std::uint8_t>((grey * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

// The same for a grey that is already multiplied by its alpha.
inline std::uint8_t premultipliedOverWhite(unsigned grey, unsigned alpha) {
    const unsigned v = grey + 255u - alpha;
    return static_cast<std::uint8_t>(v > 255u ? 255u : v);
}

} // namespace vornik
