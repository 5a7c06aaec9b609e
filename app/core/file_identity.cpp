/*
 * Reads what identifies a file on disk, and makes relative paths absolute by text, leaving any
 * ".." in them.
 */
#include "core/file_identity.h"

#include "core/native_path.h"
#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace brindle {

std::optional<FileIdentity> identityOf(const QString& path, QString* error) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link yields its own identity.
    if (::lstat(encodePath(path).constData(), &info) != 0) {
        if (error != nullptr) *error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
#if defined(__APPLE__)
    const struct timespec mtime = info.st_mtimespec;
#else
    const struct timespec mtime = info.st_mtim;
#endif
    // The time becomes one count of nanoseconds: 2 s and 5 ns give 2000000005.
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                        qint64(mtime.tv_sec) * 1000000000 + mtime.tv_nsec};
}

QString absolutePath(const QString& path) {
    if (path.startsWith(u'/')) return path;
    return joinPath(QDir::currentPath(), path);
}

} // namespace brindle
