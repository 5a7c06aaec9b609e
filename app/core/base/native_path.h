// Paths as the file system holds them: bytes, which need not be UTF-8 (old cameras and Windows
// shares write names in Latin-1). Such a name travels through the application as a QString in
// which each byte that is not part of valid UTF-8 stands as a lone surrogate U+DC80..U+DCFF, so
// that encoding it again gives back exactly the bytes it came from. Qt's own file name coding
// would turn those bytes into replacement characters and lose the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace brindle {

QString decodePath(const QByteArray& bytes);
QByteArray encodePath(const QString& path);

// Whether the unit at `i` of a decoded `path` stands for a byte that was not UTF-8.
bool isEscapedByteAt(const QString& path, qsizetype i);

// For showing a path to a person: each undecodable byte read as Latin-1.
QString displayPath(const QString& path);

// What lstat and stat say of a path. `exists` is false, and `error` holds the system's reason,
// when lstat fails.
struct PathFacts {
    bool exists = false;
    bool symlink = false;     // the path itself is a symbolic link
    bool directory = false;   // the path, or what its link points to, is a folder
    bool regularFile = false; // the path, or what its link points to, is a regular file
    dev_t device = 0;         // of the path itself, not of a link's target
    ino_t inode = 0;
    QString error;
};
PathFacts pathFacts(const QString& path);

} // namespace brindle
