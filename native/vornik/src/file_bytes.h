// Reads a regular file, whole or piece by piece, refusing folders, devices and oversized files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vornik {

// An open regular file of an acceptable size. Read piece by piece, a large JPEG costs no buffer
// of its own size: allocating and faulting in ten megabytes costs about a fifth of decoding it
// at the smallest scale.
class OpenedFile {
  public:
    // On failure, `failure` (when given) gets why, in words fit to show a user.
    static std::optional<OpenedFile> open(const char* path, std::string* failure = nullptr);

    OpenedFile(OpenedFile&& other) noexcept : _fd(other._fd), _size(other._size) { other._fd = -1; }
    OpenedFile& operator=(OpenedFile&&) = delete;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile();

    // The size when opened; the file may since have changed.
    std::int64_t size() const { return _size; }
    // Up to `count` bytes from `offset` into `into`: fewer at the end of the file, 0 past it,
    // -1 on a read error.
    std::int64_t readAt(std::int64_t offset, std::uint8_t* into, std::size_t count) const;
    // What is there now, up to the size it had when opened.
    std::optional<std::vector<std::uint8_t>> readAll(std::string* failure = nullptr) const;

  private:
    OpenedFile(int fd, std::int64_t size) : _fd(fd), _size(size) {}
    int _fd;
    std::int64_t _size;
};

std::optional<std::vector<std::uint8_t>> readFileBytes(const char* path,
                                                       std::string* failure = nullptr);

} // namespace vornik
