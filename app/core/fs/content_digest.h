// A digest of a file's whole contents, to tell that a copy holds the very bytes of its source
// and, later, that a file still is the copy that was made.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace brindle {

// XXH3 with 128 bits, fed piece by piece; the digest is written as 32 hexadecimal digits.
class ContentDigest {
  public:
    ContentDigest();
    ~ContentDigest();
    ContentDigest(const ContentDigest&) = delete;
    ContentDigest& operator=(const ContentDigest&) = delete;

    void add(const char* data, qsizetype size);
    QByteArray hex() const;

  private:
    struct State;
    std::unique_ptr<State> _state;
};

// Reads the whole file open as `fd` from its start. No value, with the reason in `error`, when a
// read fails.
std::optional<QByteArray> digestOfOpenFile(int fd, QString* error = nullptr);

// The digest of the regular file at `path`, read without following a symbolic link and without
// touching its access time where the system allows.
std::optional<QByteArray> digestOfFile(const QString& path, QString* error = nullptr);

// A descriptor for reading `path` that leaves its access time alone where the kernel lets this
// process ask for that (it must own the file, or be root), else a plain one; -1 with errno set
// when it cannot be opened. Never follows a symbolic link at the last component.
int openForReading(const QString& path);

} // namespace brindle
