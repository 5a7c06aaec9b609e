#include "file_bytes.h"

#include "decode_limits.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik {
namespace {

std::nullopt_t fail(std::string* failure, const char* why) {
    if (failure != nullptr) *failure = why;
    return std::nullopt;
}

// strerror_r comes in two flavours: GNU's answers with the text (perhaps a static one, not
// `buffer`), the POSIX one (macOS) with a status and the text in `buffer`.
[[maybe_unused]] const char* errorText(const char* text, const char*) {
    return text;
}
[[maybe_unused]] const char* errorText(int, const char* buffer) {
    return buffer;
}

std::nullopt_t failWithErrno(std::string* failure, int error) {
    char buffer[256] = "";
    return fail(failure, errorText(strerror_r(error, buffer, sizeof buffer), buffer));
}

} // namespace

std::optional<std::vector<std::uint8_t>> readFileBytes(const char* path, std::string* failure) {
    // O_NONBLOCK keeps a FIFO given as a path from blocking the open; fstat then refuses it.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failWithErrno(failure, errno);
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) return failWithErrno(failure, errno);
    if (!S_ISREG(st.st_mode)) return fail(failure, "not a regular file");
    if (st.st_size <= 0) return fail(failure, "empty file");
    if (st.st_size > kMaxFileBytes) return fail(failure, "file too large for an image");

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failWithErrno(failure, errno);
        if (n == 0) break; // the file shrank while we read it: decode what is there
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    if (bytes.empty()) return fail(failure, "empty file");
    return bytes;
}

} // namespace vornik
