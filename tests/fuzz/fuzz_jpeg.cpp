// JPEG: the header probe, the decoder at every DCT scale from memory and from a file, and the
// read path.
#include "file_bytes.h"
#include "fuzz_read.h"

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The stream read from a file piece by piece must decode exactly as from memory: the same
// pixels and the same words for what was lost.
void compareWithFile(vornik::Bytes bytes) {
    const int fd = memfd_create("fuzz_jpeg", MFD_CLOEXEC);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (const auto file = vornik::OpenedFile::open(path.c_str()); file && done == bytes.size()) {
        const vornik::Size a = vornik::jpegSize(bytes), b = vornik::jpegSize(*file);
        if (a.width != b.width || a.height != b.height) std::abort();
        for (const int scale : {8, 4, 2, 1}) {
            std::string memoryDamage, fileDamage;
            const vornik::GreyImage m = vornik::decodeJpeg(bytes, scale, &memoryDamage);
            const vornik::GreyImage f = vornik::decodeJpeg(*file, scale, &fileDamage);
            if (m.width != f.width || m.height != f.height || m.pixels != f.pixels ||
                memoryDamage != fileDamage)
                std::abort();
        }
    }
    close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vornik::Bytes bytes(data, size);
    compareWithFile(bytes);
    vornik::fuzz::readIfSniffedAs(bytes, {vornik::ImageFormat::Jpeg});
    return 0;
}
