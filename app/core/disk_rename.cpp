#include "core/disk_rename.h"

#include "core/native_path.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace brindle {

QString renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = encodePath(from);
    const QByteArray target = encodePath(to);
#if defined(__APPLE__)
    const int result = renamex_np(source.constData(), target.constData(), RENAME_EXCL);
#elif defined(__linux__)
    const int result =
        renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
#else
#error "no rename that refuses to replace a file on this platform"
#endif
    if (result == 0) return QString();
    // A file system without the no-replace flag answers EINVAL, and that stays a failure:
    // checking first and renaming after would leave a window for another writer.
    return QString::fromStdString(std::generic_category().message(errno));
}

void DiskRenames::rename(const QString& from, const QString& to,
                         std::function<void(const QString&)> done) {
    _replies.start([from, to] { return renameNoReplace(from, to); },
                   [done = std::move(done)](QString error) { done(error); });
}

} // namespace brindle
