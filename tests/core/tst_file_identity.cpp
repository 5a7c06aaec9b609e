// A file's identity, where the file system keeps inode numbers and where it renews them (FAT,
// exFAT, FUSE, network shares): there a file given a new number after a remount is still the
// same file, and a file of the same size and time but other bytes at either end is another.
#include "core/fs/file_identity.h"
#include "core/fs/file_system_type.h"
#include "disk_fixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

using brindle::FileIdentity;
using brindle::InodeNumbers;

class TestFileIdentity : public QObject {
    Q_OBJECT
  private slots:
    void inodeNumbersByType_data();
    void inodeNumbersByType();
    void sameFile_data();
    void sameFile();
};

namespace {

struct timespec mtimeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) qFatal("cannot stat");
    return info.st_mtim;
}

void setMtime(const QString& path, const struct timespec& mtime) {
    const struct timespec times[2] = {mtime, mtime};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        qFatal("cannot set the time");
}

// Overwrites one byte at `offset`, keeping the size and the modification time.
void flipByte(const QString& path, qint64 offset) {
    const struct timespec mtime = mtimeOf(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset)) qFatal("cannot open");
    char byte = 0;
    file.getChar(&byte);
    file.seek(offset);
    file.putChar(char(byte ^ 0x5a));
    file.close();
    setMtime(path, mtime);
}

// The same bytes and time under the same name, in a file with another inode number: what a card
// shows after a remount.
void renumber(const QString& path) {
    const struct timespec mtime = mtimeOf(path);
    const QString copy = path + ".copy";
    if (!QFile::copy(path, copy)) qFatal("cannot copy");
    setMtime(copy, mtime);
    if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0)
        qFatal("cannot rename");
}

} // namespace

void TestFileIdentity::inodeNumbersByType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("kept");

    for (const char* type : {"ext4", "btrfs", "xfs", "tmpfs", "zfs", "apfs", "hfs"})
        QTest::newRow(type) << QString(type) << true;
    QTest::newRow("unknown") << QString() << true;
    for (const char* type :
         {"vfat", "msdos", "exfat", "ntfs3", "fuseblk", "fuse", "fuse.exfat", "fuse.sshfs",
          "fuse.fusefat", "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "EXFAT"})
        QTest::newRow(type) << QString(type) << false;
}

void TestFileIdentity::inodeNumbersByType() {
    QFETCH(QString, type);
    QFETCH(bool, kept);
    QCOMPARE(brindle::keepsInodeNumbers(type), kept);
}

void TestFileIdentity::sameFile_data() {
    QTest::addColumn<int>("recorded"); // InodeNumbers when the identity was taken
    QTest::addColumn<int>("now");      // and when it is taken again
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("same");

    const int kept = int(InodeNumbers::Kept);
    const int renewed = int(InodeNumbers::Renewed);
    const qint64 large = 300 * 1024; // more than the two samples of 64 KiB
    const qint64 small = 90 * 1024;  // less: sampled whole
    for (const auto& [numbers, name] : {std::pair{kept, "inodes kept"}, {renewed, "renewed"}}) {
        const bool sampled = numbers == renewed;
        QTest::addRow("%s: untouched", name) << numbers << numbers << large << "" << true;
        QTest::addRow("%s: new inode number", name)
            << numbers << numbers << large << "renumber" << sampled;
        QTest::addRow("%s: new inode number, small file", name)
            << numbers << numbers << small << "renumber" << sampled;
        QTest::addRow("%s: touched", name) << numbers << numbers << large << "touch" << false;
        QTest::addRow("%s: grown", name) << numbers << numbers << large << "grow" << false;
    }
    // Same size, same time, other bytes at the edge of either sample.
    QTest::newRow("renewed: last byte of the head")
        << renewed << renewed << large << "head" << false;
    QTest::newRow("renewed: first byte of the tail")
        << renewed << renewed << large << "tail" << false;
    QTest::newRow("renewed: a byte of a small file")
        << renewed << renewed << small << "middle" << false;
    // A journal written before samples were kept: its identity still compares by inode.
    QTest::newRow("older journal: untouched") << kept << renewed << large << "" << true;
    QTest::newRow("older journal: new inode number")
        << kept << renewed << large << "renumber" << false;
}

void TestFileIdentity::sameFile() {
    QFETCH(int, recorded);
    QFETCH(int, now);
    QFETCH(qint64, size);
    QFETCH(QString, change);
    QFETCH(bool, same);
    QTemporaryDir dir;
    const QString path = dir.filePath("IMG_0001.JPG");
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    disk_fixture::writeFile(path, bytes);
    const FileIdentity before = *brindle::identityOf(path, InodeNumbers(recorded));

    if (change == "renumber") {
        renumber(path);
    } else if (change == "touch") {
        struct timespec later = mtimeOf(path);
        later.tv_sec += 10;
        setMtime(path, later);
    } else if (change == "grow") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append) && file.write("x") == 1);
    } else if (change == "head") {
        flipByte(path, 64 * 1024 - 1);
    } else if (change == "tail") {
        flipByte(path, size - 64 * 1024);
    } else if (change == "middle") {
        flipByte(path, size / 2);
    }
    const FileIdentity after = *brindle::identityOf(path, InodeNumbers(now));
    QCOMPARE(after == before, same);
    QCOMPARE(before == after, same);
}

QTEST_GUILESS_MAIN(TestFileIdentity)
#include "tst_file_identity.moc"
