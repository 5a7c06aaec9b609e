// Small helpers for tests that work on real files: write them, list them, hash their contents,
// and lock a folder against renames.
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace disk_fixture {

inline void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Names in `folder`, dot files included, sorted.
inline QStringList names(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

// Hashes of every file under `folder`, sorted: renames change names, never this.
inline QStringList contentHashes(const QString& folder) {
    QStringList hashes;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(file.fileName()));
        hashes.append(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    hashes.sort();
    return hashes;
}

// Marks a folder immutable, so that even root cannot rename inside it, until destroyed; or a
// file, so that even root cannot rename it.
class ImmutableFolder {
  public:
    explicit ImmutableFolder(const QString& path)
        : _fd(::open(QFile::encodeName(path).constData(), O_RDONLY)) {
        if (_fd < 0 || ::ioctl(_fd, FS_IOC_GETFLAGS, &_flags) != 0) return;
        int flags = _flags | FS_IMMUTABLE_FL;
        _set = ::ioctl(_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ImmutableFolder() {
        if (_set) ::ioctl(_fd, FS_IOC_SETFLAGS, &_flags);
        if (_fd >= 0) ::close(_fd);
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool isSet() const { return _set; }

  private:
    int _fd;
    int _flags = 0;
    bool _set = false;
};

} // namespace disk_fixture
