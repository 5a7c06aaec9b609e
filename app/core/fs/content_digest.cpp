#include "core/fs/content_digest.h"

#include "core/base/native_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>
#include <xxhash.h>

namespace brindle {

// Not SHA-256: Qt's own measured 93 MB/s here, below what a card reader delivers, and a copy is
// hashed twice (as it is read and as it is read back). XXH3 runs at several GB/s; it is no
// defence against someone forging a file, which is not what it is for: it catches the bits a
// cable, a card or a disk got wrong.
struct ContentDigest::State {
    XXH3_state_t* xxh = XXH3_createState();
    ~State() { XXH3_freeState(xxh); }
};

ContentDigest::ContentDigest() : _state(std::make_unique<State>()) {
    if (_state->xxh == nullptr) throw std::bad_alloc();
    XXH3_128bits_reset(_state->xxh);
}

ContentDigest::~ContentDigest() = default;

void ContentDigest::add(const char* data, qsizetype size) {
    XXH3_128bits_update(_state->xxh, data, size_t(size));
}

QByteArray ContentDigest::hex() const {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(_state->xxh));
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof(canonical.digest))
        .toHex();
}

std::optional<QByteArray> digestOfOpenFile(int fd, QString* error) {
    constexpr qsizetype chunk = 1 << 20;
    QByteArray buffer(chunk, Qt::Uninitialized);
    ContentDigest digest;
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer.data(), size_t(chunk), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (error != nullptr) *error = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        digest.add(buffer.constData(), n);
        offset += n;
    }
    return digest.hex();
}

int openForReading(const QString& path) {
    const QByteArray name = encodePath(path);
#if defined(O_NOATIME)
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOATIME);
    if (fd >= 0 || errno != EPERM) return fd;
#endif
    return ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

std::optional<QByteArray> digestOfFile(const QString& path, QString* error) {
    const int fd = openForReading(path);
    if (fd < 0) {
        if (error != nullptr) *error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    std::optional<QByteArray> digest = digestOfOpenFile(fd, error);
    ::close(fd);
    return digest;
}

} // namespace brindle
