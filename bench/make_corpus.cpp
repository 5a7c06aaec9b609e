// make-corpus: writes the benchmark's photographs, camera-sized, most of them without a code, and
// a manifest of the text each one should read as.
#include "line_escape.h"
#include "photo_fixtures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// splitmix64 rather than <random>'s distributions: those differ between standard libraries, and
// a seed has to give the same corpus on every machine.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : _state(seed) {}
    // The state steps by an odd constant, wrapping modulo 2^64, so it takes each 64-bit value once
    // before repeating. The shifts and multiplications scramble a copy and do not feed back into
    // _state.
    std::uint64_t next() {
        std::uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // The top 53 bits of one draw, scaled by 2^-53, give an evenly spaced fraction from 0 up to
    // but not including 1. Each call uses one draw whatever the bounds, so changing a range leaves
    // the later draws of a stream as they were.
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
    }
    // `n` must be positive: zero would divide by zero, and a negative value would turn into a huge
    // unsigned one. The remainder favours low results slightly, which is negligible for ranges
    // this small against 2^64.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // `items` must not be empty, since its size goes straight to below(). The result refers into
    // the vector, so the vector has to outlive it; cardText() passes static lists.
    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

  private:
    std::uint64_t _state;
};

// Each image draws from its own stream, so that running with more jobs, or regenerating one
// file, gives the same pixels.
Rng streamFor(std::uint32_t seed, std::uint64_t index) {
    // Multiplying by an odd constant maps different indices to different values, so under one seed
    // no two indices share a mixer state. Taking the mixer's first output as the new seed scatters
    // neighbouring indices across the state space.
    Rng mixer((static_cast<std::uint64_t>(seed) << 32) ^ (index * 0xd1b54a32d192ed03ULL));
    return Rng(mixer.next());
}

// Labels as they are written on real cards: lot numbers, names, links, now and then a
// non-Latin script or a second line.
std::string cardText(Rng& rng) {
    static const std::vector<std::string> families = {"Smith",   "Okafor",   "Nguyen",
                                                      "García",  "Kowalski", "Müller",
                                                      "O'Brien", "Haddad",   "Lindqvist"};
    static const std::vector<std::string> schools = {"Greenfield", "St. Anne's", "Riverside",
                                                     "Hillcrest", "Øresund"};
    static const std::vector<std::string> teams = {"Falcons", "Red Kites", "Harbour Rovers",
                                                   "Tigers U12"};
    static const std::vector<std::string> sizes = {"S", "M", "L", "XL"};
    static const std::vector<std::string> colours = {"navy", "ochre", "sage"};
    // Every draw is made here, in a fixed order: the order in which a call's arguments are
    // evaluated is up to the compiler, and would otherwise change the texts.
    const int kind = rng.below(9);
    const int big = rng.below(100000);
    const int small1 = 1 + rng.below(40);
    const int small2 = 1 + rng.below(12);
    const std::string& family = rng.pick(families);
    const std::string& school = rng.pick(schools);
    const std::string& team = rng.pick(teams);
    const std::string& size = rng.pick(sizes);
    const std::string& colour = rng.pick(colours);
    // These are 32 characters, without I, O, 0 and 1. The 32 in below() has to match: a larger
    // bound would reach the terminating null and then run past the array.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string token;
    for (int i = 0; i < 8; ++i)
        token += alphabet[rng.below(32)];

    // snprintf cuts a longer text to 159 bytes, which could split a multi-byte character, so a new
    // template or name has to stay below that.
    char buffer[160];
    switch (kind) {
    case 0:
        std::snprintf(buffer, sizeof buffer, "LOT-%04d %s family", big % 10000, family.c_str());
        break;
    case 1:
        std::snprintf(buffer, sizeof buffer, "https://photos.example.com/g/%s", token.c_str());
        break;
    case 2:
        // The remainders fold the shared draws into classes 1 to 6 and letters A to D: small2 = 7
        // and small1 = 6 give "Class 2C".
        std::snprintf(buffer, sizeof buffer, "Class %d%c \u2013 %s Primary", 1 + small2 % 6,
                      'A' + small1 % 4, school.c_str());
        break;
    case 3:
        std::snprintf(buffer, sizeof buffer, "JOB 2024-%03d / roll %d", big % 1000, small2);
        break;
    case 4:
        std::snprintf(buffer, sizeof buffer, "Team %s #%d", team.c_str(), small1);
        break;
    case 5:
        std::snprintf(buffer, sizeof buffer, "\u5352\u696d\u5199\u771f %d\u7d44 %02d\u756a",
                      1 + small2 % 5, small1);
        break;
    case 6:
        // This text holds a real line break, so it would break the manifest's one line per file if
        // it were not escaped there.
        std::snprintf(buffer, sizeof buffer, "%s, row %d\nseat %d", family.c_str(), small2, small1);
        break;
    case 7:
        std::snprintf(buffer, sizeof buffer, "SKU-%05d size %s colour %s", big, size.c_str(),
                      colour.c_str());
        break;
    // Stands for kind 8, the last value below(9) can give. A new case needs a larger bound there,
    // which changes the kinds drawn for existing seeds.
    default:
        std::snprintf(buffer, sizeof buffer, "Wedding L\u00e9a & Th\u00e9o \u2014 table %d",
                      small1);
        break;
    }
    return buffer;
}

struct Options {
    std::filesystem::path outDir;
    int count = 80;
    int megapixels = 0; // 0: a mix, mostly 24
    std::uint32_t seed = 1;
    int jobs = 2;
};

// One planned file. The workers read these entries to draw and save the images, and the manifest
// is written from the same list, so names and texts agree.
struct Entry {
    std::string name;
    // Empty when the photograph has no card; the manifest's second column is then empty as well.
    std::optional<fixtures::QrPlacement> qr;
    int width = 0;
    int height = 0;
    int quality = 90;
    double noise = 6.0;
    bool raw = false;
    std::uint32_t pixelSeed = 0;
};

// Decides every file before any is drawn, so the manifest does not depend on the order in
// which the workers finish.
std::vector<Entry> planCorpus(const Options& options) {
    const int n = options.count;
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // The shuffle has an index of its own, far above the 1 to 100000 that the images can use, so
    // its draws do not repeat an image's stream.
    Rng shuffler = streamFor(options.seed, 0xffffffffULL);
    // A Fisher-Yates shuffle from the end. below(i + 1) may return i itself, which leaves that
    // element in place and is needed for each order to be equally likely.
    for (int i = n - 1; i > 0; --i)
        std::swap(order[static_cast<std::size_t>(i)],
                  order[static_cast<std::size_t>(shuffler.below(i + 1))]);

    // A quarter of the files hold a code, as on a shoot with a card every few subjects. Raw
    // containers are spread over both kinds so that each kind has some.
    const int withCode = static_cast<int>(std::lround(n * 0.25));
    // Both are indexed by file number, while the loop below counts positions in the shuffled
    // order. With 80 files, positions 0 to 19 get a code and 1, 5, 9, 13 and 17 of them are raw;
    // of the other 60, every eighth from the fourth on is raw, which makes 8.
    std::vector<bool> hasCode(static_cast<std::size_t>(n)), raw(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
        hasCode[i] = k < withCode;
        raw[i] = k < withCode ? k % 4 == 1 : (k - withCode) % 8 == 3;
    }

    static const std::vector<std::string> rawExtensions = {"nef", "cr2", "arw",
                                                           "dng", "orf", "rw2"};
    std::vector<Entry> entries;
    int rawCount = 0;
    for (int i = 0; i < n; ++i) {
        Rng rng = streamFor(options.seed, static_cast<std::uint64_t>(i) + 1);
        Entry e;
        // The size is drawn only when none was fixed. Fixing one therefore shifts the rest of the
        // stream, and the same seed gives other qualities, noise and texts, while the choice of
        // coded and raw files stays the same.
        const bool twelve =
            options.megapixels == 12 || (options.megapixels == 0 && rng.uniform(0, 1) < 0.25);
        e.width = twelve ? 4240 : 6000;
        e.height = twelve ? 2832 : 4000;
        e.quality = 85 + rng.below(11);
        e.noise = rng.uniform(3.0, 10.0);
        e.pixelSeed = static_cast<std::uint32_t>(rng.next());
        e.raw = raw[static_cast<std::size_t>(i)];
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.", i + 1);
        // rawCount advances only for raw files, so the extensions take turns in file order and the
        // seventh raw file is "nef" again. The extension affects the name alone: main() saves each
        // raw entry as Dng.
        e.name = name +
                 (e.raw ? rawExtensions[static_cast<std::size_t>(rawCount++) % rawExtensions.size()]
                        : std::string("jpg"));
        // The card's draws come after those shared by all files, so holding a card does not alter
        // a file's size, quality, noise or pixel seed. Reordering any draw here changes the corpus
        // for existing seeds.
        if (hasCode[static_cast<std::size_t>(i)]) {
            fixtures::QrPlacement qr;
            qr.text = cardText(rng);
            qr.widthFraction = rng.uniform(0.03, 0.30);
            qr.angleDegrees = rng.uniform(0.0, 360.0);
            qr.perspective = rng.uniform(0.0, 0.25);
            qr.blurSigma = rng.uniform(0.0, 2.5);
            qr.contrast = rng.uniform(0.35, 1.0);
            // Keeps the whole card in the frame whatever its rotation: half its diagonal, a
            // little more for the near side of the perspective.
            const double reach = qr.widthFraction * 0.7072 * (1.0 + qr.perspective / 2) + 0.01;
            // `reach` is a fraction of the width, so it is converted to a fraction of the height.
            // At the upper limits, width 0.30 and perspective 0.25, reach is about 0.249 and
            // reachY at 6000x4000 about 0.373. Both stay below 0.5, which keeps the ranges below
            // from turning inside out; larger cards would need this checked again.
            const double reachY = reach * e.width / e.height;
            qr.centreX = rng.uniform(reach, 1.0 - reach);
            qr.centreY = rng.uniform(reachY, 1.0 - reachY);
            e.qr = qr;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

int usage() {
    std::fprintf(stderr,
                 "usage: make-corpus OUTDIR [--count N] [--megapixels 24|12] [--seed S] "
                 "[--jobs J]\n"
                 "Writes N photographs (default 80; 6000x4000 and 4240x2832, mostly the former,\n"
                 "unless --megapixels fixes one size), a quarter of them with a QR card, some\n"
                 "saved as raw containers, and OUTDIR/manifest.tsv: file name, tab, expected\n"
                 "text (empty when the file holds no code; tab, newline and backslash escaped\n"
                 "as \\t \\n \\\\). The same seed always gives the same corpus.\n");
    return 2;
}

// Accepts a whole decimal number from `lo` to `hi`. Text without digits leaves `end` at the start,
// and "8x" leaves it at the x; both are refused. `out` is written only on success.
bool parseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < lo || value > hi) return false;
    out = value;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    bool haveDir = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        // An option that comes last has no value, matches none of the branches that need one and
        // ends in usage(), as does an option whose value is refused.
        const bool hasValue = i + 1 < argc;
        if (arg == "--count" && hasValue && parseInt(argv[i + 1], 1, 100000, value)) {
            options.count = static_cast<int>(value);
            ++i;
        } else if (arg == "--megapixels" && hasValue && parseInt(argv[i + 1], 12, 24, value) &&
                   (value == 12 || value == 24)) {
            // Only 12 and 24 get here: the range given to parseInt() would let 13 to 23 through as
            // well.
            options.megapixels = static_cast<int>(value);
            ++i;
        } else if (arg == "--seed" && hasValue && parseInt(argv[i + 1], 0, UINT32_MAX, value)) {
            options.seed = static_cast<std::uint32_t>(value);
            ++i;
        } else if (arg == "--jobs" && hasValue && parseInt(argv[i + 1], 1, 256, value)) {
            options.jobs = static_cast<int>(value);
            ++i;
        } else if (!arg.starts_with("--") && !haveDir) {
            options.outDir = arg;
            haveDir = true;
        } else {
            return usage();
        }
    }
    if (!haveDir) return usage();

    std::error_code error;
    // The error code is tested rather than the result, because the call also returns false when
    // the directory already exists, which is fine here.
    std::filesystem::create_directories(options.outDir, error);
    if (error) {
        std::fprintf(stderr, "make-corpus: cannot create %s: %s\n", options.outDir.c_str(),
                     error.message().c_str());
        return 1;
    }
    // A manifest left from an earlier corpus would vouch for files about to be replaced.
    std::filesystem::remove(options.outDir / "manifest.tsv", error);

    const std::vector<Entry> entries = planCorpus(options);
    // Shared by the workers: each increment hands one index to one thread, so no file is drawn
    // twice and the entries themselves need no lock.
    std::atomic<std::size_t> nextIndex{0};
    std::atomic<bool> failed{false};
    std::atomic<int> done{0};
    std::mutex printing;
    auto worker = [&] {
        // `failed` is tested before an index is taken, so after a failed write the other workers
        // finish the image in hand and stop. Once the entries run out, each worker takes one index
        // past the end and leaves.
        for (std::size_t i; !failed && (i = nextIndex++) < entries.size();) {
            const Entry& e = entries[i];
            fixtures::PhotoSpec shot;
            shot.width = e.width;
            shot.height = e.height;
            shot.seed = e.pixelSeed;
            shot.qr = e.qr;
            shot.noise = e.noise;
            const fixtures::RgbImage image = fixtures::makePhoto(shot);
            const std::string path = (options.outDir / e.name).string();
            const auto format = e.raw ? fixtures::FileFormat::Dng : fixtures::FileFormat::Jpeg;
            if (!fixtures::writeImage(image, format, path, e.quality)) {
                std::lock_guard lock(printing);
                std::fprintf(stderr, "make-corpus: cannot write %s\n", path.c_str());
                failed = true;
                return;
            }
            // Counting and printing under the same lock keeps the progress figures rising in
            // order.
            std::lock_guard lock(printing);
            std::fprintf(stderr, "\r%d/%zu", ++done, entries.size());
        }
    };
    std::vector<std::thread> workers;
    // More threads than files would have nothing to do. The count and the jobs are both at least
    // 1, so at least one worker runs.
    const int jobs = std::min<int>(options.jobs, static_cast<int>(entries.size()));
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back(worker);
    // The workers use main()'s locals by reference, so all must have ended before any return
    // below, and before `failed` is read for the result.
    for (auto& w : workers)
        w.join();
    std::fprintf(stderr, "\n");
    if (failed) return 1;

    // Written last, so that a manifest on disk means a complete corpus.
    const auto manifestPath = options.outDir / "manifest.tsv";
    // Lies beside the final name, so the rename stays within one directory and does not have to
    // copy between file systems.
    const auto partial = options.outDir / "manifest.tsv.part";
    {
        // Binary mode keeps each line ending a single newline on any platform. The enclosing block
        // closes the file before it is renamed.
        std::ofstream manifest(partial, std::ios::binary);
        for (const Entry& e : entries)
            manifest << e.name << '\t'
                     << (e.qr ? vornik::escapedForLine(e.qr->text) : std::string()) << '\n';
        // A failed open or an earlier failed write stays recorded in the stream, so this one test
        // after the flush covers them all.
        if (!manifest.flush()) {
            std::fprintf(stderr, "make-corpus: cannot write %s\n", partial.c_str());
            return 1;
        }
    }
    std::filesystem::rename(partial, manifestPath, error);
    if (error) {
        std::fprintf(stderr, "make-corpus: cannot write %s\n", manifestPath.c_str());
        return 1;
    }
    return 0;
}
