// What a file system's type, as the system names it, says of the names and the files it keeps.
#pragma once

#include <QString>

namespace brindle {

// Whether a file system type, as the system names it ("vfat", "fuseblk", "msdos", ...), keeps to
// the Windows rules for names.
bool isWindowsFamily(const QString& fileSystemType);

// Whether a file system type keeps a file's inode number for as long as the file lives. The
// Windows family, FUSE and network file systems do not promise it: there a number is made up at
// lookup, and after a remount or when the kernel drops its caches the same file gets another.
bool keepsInodeNumbers(const QString& fileSystemType);

} // namespace brindle
