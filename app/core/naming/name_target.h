// What the file system of one folder can hold in a file name, found out without writing to it.
#pragma once

#include <QString>

namespace brindle {

struct NameTarget {
    // FAT, exFAT, NTFS and Windows shares refuse : * ? " < > | and backslash in names.
    bool windowsCharacters = false;
    // "A.JPG" and "a.jpg" name the same file there.
    bool caseInsensitive = false;
    // The longest name, in bytes of UTF-8.
    qsizetype nameLimit = 255;
};

// The facts for `folder`, whose file `listedName` (a name that exists in it) serves to probe
// whether names differ by letter case there.
NameTarget nameTargetOf(const QString& folder, const QString& listedName);

// Whether a file system type, as the system names it ("vfat", "fuseblk", "msdos", ...), keeps to
// the Windows rules for names.
bool isWindowsFamily(const QString& fileSystemType);

} // namespace brindle
