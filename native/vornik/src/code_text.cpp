/*
 * Picks a symbol's text by fixed precedence: textOf hands a ZXing result's bytes and rendering to
 * codeText, which keeps the bytes as they are only if isValidUtf8 accepts them.
 */
#include "code_text.h"

// Must precede the ZXing headers: it makes Result::text() return a UTF-8 std::string instead of a
// wide one.
#define ZX_USE_UTF8 1
#include <ZXing/ByteArray.h>
#include <ZXing/Content.h>
#include <ZXing/Result.h>
#include <cstdint>

namespace vornik {

bool isValidUtf8(const std::string& bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        int more = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // Stops a cut-off sequence before the loop reads past the end: E2 82 alone leaves 2 bytes,
        // and more is 2.
        if (n - i <= static_cast<std::size_t>(more)) return false;
        for (int k = 1; k <= more; ++k) {
            const auto t = static_cast<std::uint8_t>(bytes[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values beyond Unicode are not text.
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // E0 80 80 decodes to 0, below kLeast[2] = 0x800, so it fails.
        if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

std::string codeText(const std::string& bytes, const std::optional<std::string>& eciText,
                     const std::optional<std::string>& engineGuess) {
    if (eciText) return *eciText;
    // A lone E9 falls through to the guess; empty bytes pass and give empty text.
    if (isValidUtf8(bytes)) return bytes;
    if (engineGuess) return *engineGuess;
    ZXing::ByteArray copy(bytes);
    const ZXing::Content content(std::move(copy), {'Q', '1'});
    return content.utf8();
}

std::string textOf(const ZXing::Result& symbol) {
    const ZXing::ByteArray& bytes = symbol.bytes();
    const std::string rendered = symbol.text();
    // The guess is always set here, so codeText never reaches its last fallback from this call.
    return codeText(std::string(bytes.begin(), bytes.end()),
                    symbol.hasECI() ? std::optional<std::string>(rendered) : std::nullopt,
                    rendered);
}

} // namespace vornik
