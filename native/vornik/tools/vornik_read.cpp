// vornik-read: prints the QR code text of each image given, one line per file.
#include "line_escape.h"
#include "vornik/read_qr.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vornik-read [--time] [--thorough] FILE...\n"
                 "Prints, per file, its path, a tab and the text of its QR code (empty when\n"
                 "none). With --time, a third column gives the seconds the file took.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool timed = false;
    const char* option = "0";
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        }
        if (std::strcmp(argv[first], "--time") == 0)
            timed = true;
        else if (std::strcmp(argv[first], "--thorough") == 0)
            option = "1";
        else
            return usage();
    }
    if (first >= argc) return usage();

    for (int i = first; i < argc; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::string text = read_qr_ffi(argv[i], option);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::string line = vornik::escapedForLine(argv[i]) + '\t' + vornik::escapedForLine(text);
        if (timed) line += '\t' + std::to_string(took.count());
        std::puts(line.c_str());
    }
    return 0;
}
