// libFuzzer target for the whole read path: the bytes become a file, read through read_qr_ffi and
// read_qr_status_ffi.
#include "vornik/read_qr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/vornik-fuzz-" +
               std::to_string(::getpid());
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (written) {
        // Both modes: the thorough one reaches the passes that the fast one skips. The status
        // call runs the same search, and the finder-pattern locator behind it.
        read_qr_status_ffi(path.c_str(), "0");
        read_qr_ffi(path.c_str(), "1");
    }
    std::remove(path.c_str());
    return 0;
}
