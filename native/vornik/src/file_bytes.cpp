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

std::optional<OpenedFile> OpenedFile::open(const char* path, std::string* failure) {
    // O_NONBLOCK keeps a FIFO given as a path from blocking the open; fstat then refuses it.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failWithErrno(failure, errno);
    OpenedFile file(fd, 0);

    struct stat st {};
    if (::fstat(fd, &st) != 0) return failWithErrno(failure, errno);
    if (!S_ISREG(st.st_mode)) return fail(failure, "not a regular file");
    if (st.st_size <= 0) return fail(failure, "empty file");
    if (st.st_size > kMaxFileBytes) return fail(failure, "file too large for an image");
    file._size = st.st_size;
    return file;
}

OpenedFile::~OpenedFile() {
    if (_fd >= 0) ::close(_fd);
}

std::int64_t OpenedFile::readAt(std::int64_t offset, std::uint8_t* into, std::size_t count) const {
    for (;;) {
        const ssize_t n = ::pread(_fd, into, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

std::optional<std::vector<std::uint8_t>> OpenedFile::readAll(std::string* failure) const {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::int64_t n =
            readAt(static_cast<std::int64_t>(done), bytes.data() + done, bytes.size() - done);
        if (n < 0) return failWithErrno(failure, errno);
        if (n == 0) break; // the file shrank while we read it: decode what is there
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    if (bytes.empty()) return fail(failure, "empty file");
    return bytes;
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const char* path, std::string* failure) {
    const auto file = OpenedFile::open(path, failure);
    if (!file) return std::nullopt;
    return file->readAll(failure);
}

} // namespace vornik
