// A symbol's codewords corrected with its least certain modules marked unknown. Glare, a crease or
// a stain spoils modules in a patch whose grey shows it: neither dark nor light. Reed-Solomon
// corrects twice as many codewords whose place it is told as codewords whose place it must find,
// and zxing-cpp 1.4 has no way to be told, so the codewords are corrected here and the symbol is
// redrawn for zxing-cpp to read.
#pragma once

#include <optional>
#include <vector>

namespace vornik {

// The modules of a symbol, row by row, as judged from a picture.
struct JudgedModules {
    int version = 0;
    std::vector<bool> dark;
    // How far each module's grey stood from the grey that decided it, in any unit: the smallest
    // are the first taken for unknown.
    std::vector<double> certainty;
};

// The modules with every block of codewords corrected and the format and version information
// redrawn as decoded; nothing when the format information cannot be read or a block cannot be
// corrected with enough of its check codewords to spare that a wrong correction is implausible.
std::optional<std::vector<bool>> correctedModules(const JudgedModules& modules);

} // namespace vornik
