#include "core/fs/file_identity.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/file_system_type.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <sys/mount.h>
#include <sys/param.h>
#else
#include <sys/vfs.h>
#endif

namespace brindle {

namespace {

constexpr qint64 sampleSpan = 64 * 1024;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

qint64 mtimeNsOf(const struct stat& info) {
#if defined(__APPLE__)
    const struct timespec mtime = info.st_mtimespec;
#else
    const struct timespec mtime = info.st_mtim;
#endif
    return qint64(mtime.tv_sec) * 1000000000 + mtime.tv_nsec;
}

FileIdentity identityFrom(const struct stat& info) {
    return FileIdentity{
        quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), mtimeNsOf(info), {}};
}

bool readAt(int fd, qint64 offset, qint64 length, QCryptographicHash& hash) {
    QByteArray buffer(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, buffer.data() + done, size_t(length - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break; // shortened since: the size compared tells
        done += n;
    }
    hash.addData(QByteArrayView(buffer.constData(), done));
    return true;
}

// BLAKE2b, not SHA-256 or MD5: in Qt without another library, a fixed algorithm whose digests stay
// the same across versions and machines (qHash's do not), and the quickest of Qt's strong hashes
// in software. Not xxHash, faster still: the 128 KiB come from a memory card, whose read takes
// far longer than either hash, and a library more would buy nothing.
std::optional<FileIdentity> sampledIdentity(const QByteArray& path, QString* error) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (error != nullptr) *error = systemError(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::optional<FileIdentity> identity;
    if (::fstat(fd, &info) == 0) {
        identity = identityFrom(info);
        // Only a regular file has bytes to sample; anything else was swapped in since the look.
        if (S_ISREG(info.st_mode)) {
            QCryptographicHash hash(QCryptographicHash::Blake2b_256);
            const qint64 size = qint64(info.st_size);
            const qint64 head = std::min(size, sampleSpan);
            const qint64 tailStart = std::max(head, size - sampleSpan);
            if (readAt(fd, 0, head, hash) && readAt(fd, tailStart, size - tailStart, hash))
                identity->sample = hash.result();
            else
                identity.reset();
        }
    }
    if (!identity && error != nullptr) *error = systemError(errno);
    ::close(fd);
    return identity;
}

#if !defined(__APPLE__)
// The types that decide anything here, by the magic number Linux's statfs answers with.
struct TypeMagic {
    quint64 magic;
    const char* name;
};
constexpr TypeMagic typeMagics[] = {
    {0x4d44, "vfat"},     {0x2011bab0, "exfat"}, {0x5346544e, "ntfs"}, {0x7366746e, "ntfs3"},
    {0x65735546, "fuse"}, {0x6969, "nfs"},       {0x517b, "smbfs"},    {0xff534d42, "cifs"},
    {0xfe534d42, "smb3"}, {0x01021997, "9p"},    {0x5346414f, "afs"},  {0x00c36400, "ceph"},
    {0x73757245, "coda"},
};
#endif

} // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    if (!sample.isEmpty() && !other.sample.isEmpty())
        return size == other.size && mtimeNs == other.mtimeNs && sample == other.sample;
    return device == other.device && inode == other.inode && size == other.size &&
           mtimeNs == other.mtimeNs;
}

QString fileSystemTypeAt(const QString& path) {
    struct statfs info {};
    if (::statfs(encodePath(path).constData(), &info) != 0) return QString();
#if defined(__APPLE__)
    return QString::fromUtf8(info.f_fstypename);
#else
    const quint64 magic = quint64(info.f_type) & 0xffffffffu;
    for (const TypeMagic& known : typeMagics)
        if (known.magic == magic) return QString::fromLatin1(known.name);
    return QString();
#endif
}

std::optional<FileIdentity> identityOf(const QString& path, QString* error) {
    return identityOf(path,
                      keepsInodeNumbers(fileSystemTypeAt(path)) ? InodeNumbers::Kept
                                                                : InodeNumbers::Renewed,
                      error);
}

std::optional<FileIdentity> identityOf(const QString& path, InodeNumbers numbers, QString* error) {
    const QByteArray name = encodePath(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        if (error != nullptr) *error = systemError(errno);
        return std::nullopt;
    }
    // A link has no bytes of its own to sample; a rename moves it whole.
    if (numbers == InodeNumbers::Kept || !S_ISREG(info.st_mode)) return identityFrom(info);
    return sampledIdentity(name, error);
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
