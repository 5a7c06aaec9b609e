#include "core/naming/name_target.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"

#include <QFile>
#include <QStorageInfo>
#include <algorithm>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace brindle {

namespace {

// `name` with the case of every letter turned over; equal to `name` when it has no cased letter.
QString caseTurned(const QString& name) {
    QString turned = name;
    for (QChar& c : turned)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return turned;
}

bool folderHolds(const QString& folder, const QByteArray& entry) {
    DIR* dir = ::opendir(encodePath(folder).constData());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir))
        if (entry == e->d_name) {
            found = true;
            break;
        }
    ::closedir(dir);
    return found;
}

// Asks the folder itself: the listed name with its letter case turned over reaches a file,
// and no file of that exact name is listed. Inode numbers are not compared: FUSE file systems
// may give one file a new number at every lookup. No answer for a name without letters.
std::optional<bool> probeCaseInsensitive(const QString& folder, const QString& listedName) {
    const QString turned = caseTurned(listedName);
    struct stat info;
    if (turned == listedName ||
        ::lstat(encodePath(joinPath(folder, listedName)).constData(), &info) != 0)
        return std::nullopt;
    if (::lstat(encodePath(joinPath(folder, turned)).constData(), &info) != 0) return false;
    return !folderHolds(folder, encodePath(turned));
}

} // namespace

bool isWindowsFamily(const QString& fileSystemType) {
    // "fuseblk" is a FUSE file system on a block device: on desktops, NTFS (ntfs-3g) or exFAT.
    // "fuse.fusefat" is FAT mounted by fusefat, where no kernel driver is at hand.
    static const QStringList family{
        "vfat",       "msdos",        "fat",          "exfat", "ntfs", "ntfs3", "fuseblk",
        "fuse.exfat", "fuse.ntfs-3g", "fuse.fusefat", "cifs",  "smb3", "smbfs"};
    return family.contains(fileSystemType.toLower());
}

NameTarget nameTargetOf(const QString& folder, const QString& listedName) {
    NameTarget target;
    const QStorageInfo storage(folder);
    if (storage.isValid())
        target.windowsCharacters = isWindowsFamily(QString::fromLatin1(storage.fileSystemType()));
    const long limit = ::pathconf(encodePath(folder).constData(), _PC_NAME_MAX);
    if (limit > 0) target.nameLimit = std::min<qsizetype>(target.nameLimit, limit);
    bool ignoresCase = target.windowsCharacters;
#if defined(__APPLE__)
    // APFS and HFS+ ignore letter case unless formatted otherwise, and say which.
    ignoresCase =
        ignoresCase || ::pathconf(encodePath(folder).constData(), _PC_CASE_SENSITIVE) == 0;
#endif
    target.caseInsensitive = probeCaseInsensitive(folder, listedName).value_or(ignoresCase);
    return target;
}

} // namespace brindle
