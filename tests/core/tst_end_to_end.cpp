// The whole road with the real decoder: photographs with and without QR cards, made on the fly,
// are renamed by the groups their codes make; a dry run gives the same names and touches nothing.
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "listed_files.h"
#include "shoot_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using brindle::DiskRename;
using brindle::PageState;
using brindle::UIFile;

class TestEndToEnd : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void run_data();
    void run();

  private:
    QTemporaryDir _originals;
};

namespace {

// Each photograph, in list order, and the code on its card ("" for none).
const QList<std::pair<QString, QString>> photos{
    {"IMG_0001.jpg", ""}, {"IMG_0002.jpg", "LOT-A 17"}, {"IMG_0003.jpg", ""},
    {"IMG_0004.jpg", ""}, {"IMG_0005.jpg", "LOT-B"},    {"IMG_0006.jpg", ""},
};
const QStringList expectedNames{"-",
                                "LOT-A 17 IMG_0002.jpg",
                                "LOT-A 17 IMG_0003.jpg",
                                "LOT-A 17 IMG_0004.jpg",
                                "LOT-B IMG_0005.jpg",
                                "LOT-B IMG_0006.jpg"};

QStringList names(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList contentHashes(const QString& folder) {
    QStringList hashes;
    for (const QString& name : names(folder)) {
        QFile file(folder + '/' + name);
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(name));
        hashes.append(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    hashes.sort();
    return hashes;
}

} // namespace

void TestEndToEnd::initTestCase() {
    QVERIFY(_originals.isValid());
    QVERIFY(fixtures::writeShoot(_originals.path(), photos));
}

void TestEndToEnd::run_data() {
    QTest::addColumn<bool>("dryRun");
    QTest::newRow("real run") << false;
    QTest::newRow("dry run") << true;
}

void TestEndToEnd::run() {
    QFETCH(bool, dryRun);
    QTemporaryDir folder;
    PageState state;
    for (const auto& [name, code] : photos) {
        QVERIFY(QFile::copy(_originals.filePath(name), folder.filePath(name)));
        state.files.append(std::make_shared<UIFile>(folder.filePath(name)));
    }
    const QStringList hashesBefore = contentHashes(folder.path());

    state.dryRun = dryRun;
    state.running = true;
    state.renamer().setWorkers(2);
    QVERIFY(startRun(state, "{qr} {file-name}"));
    QVERIFY(runEnded(state, 120000));

    QStringList expectedOnDisk;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const UIFile& file = *state.files[i];
        const bool grouped = expectedNames[i] != "-";
        QCOMPARE(file.qr(), photos[i].second);
        QCOMPARE(file.newPath(), grouped ? folder.filePath(expectedNames[i]) : QString());
        QCOMPARE(file.diskRename, grouped && !dryRun ? DiskRename::Done : DiskRename::None);
        expectedOnDisk.append(grouped && !dryRun ? expectedNames[i] : photos[i].first);
    }
    expectedOnDisk.sort();
    QCOMPARE(names(folder.path()), expectedOnDisk);
    QCOMPARE(contentHashes(folder.path()), hashesBefore);
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
