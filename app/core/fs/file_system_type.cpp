#include "core/fs/file_system_type.h"

#include <QStringList>

namespace brindle {

bool isWindowsFamily(const QString& fileSystemType) {
    // "fuseblk" is a FUSE file system on a block device: on desktops, NTFS (ntfs-3g) or exFAT.
    // "fuse.fusefat" is FAT mounted by fusefat, where no kernel driver is at hand.
    static const QStringList family{
        "vfat",       "msdos",        "fat",          "exfat", "ntfs", "ntfs3", "fuseblk",
        "fuse.exfat", "fuse.ntfs-3g", "fuse.fusefat", "cifs",  "smb3", "smbfs"};
    return family.contains(fileSystemType.toLower());
}

bool keepsInodeNumbers(const QString& fileSystemType) {
    static const QStringList network{"nfs", "nfs4", "9p", "afs", "ceph", "coda"};
    const QString type = fileSystemType.toLower();
    // "fuse", "fuseblk" and "fuse.<daemon>": the daemon numbers files as it likes.
    return !isWindowsFamily(type) && !type.startsWith(QStringLiteral("fuse")) &&
           !network.contains(type);
}

} // namespace brindle
