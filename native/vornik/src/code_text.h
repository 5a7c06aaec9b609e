// One rule turns a code's bytes into its text, whichever engine decoded them, so that the same
// card always gives the same name.
#pragma once

#include <optional>
#include <string>

namespace ZXing {
class Result;
}

namespace vornik {

// `eciText` is the text an engine rendered by the code's own ECI designators, when it has
// any. Without one: the bytes themselves where they are valid UTF-8 (what nearly every
// generator writes today), else `engineGuess`, the engine's own reading (zxing-cpp also knows
// the Kanji and Hanzi segments), else the character set that the bytes suggest (ISO 8859-1,
// Shift_JIS, ...) as zxing-cpp guesses it.
std::string codeText(const std::string& bytes, const std::optional<std::string>& eciText,
                     const std::optional<std::string>& engineGuess = std::nullopt);

bool isValidUtf8(const std::string& bytes);

// codeText for a symbol zxing-cpp decoded: its bytes, its rendering by ECI where it has any, and
// its own reading as the guess.
std::string textOf(const ZXing::Result& symbol);

} // namespace vornik
