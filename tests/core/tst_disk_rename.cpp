// Disk renames: a taken target is refused and both files stay as they were, by the kernel's
// no-replace flag and by each way that stands in for it where a file system refuses the flag;
// every outcome comes back on the UI thread.
#include "core/fs/disk_rename.h"
#include "core/naming/free_path.h"
#include "disk_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using RenameMethod = QString (*)(const QString&, const QString&);
Q_DECLARE_METATYPE(RenameMethod)

class TestDiskRename : public QObject {
    Q_OBJECT
  private slots:
    void renameNoReplace_data();
    void renameNoReplace();
    void outcomeOnUiThread();
    void danglingLinkIsTaken();
    void targetCreatedAfterPlanning_data();
    void targetCreatedAfterPlanning();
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

void addMethodRows(const char* situation, const std::function<void(QTestData&)>& rest) {
    const struct {
        const char* name;
        RenameMethod method;
    } methods[] = {{"flag", brindle::renameNoReplace},
                   {"link", brindle::renameWithoutFlag},
                   {"placeholder", brindle::renameThroughPlaceholder}};
    for (const auto& m : methods) {
        QTestData& row = QTest::addRow("%s, %s", m.name, situation) << m.method;
        rest(row);
    }
}

} // namespace

void TestDiskRename::renameNoReplace_data() {
    QTest::addColumn<RenameMethod>("method");
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("succeeds");

    addMethodRows("free target", [](QTestData& row) { row << true << false << true; });
    addMethodRows("taken target", [](QTestData& row) { row << true << true << false; });
    addMethodRows("missing source", [](QTestData& row) { row << false << false << false; });
}

void TestDiskRename::renameNoReplace() {
    QFETCH(RenameMethod, method);
    QFETCH(bool, sourceExists);
    QFETCH(bool, targetExists);
    QFETCH(bool, succeeds);
    QTemporaryDir dir;
    const QString from = dir.filePath("IMG_1.jpg");
    const QString to = dir.filePath("LOT7 IMG_1.jpg");
    if (sourceExists) write(from, "source");
    if (targetExists) write(to, "target");

    const QString error = method(from, to);
    QCOMPARE(error.isEmpty(), succeeds);
    // No placeholder or second link is left behind, whatever the outcome.
    QCOMPARE(disk_fixture::names(dir.path()).size(), int(sourceExists) + int(targetExists));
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

void TestDiskRename::targetCreatedAfterPlanning_data() {
    QTest::addColumn<RenameMethod>("method");
    addMethodRows("someone else's file", [](QTestData&) {});
}

void TestDiskRename::targetCreatedAfterPlanning() {
    // The name was free when the run planned it; another program writes a file there before the
    // rename. Whatever the method, that file is never replaced.
    QFETCH(RenameMethod, method);
    QTemporaryDir dir;
    write(dir.filePath("IMG_1.jpg"), "photo");
    brindle::FreeNames planned;
    const QString to =
        planned.choose(dir.path(), "LOT7", ".jpg", brindle::NameTarget(), brindle::existsOnDisk);
    QCOMPARE(to, dir.filePath("LOT7.jpg"));
    write(to, "someone else's");

    QCOMPARE(method(dir.filePath("IMG_1.jpg"), to), QString("File exists"));
    QCOMPARE(read(to), QByteArray("someone else's"));
    QCOMPARE(read(dir.filePath("IMG_1.jpg")), QByteArray("photo"));
}

QTEST_GUILESS_MAIN(TestDiskRename)
#include "tst_disk_rename.moc"
