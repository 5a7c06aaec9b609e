/*
 * Lists a folder with plain readdir, decoding each name from its bytes, and tells a read that
 * failed apart from a folder that is empty.
 */
#include "core/fs/folder_listing.h"

#include "core/base/native_path.h"

#include <cerrno>
#include <dirent.h>
#include <system_error>

namespace brindle {

std::optional<QStringList> listFolder(const QString& folder, QString* error) {
    const auto failed = [error](int code) -> std::optional<QStringList> {
        if (error) *error = QString::fromStdString(std::generic_category().message(code));
        return std::nullopt;
    };
    DIR* dir = ::opendir(encodePath(folder).constData());
    if (dir == nullptr) return failed(errno);
    QStringList names;
    // readdir returns null at the end and on error alike; only errno tells them apart, so it is
    // zeroed before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = decodePath(QByteArray(entry->d_name));
        if (name != u"." && name != u"..") names.append(name);
        errno = 0;
    }
    // Kept now, since closedir may change errno.
    const int code = errno;
    ::closedir(dir);
    if (code != 0) return failed(code);
    return names;
}

} // namespace brindle
