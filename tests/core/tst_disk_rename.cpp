// Disk renames: a taken target is refused and both files stay as they were; every outcome comes
// back on the UI thread.
#include "core/disk_rename.h"
#include "core/free_path.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestDiskRename : public QObject {
    Q_OBJECT
  private slots:
    void renameNoReplace_data();
    void renameNoReplace();
    void outcomeOnUiThread();
    void danglingLinkIsTaken();
};

namespace {

void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

void TestDiskRename::renameNoReplace_data() {
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("free target") << true << false << true;
    QTest::newRow("taken target") << true << true << false;
    QTest::newRow("missing source") << false << false << false;
}

void TestDiskRename::renameNoReplace() {
    QFETCH(bool, sourceExists);
    QFETCH(bool, targetExists);
    QFETCH(bool, succeeds);
    QTemporaryDir dir;
    const QString from = dir.filePath("IMG_1.jpg");
    const QString to = dir.filePath("LOT7 IMG_1.jpg");
    if (sourceExists) write(from, "source");
    if (targetExists) write(to, "target");

    const QString error = brindle::renameNoReplace(from, to);
    QCOMPARE(error.isEmpty(), succeeds);
    if (succeeds) {
        QVERIFY(!QFile::exists(from));
        QCOMPARE(read(to), QByteArray("source"));
    } else {
        QCOMPARE(read(from), sourceExists ? QByteArray("source") : QByteArray("<missing>"));
        QCOMPARE(read(to), targetExists ? QByteArray("target") : QByteArray("<missing>"));
    }
}

void TestDiskRename::outcomeOnUiThread() {
    QTemporaryDir dir;
    write(dir.filePath("a"), "a");
    write(dir.filePath("b"), "b");
    brindle::DiskRenames renames;
    QStringList errors;
    bool onUiThread = true;
    const auto done = [&](const QString& error) {
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        errors.append(error);
    };
    renames.rename(dir.filePath("a"), dir.filePath("c"), done);
    renames.rename(dir.filePath("b"), dir.filePath("c"), done);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 2, 10000);
    QVERIFY(onUiThread);
    QCOMPARE(renames.pending(), qsizetype(0));
    // Whichever came first won; the other was refused, with the system's reason.
    QCOMPARE(errors.count(QString()), 1);
    QVERIFY(errors.contains(QString("File exists")));
    QCOMPARE(read(dir.filePath("c")).size(), 1);
}

void TestDiskRename::danglingLinkIsTaken() {
    QTemporaryDir dir;
    QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("link.jpg")));
    QVERIFY(brindle::existsOnDisk(dir.filePath("link.jpg")));
    QVERIFY(!brindle::existsOnDisk(dir.filePath("nowhere")));
}

QTEST_GUILESS_MAIN(TestDiskRename)
#include "tst_disk_rename.moc"
