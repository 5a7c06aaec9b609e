// What makes a file the same file before and after a rename. Where the file system keeps inode
// numbers, its device, its inode, its size and its modification time: a rename keeps all four,
// another file put in its place keeps none. Where it gives a file a new number after a remount or
// whenever the kernel drops its caches (FAT, exFAT, FUSE, network shares), the inode proves
// nothing either way: there it is the size, the modification time and a digest of the file's
// first and last 64 KiB.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace brindle {

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0; // nanoseconds since the epoch
    // BLAKE2b-256 of the first and the last 64 KiB (of the whole file when it is shorter than
    // 128 KiB); empty where the file system keeps inode numbers.
    QByteArray sample;

    // Two identities taken where inode numbers are not kept compare by size, modification time and
    // sample, whatever the device and inode; any other two as before samples were kept, so that
    // an identity a journal of an older version recorded still means what it meant.
    bool operator==(const FileIdentity& other) const;
};

// How far a file system's inode numbers can be trusted to name a file.
enum class InodeNumbers {
    Kept,    // for the life of the file
    Renewed, // perhaps new after a remount or after the kernel dropped its caches
};

// The identity of what stands at `path` itself (a symbolic link is not followed: a rename moves
// the link). No value when nothing can be found there, or a file whose sample is needed cannot be
// read; `error`, when given, gets the reason. Asks the file system which `InodeNumbers` it gives.
std::optional<FileIdentity> identityOf(const QString& path, QString* error = nullptr);
// The same for a file system known to give `numbers`.
std::optional<FileIdentity> identityOf(const QString& path, InodeNumbers numbers,
                                       QString* error = nullptr);

// The type of the file system that holds `path`, in the names the mount table uses ("ext4",
// "vfat", "exfat", "fuse", "nfs", ...); empty when it is not one that matters to identities.
QString fileSystemTypeAt(const QString& path);

// `path` made absolute against the current folder, as a plain text without "." components or
// repeated separators: no link is resolved and no ".." is folded, so the text still names
// exactly what `path` named.
QString absolutePath(const QString& path);

} // namespace brindle
