// The escapes of vornik-read's one-line-per-file output, shared with the files that are compared
// against it (the benchmark's manifest), so that one unescape reads both.
#pragma once

#include <string>
#include <string_view>

namespace vornik {

inline std::string escapedForLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace vornik
