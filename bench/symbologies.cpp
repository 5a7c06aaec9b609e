// bench-symbologies: what each set of symbologies costs over the default read, on 24 MP frames.
//
//   bench-symbologies [--rounds N] [--thorough] DIR
//
// Draws into DIR (once; kept for later runs) six 6000 x 4000 JPEGs: three with no code, one with
// a QR card, one with a Code 128 label, one with an EAN-13 on a product. Reads every file N
// times under each set of symbologies and prints the median milliseconds per file and set, and
// their sum over the files.
//
// The reads run one at a time, in-process; each round takes every file and every reader in
// turn, so that a drift of the machine's speed falls on all of them alike. The time is the
// calling thread's CPU time, in which a read does all its work: on a machine that others share
// it moves far less than the wall clock. An earlier build is best compared in processes of its
// own (bench/README.md says how): loaded here beside this one, in a link-map namespace of its
// own, it would get a C library and a heap of its own too, and its large allocations would cost
// it less than this one's do.
#include "photo_fixtures.h"
#include "vornik/read_qr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

struct Frame {
    const char* name;
    PhotoSpec shot;
};

std::vector<Frame> frames() {
    std::vector<Frame> all;
    for (std::uint32_t seed : {101u, 102u, 103u}) {
        PhotoSpec plain;
        plain.width = 6000;
        plain.height = 4000;
        plain.seed = seed;
        all.push_back({seed == 101   ? "plain-1.jpg"
                       : seed == 102 ? "plain-2.jpg"
                                     : "plain-3.jpg",
                       plain});
    }
    PhotoSpec card = all[0].shot;
    card.seed = 104;
    card.qr = QrPlacement{"CARD-0042", 0.12, 0.4, 0.55, 7.0};
    all.push_back({"qr-card.jpg", card});
    PhotoSpec code128 = all[0].shot;
    code128.seed = 105;
    BarcodePlacement label;
    label.symbology = Symbology::Code128;
    label.text = "BRINDLE-0042";
    label.widthFraction = 0.2;
    label.centreX = 0.45;
    label.centreY = 0.6;
    label.angleDegrees = 3.0;
    code128.barcodes.push_back(label);
    all.push_back({"code128.jpg", code128});
    PhotoSpec ean = all[0].shot;
    ean.seed = 106;
    label.symbology = Symbology::Ean13;
    label.text = "4006381333931";
    label.widthFraction = 0.12;
    ean.barcodes.push_back(label);
    all.push_back({"ean13.jpg", ean});
    return all;
}

struct Set {
    const char* name;
    std::uint32_t bits;
};

constexpr std::uint32_t kLinear = VORNIK_CODE_128 | VORNIK_CODE_39 | VORNIK_CODE_93 |
                                  VORNIK_CODABAR | VORNIK_ITF | VORNIK_EAN_UPC;
constexpr std::uint32_t kMatrix =
    VORNIK_MICRO_QR_CODE | VORNIK_DATA_MATRIX | VORNIK_AZTEC | VORNIK_PDF417;

const Set kSets[] = {
    {"QR only (0)", 0},
    {"QR + Code 128", VORNIK_QR_CODE | VORNIK_CODE_128},
    {"QR + EAN/UPC", VORNIK_QR_CODE | VORNIK_EAN_UPC},
    {"QR + Data Matrix", VORNIK_QR_CODE | VORNIK_DATA_MATRIX},
    {"QR + every linear", VORNIK_QR_CODE | kLinear},
    {"QR + every matrix", VORNIK_QR_CODE | kMatrix},
    {"every symbology", VORNIK_QR_CODE | kLinear | kMatrix},
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Reader {
    std::string name;
    std::function<const char*(const char* path)> read; // the symbology read, or "-"
};

} // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    const char* mode = "0";
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--thorough") == 0)
            mode = "1";
        else
            break;
    }
    if (i + 1 != argc) {
        std::fprintf(stderr, "usage: bench-symbologies [--rounds N] [--thorough] DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[i];
    std::filesystem::create_directories(dir);

    std::vector<Reader> readers;
    readers.push_back({"with_status", [=](const char* path) {
                           return vornik_read_with_status(path, mode)->status == VORNIK_CODE
                                      ? "code"
                                      : "-";
                       }});
    // The read the application makes by default since it lists every code of a frame: the same
    // search, and the codes it read copied out.
    readers.push_back(
        {"all codes, QR only", [=](const char* path) {
             const vornik_codes_status& answer = *vornik_read_all_codes(path, mode, VORNIK_QR_CODE);
             return answer.first.read.status == VORNIK_CODE ? answer.first.symbology_name : "-";
         }});
    for (const Set& set : kSets)
        readers.push_back(
            {set.name, [=](const char* path) {
                 const vornik_code_status& answer = *vornik_read_codes(path, mode, set.bits);
                 return answer.read.status == VORNIK_CODE ? answer.symbology_name : "-";
             }});

    std::vector<std::string> paths;
    for (const Frame& frame : frames()) {
        const std::filesystem::path path = dir / frame.name;
        if (!std::filesystem::exists(path) &&
            !writeImage(makePhoto(frame.shot), FileFormat::Jpeg, path.string(), 90)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        paths.push_back(path.string());
    }

    // times[file][reader]: one entry a round.
    std::vector<std::vector<std::vector<double>>> times(
        paths.size(), std::vector<std::vector<double>>(readers.size()));
    std::vector<std::vector<std::string>> found(paths.size(),
                                                std::vector<std::string>(readers.size()));
    for (int round = 0; round < rounds; ++round)
        for (std::size_t f = 0; f < paths.size(); ++f)
            for (std::size_t k = 0; k < readers.size(); ++k) {
                // The first read of a file pays for bringing it back into the caches; the
                // order turns from file to file and round to round, so no reader always does.
                const std::size_t r = (k + f + static_cast<std::size_t>(round)) % readers.size();
                const double start = threadCpuMs();
                found[f][r] = readers[r].read(paths[f].c_str());
                times[f][r].push_back(threadCpuMs() - start);
            }

    std::printf("median CPU ms of %d reads, %s mode\n", rounds, *mode == '1' ? "thorough" : "fast");
    std::printf("%-20s", "reader");
    for (const std::string& path : paths)
        std::printf(" %22s", std::filesystem::path(path).filename().c_str());
    std::printf(" %8s\n", "sum");
    for (std::size_t r = 0; r < readers.size(); ++r) {
        std::printf("%-20s", readers[r].name.c_str());
        double sum = 0;
        for (std::size_t f = 0; f < paths.size(); ++f) {
            const double ms = median(times[f][r]);
            sum += ms;
            char cell[64];
            std::snprintf(cell, sizeof cell, "%.1f %s", ms, found[f][r].c_str());
            std::printf(" %22s", cell);
        }
        std::printf(" %8.1f\n", sum);
    }
    return 0;
}
