/*
 * Wraps the POSIX calls for reading, creating, stamping and replacing files, and turns their
 * failures into text, an empty string meaning success where a QString is returned. A new file has
 * its bytes synced first and its folder second, so that the name does not become durable ahead of
 * the contents. replaceFile syncs only the folder, so the bytes of its source must already be on
 * the disk when it is called.
 */
#include "core/meta/metadata_files.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindle {

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes a new or replaced name durable. A failure is not reported, as the file itself already
// stands by then.
void syncFolder(const QString& folder) {
    const int fd = ::open(encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::optional<QByteArray> readWholeFile(const QString& path, QString* error) {
    const int fd = ::open(encodePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = fd < 0 ? systemError() : QStringLiteral("it is not a regular file");
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size fstat gave; the short count is caught below.
        if (n <= 0) break;
        done += n;
    }
    ::close(fd);
    if (done != bytes.size()) {
        *error = QStringLiteral("it changed while it was read");
        return std::nullopt;
    }
    return bytes;
}

QString writeNewFile(const QString& path, const QByteArray& bytes) {
    const int fd =
        ::open(encodePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return QStringLiteral("cannot make %1: %2").arg(displayPath(path), systemError());
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    const bool whole = done == bytes.size() && ::fsync(fd) == 0;
    // Taken before close and unlink, either of which may overwrite errno.
    const QString error = whole ? QString() : systemError();
    ::close(fd);
    // A partial file must not stay: it would pass for a whole one, and O_EXCL would refuse the
    // next try at this name.
    if (!whole) {
        ::unlink(encodePath(path).constData());
        return QStringLiteral("cannot write %1: %2").arg(displayPath(path), error);
    }
    syncFolder(folderOf(path));
    return QString();
}

QString syncFile(const QString& path, qint64 mtimeNs) {
    // Read-only is enough to sync, and to stamp a file of one's own: a file that was read-only
    // before may be so again already.
    const int fd = ::open(encodePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return systemError();
    bool ok = true;
    if (mtimeNs > 0) {
        // The access time is left alone; the other is split into seconds and nanoseconds, so
        // 1500000000250000000 gives 1500000000 and 250000000.
        const struct timespec times[2] = {
            {0, UTIME_OMIT}, {time_t(mtimeNs / 1000000000), long(mtimeNs % 1000000000)}};
        ok = ::futimens(fd, times) == 0;
    }
    // Synced after the stamp, so that the new time reaches the disk too.
    ok = ok && ::fsync(fd) == 0;
    const QString error = ok ? QString() : systemError();
    ::close(fd);
    return error;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes
// 0644.
QString copyMode(const QString& from, const QString& to) {
    struct stat info {};
    if (::stat(encodePath(from).constData(), &info) != 0 ||
        ::chmod(encodePath(to).constData(), info.st_mode & 07777) != 0)
        return QStringLiteral("cannot give %1 the permissions of %2: %3")
            .arg(displayPath(to), displayPath(from), systemError());
    return QString();
}

QString replaceFile(const QString& from, const QString& to) {
    if (::rename(encodePath(from).constData(), encodePath(to).constData()) != 0)
        return QStringLiteral("cannot put %1 in place: %2").arg(displayPath(to), systemError());
    syncFolder(folderOf(to));
    return QString();
}

// "/a/x.jpg" gives "/a/.x.jpg.brindle-xmp". Staying in the same folder keeps a later rename within
// one file system, where it replaces the target in one step.
QString temporaryBeside(const QString& path) {
    return joinPath(folderOf(path), u'.' + lastComponent(path) + QStringLiteral(".brindle-xmp"));
}

} // namespace brindle
