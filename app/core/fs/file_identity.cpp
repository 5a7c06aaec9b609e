#include "core/fs/file_identity.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace brindle {

std::optional<FileIdentity> identityOf(const QString& path, QString* error) {
    struct stat info {};
    if (::lstat(encodePath(path).constData(), &info) != 0) {
        if (error != nullptr) *error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
#if defined(__APPLE__)
    const struct timespec mtime = info.st_mtimespec;
#else
    const struct timespec mtime = info.st_mtim;
#endif
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                        qint64(mtime.tv_sec) * 1000000000 + mtime.tv_nsec};
}

QString absolutePath(const QString& path) {
    const QString absolute = path.startsWith(u'/') ? path : joinPath(QDir::currentPath(), path);
    // "." and an empty component name the folder they stand in, whatever the links: dropped,
    // one file has one text, and a run started as "brindle-cli ." journals no "/./" that
    // lengthens every path towards PATH_MAX. ".." stays: behind a link it leads elsewhere.
    QStringList kept;
    for (const QString& component : absolute.split(u'/', Qt::SkipEmptyParts))
        if (component != u".") kept.append(component);
    return u'/' + kept.join(u'/');
}

} // namespace brindle
