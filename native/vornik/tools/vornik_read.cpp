// vornik-read: prints the QR code text of each image given, or why there is none, one line per
// file.
#include "line_escape.h"
#include "vornik/read_qr.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Returns the exit code for bad arguments, so main can print the help and leave in one statement.
int usage() {
    std::fprintf(stderr,
                 "usage: vornik-read [--time] [--thorough] FILE...\n"
                 "Prints, per file, tab-separated: its path; the text of its QR code (empty\n"
                 "when none); the status (code, no-code, undecodable or unreadable); for an\n"
                 "unreadable file the reason, otherwise the image size WxH followed, for a\n"
                 "code or an undecodable symbol, by its four corners x,y (top-left,\n"
                 "top-right, bottom-right, bottom-left). With --time, a last column gives the\n"
                 "seconds the file took.\n");
    return 2;
}

// Any value outside the three named ones counts as unreadable; detailOf splits the statuses the
// same way, so that word always comes with a reason.
const char* statusName(std::int32_t status) {
    switch (status) {
    case VORNIK_CODE:
        return "code";
    case VORNIK_NO_CODE:
        return "no-code";
    case VORNIK_UNDECODABLE:
        return "undecodable";
    default:
        return "unreadable";
    }
}

// Builds the column after the status. The reason is escaped because it is free text, while sizes
// and corners are numbers and need no escaping.
std::string detailOf(const vornik_read_status& read) {
    if (read.status != VORNIK_CODE && read.status != VORNIK_NO_CODE &&
        read.status != VORNIK_UNDECODABLE)
        return vornik::escapedForLine(read.reason);
    std::string detail = std::to_string(read.width) + 'x' + std::to_string(read.height);
    if (read.status == VORNIK_NO_CODE) return detail;
    for (const vornik_point& corner : read.corners)
        detail += ' ' + std::to_string(corner.x) + ',' + std::to_string(corner.y);
    return detail;
}

} // namespace

int main(int argc, char** argv) {
    bool timed = false;
    const char* option = "0";
    int first = 1;
    // Options count only before the first file. A bare "--" ends them, so "--time -- --odd.png"
    // reads the file "--odd.png"; the extra increment steps over the "--", since break skips the
    // loop's own.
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
        const vornik_read_status& read = *vornik_read_with_status(argv[i], option);
        // Taken straight after the read, so building and printing the line isn't counted.
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Path and text may hold tabs or newlines themselves; escaped, they can't add a column or
        // split the line.
        std::string line = vornik::escapedForLine(argv[i]) + '\t' +
                           vornik::escapedForLine(read.text) + '\t' + statusName(read.status) +
                           '\t' + detailOf(read);
        if (timed) line += '\t' + std::to_string(took.count());
        std::puts(line.c_str());
    }
    // Zero even when files were unreadable: the outcome of each file is told only by its status
    // column.
    return 0;
}
