#include "file_bytes.h"

#include "decode_limits.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik {

std::optional<std::vector<std::uint8_t>> readFileBytes(const char* path) {
    // O_NONBLOCK keeps a FIFO given as a path from blocking the open; fstat then refuses it.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (st.st_size <= 0 || st.st_size > kMaxFileBytes) return std::nullopt;

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // the file shrank while we read it: decode what is there
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

} // namespace vornik
