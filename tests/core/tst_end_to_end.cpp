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

Q_DECLARE_METATYPE(brindle::SeveralCodes)

class TestEndToEnd : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void run_data();
    void run();
    void severalCodesInAFrame_data();
    void severalCodesInAFrame();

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

void TestEndToEnd::severalCodesInAFrame_data() {
    QTest::addColumn<brindle::SeveralCodes>("rule");
    // The new names of the two files of the card with two codes; "-" for held.
    QTest::addColumn<QStringList>("names");
    QTest::newRow("largest") << brindle::SeveralCodes::Largest
                             << QStringList{"SIB-A IMG_0001.jpg", "SIB-A IMG_0002.jpg"};
    // The smaller card is on the left: reading order, not size.
    QTest::newRow("all") << brindle::SeveralCodes::All
                         << QStringList{"SIB-B+SIB-A IMG_0001.jpg", "SIB-B+SIB-A IMG_0002.jpg"};
    QTest::newRow("hold") << brindle::SeveralCodes::Hold << QStringList{"-", "-"};
}

// A frame with two siblings' cards, read by the real decoder, under each rule; the next card
// names its own group whatever the rule. A rule chosen after the reads applies to them at once.
void TestEndToEnd::severalCodesInAFrame() {
    QFETCH(brindle::SeveralCodes, rule);
    QFETCH(QStringList, names);
    QTemporaryDir folder;
    fixtures::Shot siblings{"IMG_0001.jpg", "SIB-A"};
    siblings.secondCode = "SIB-B";
    QVERIFY(fixtures::writeShoot(folder.path(), QList<fixtures::Shot>{siblings,
                                                                      {"IMG_0002.jpg", ""},
                                                                      {"IMG_0003.jpg", "SOLO"},
                                                                      {"IMG_0004.jpg", ""}}));
    PageState state;
    for (const char* name : {"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0004.jpg"})
        state.files.append(std::make_shared<UIFile>(folder.filePath(name)));
    state.severalCodes = rule;
    state.dryRun = true;
    state.running = true;
    QVERIFY(startRun(state, "{qr} {file-name}"));
    QVERIFY(runEnded(state, 120000));

    const UIFile& card = *state.files[0];
    QCOMPARE(card.readCodes().size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const UIFile& file = *state.files[i];
        QCOMPARE(file.newPath(), names[i] == "-" ? QString() : folder.filePath(names[i]));
        QCOMPARE(file.held(), names[i] == "-");
    }
    if (rule == brindle::SeveralCodes::Hold) {
        QVERIFY2(card.planReason.contains("SIB-B, SIB-A"), qPrintable(card.planReason));
        QCOMPARE(state.files[1]->planReason, card.planReason);
        // The code typed is the pick.
        state._typeQr(state.files[0], "SIB-B");
        state.refreshPlan();
        QCOMPARE(state.files[1]->newPath(), folder.filePath("SIB-B IMG_0002.jpg"));
    }
    QCOMPARE(state.files[3]->newPath(), folder.filePath("SOLO IMG_0004.jpg"));

    // Another rule, without reading again.
    state._setSeveralCodes(brindle::SeveralCodes::All);
    state.refreshPlan();
    if (rule != brindle::SeveralCodes::Hold)
        QCOMPARE(state.files[1]->newPath(), folder.filePath("SIB-B+SIB-A IMG_0002.jpg"));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
