#include "core/fs/disk_rename.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace brindle {

namespace {

QString reason(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

bool flagRefused(int error) {
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Why a new file could not be made at `to`. exFAT and FAT answer a name with a character they
// cannot store with EINVAL or ENOENT; told as "Invalid argument" it would explain nothing.
QString creationProblem(int error, const QString& to) {
    struct stat folder;
    const bool folderThere =
        ::stat(encodePath(folderOf(to)).constData(), &folder) == 0 && S_ISDIR(folder.st_mode);
    if ((error == EINVAL || error == ENOENT) && folderThere)
        return QStringLiteral("the file system refuses this name (a character it cannot store, "
                              "such as : * ? \" < > | \\, or a trailing dot or space)");
    return reason(error);
}

bool isOurPlaceholder(const QByteArray& path) {
    struct stat info;
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

} // namespace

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
    const int error = errno;
    // Never a plain rename here: checking first and renaming after leaves a window for another
    // writer, and the file replaced would be someone's photograph.
    if (flagRefused(error)) return renameWithoutFlag(from, to);
    return reason(error);
}

QString renameWithoutFlag(const QString& from, const QString& to) {
    const QByteArray source = encodePath(from);
    const QByteArray target = encodePath(to);
    struct stat info;
    if (::lstat(source.constData(), &info) != 0) return reason(errno);
    // A directory cannot be linked, and only files are renamed here anyway.
    if (S_ISREG(info.st_mode)) {
        if (::link(source.constData(), target.constData()) == 0) {
            if (::unlink(source.constData()) == 0) return QString();
            const int error = errno;
            ::unlink(target.constData()); // the file is still whole at `from`
            return reason(error);
        }
        if (errno == EEXIST) return reason(EEXIST);
    }
    // No hard links here (exFAT, FAT): the placeholder does the same work.
    return renameThroughPlaceholder(from, to);
}

QString renameThroughPlaceholder(const QString& from, const QString& to) {
    const QByteArray source = encodePath(from);
    const QByteArray target = encodePath(to);
    struct stat info;
    if (::lstat(source.constData(), &info) != 0) return reason(errno);
    const int fd =
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return creationProblem(errno, to);
    ::close(fd);
    // Between the two steps the name holds an empty file of ours: only a writer who deletes it
    // and puts an empty file in its place could be replaced, and then nothing is lost.
    if (!isOurPlaceholder(target)) return reason(EEXIST);
    if (::rename(source.constData(), target.constData()) == 0) return QString();
    const int error = errno;
    if (isOurPlaceholder(target)) ::unlink(target.constData());
    return reason(error);
}

void DiskRenames::rename(const QString& from, const QString& to,
                         std::function<void(const QString&)> done) {
    _replies.start([from, to] { return renameNoReplace(from, to); },
                   [done = std::move(done)](QString error) { done(error); });
}

} // namespace brindle
