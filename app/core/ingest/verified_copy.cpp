#include "core/ingest/verified_copy.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/content_digest.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindle {

namespace {

constexpr qsizetype chunk = 4 << 20;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A card pulled out answers a read with one of these, not with an end of file.
bool mediumLost(int error) {
    return error == EIO || error == ENODEV || error == ENXIO || error == ESTALE ||
           error == ENOENT || error == EBADF;
}

bool writeAll(int fd, const char* data, qsizetype size) {
    qsizetype written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

bool sameStamp(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _fd; }
    // Closing reports the last write errors of some file systems (NFS, FUSE).
    bool close() {
        const int fd = _fd;
        _fd = -1;
        return ::close(fd) == 0;
    }

  private:
    int _fd;
};

// Everything but removing the temporary file on failure.
VerifiedCopy copyInto(int source, const struct stat& before, const QByteArray& tempName,
                      const std::function<void(qint64)>& copied) {
    VerifiedCopy result;
    Descriptor temp(
        ::open(tempName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (temp.get() < 0) {
        result.error = QStringLiteral("cannot make the temporary file: %1").arg(systemError(errno));
        return result;
    }
    result.made = true;
    ContentDigest digest;
    QByteArray buffer(chunk, Qt::Uninitialized);
    while (true) {
        const ssize_t n = ::read(source, buffer.data(), size_t(chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            result.error =
                mediumLost(error)
                    ? QStringLiteral("the source can no longer be read (card removed?): "
                                     "%1")
                          .arg(systemError(error))
                    : QStringLiteral("cannot read the source: %1").arg(systemError(error));
            return result;
        }
        if (n == 0) break;
        digest.add(buffer.constData(), n);
        if (!writeAll(temp.get(), buffer.constData(), n)) {
            result.error = QStringLiteral("cannot write the copy: %1").arg(systemError(errno));
            return result;
        }
        // Writing back as we go, rather than all at the fsync, keeps the disk busy while the
        // source is read: the sync at the end then waits for the last piece only.
        ::sync_file_range(temp.get(), result.bytes, n, SYNC_FILE_RANGE_WRITE);
        result.bytes += n;
        if (copied) copied(n);
    }
    struct stat after {};
    if (::fstat(source, &after) != 0 || !sameStamp(before, after) ||
        result.bytes != qint64(before.st_size)) {
        result.error = result.bytes < qint64(before.st_size)
                           ? QStringLiteral("the source ended early (card removed?)")
                           : QStringLiteral("the source changed while it was copied");
        return result;
    }
    // The copy keeps the time the photograph was taken as its file time, as the source has it;
    // a later import also knows it by that.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    if (::futimens(temp.get(), times) != 0 || ::fsync(temp.get()) != 0) {
        result.error = QStringLiteral("cannot write the copy: %1").arg(systemError(errno));
        return result;
    }
    // Synced pages are clean and may be dropped: the read back then comes from the disk, not
    // from the memory that was written from.
    ::posix_fadvise(temp.get(), 0, 0, POSIX_FADV_DONTNEED);
    QString error;
    const std::optional<QByteArray> written = digestOfOpenFile(temp.get(), &error);
    if (!written) {
        result.error = QStringLiteral("cannot read the copy back: %1").arg(error);
        return result;
    }
    if (!temp.close()) {
        result.error = QStringLiteral("cannot write the copy: %1").arg(systemError(errno));
        return result;
    }
    if (*written != digest.hex()) {
        result.error = QStringLiteral("the copy read back differs from its source");
        return result;
    }
    result.digest = *written;
    return result;
}

} // namespace

VerifiedCopy copyVerified(const QString& source, const QString& temp,
                          const std::function<void(qint64)>& copied) {
    Descriptor in(openForReading(source));
    if (in.get() < 0) {
        const int error = errno;
        return {{},
                mediumLost(error) && error != ENOENT
                    ? QStringLiteral("the source can no longer be read (card removed?): %1")
                          .arg(systemError(error))
                    : QStringLiteral("cannot read the source: %1").arg(systemError(error)),
                0,
                false};
    }
    struct stat before {};
    if (::fstat(in.get(), &before) != 0 || !S_ISREG(before.st_mode))
        return {{}, QStringLiteral("the source is not a regular file"), 0, false};
    // Read once from start to end: the kernel reads ahead.
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const QByteArray tempName = encodePath(temp);
    VerifiedCopy result = copyInto(in.get(), before, tempName, copied);
    if (result.error.isEmpty() || !result.made) return result;
    if (::unlink(tempName.constData()) == 0)
        result.made = false;
    else
        result.error += QStringLiteral("; its temporary file %1 could not be removed: %2")
                            .arg(displayPath(temp), systemError(errno));
    return result;
}

void readAhead(const QString& source) {
    const int fd = openForReading(source);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    ::close(fd);
}

QString temporaryNameFor(const QString& target) {
    static std::atomic<quint64> counter{0};
    QString name = lastComponent(target).left(40);
    // Never half of a character that takes two units.
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
    const QString tag = QStringLiteral(".brindle-%1-%2-%3.part")
                            .arg(QCoreApplication::applicationPid())
                            .arg(++counter)
                            .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'));
    return joinPath(folderOf(target), u'.' + name + tag);
}

void syncFolder(const QString& folder) {
    const int fd = ::open(encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace brindle
