// Runs over real files, with the fake decoder answering: exactly the grouped files are renamed,
// to the template's names; a dry run touches nothing; no file is ever replaced, a taken name gets
// a numbered suffix, a refused rename shows as failed, and no file is lost or changed.
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"
#include "listed_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using brindle::DiskRename;
using brindle::PageState;
using brindle::UIFile;

class TestRenamerDisk : public QObject {
    Q_OBJECT
  private slots:
    void run_data();
    void run();
    void failedRename_data();
    void failedRename();
    void secondRunSkipsRenamedFiles();
    void closingDuringRun();
};

namespace {

using disk_fixture::contentHashes;
using disk_fixture::ImmutableFolder;
using disk_fixture::names;
using disk_fixture::writeFile;

} // namespace

void TestRenamerDisk::run_data() {
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QStringList>("unlisted"); // files in the folder that the page does not list
    QTest::addColumn<QStringList>("newNames"); // per listed file; "-": no new path

    const QStringList groups{"-", "K1 IMG_0002.JPG", "K1 IMG_0003.JPG", "K2 IMG_0004.jpg",
                             "K2 IMG_0005.nef"};
    QTest::newRow("real run") << false << "{qr} {file-name}" << QStringList{} << groups;
    QTest::newRow("dry run") << true << "{qr} {file-name}" << QStringList{} << groups;

    // Taken by an unlisted file, and by an earlier file of the same run.
    const QStringList suffixed{"-", "K1 (2).JPG", "K1 (3).JPG", "K2.jpg", "K2.nef"};
    QTest::newRow("collisions") << false << "{qr}" << QStringList{"K1.JPG"} << suffixed;
    QTest::newRow("collisions, dry run") << true << "{qr}" << QStringList{"K1.JPG"} << suffixed;
    // A file whose new name is its own name is not in its own way, and nothing is asked of the
    // disk for it.
    QTest::newRow("names unchanged")
        << false << "{file-name}" << QStringList{}
        << QStringList{"-", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.jpg", "IMG_0005.nef"};
}

void TestRenamerDisk::run() {
    QFETCH(bool, dryRun);
    QFETCH(QString, nameTemplate);
    QFETCH(QStringList, unlisted);
    QFETCH(QStringList, newNames);

    QTemporaryDir photos;
    const QStringList fileNames{"IMG_0001.jpg", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.jpg",
                                "IMG_0005.nef"};
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), fileNames, {"", "K1", "", "K2", ""}, table);
    in_process_decoder::answer(table);
    for (const QString& name : unlisted)
        writeFile(photos.filePath(name), "unlisted " + name.toUtf8());
    const QStringList namesBefore = names(photos.path());
    const QStringList hashesBefore = contentHashes(photos.path());

    state.dryRun = dryRun;
    state.renamer().setWorkers(2);
    runToEnd(state, nameTemplate);

    QStringList expectedOnDisk = unlisted;
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const UIFile& file = *state.files[i];
        const bool grouped = newNames[i] != "-";
        const bool moves = grouped && !dryRun && newNames[i] != fileNames[i];
        // A file that keeps its name is given none: nothing is asked of the disk for it.
        const bool newName = grouped && newNames[i] != fileNames[i];
        QCOMPARE(file.newPath(), newName ? photos.filePath(newNames[i]) : QString());
        QCOMPARE(file.named(), grouped);
        QCOMPARE(file.diskRename, moves ? DiskRename::Done : DiskRename::None);
        QCOMPARE(file.renamedOnDisk(), moves);
        QVERIFY(file.renameError.isEmpty());
        expectedOnDisk.append(grouped ? newNames[i] : fileNames[i]);
        // The content moved with its name.
        if (moves) {
            QFile moved(file.newPath());
            QVERIFY(moved.open(QIODevice::ReadOnly));
            QCOMPARE(moved.readAll(), "photo " + fileNames[i].toUtf8());
        }
    }
    expectedOnDisk.sort();
    QCOMPARE(names(photos.path()), dryRun ? namesBefore : expectedOnDisk);
    QCOMPARE(contentHashes(photos.path()), hashesBefore);
}

void TestRenamerDisk::failedRename_data() {
    // Else the listed file is taken away while the run renames the files before it.
    QTest::addColumn<bool>("immutableFolder");

    QTest::newRow("file gone") << false;
    QTest::newRow("folder refuses renames") << true;
}

void TestRenamerDisk::failedRename() {
    QFETCH(bool, immutableFolder);

    // Two folders in one list: renames in `good` succeed, those in `bad` are refused.
    QTemporaryDir root;
    const QString good = root.filePath("good");
    const QString bad = root.filePath("bad");
    QVERIFY(QDir().mkpath(good) && QDir().mkpath(bad));
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, good, {"IMG_1.jpg", "IMG_2.jpg"}, {"K1", ""}, table);
    listFiles(state, bad, {"IMG_3.jpg", "IMG_4.jpg"}, {"", ""}, table);
    listFiles(state, good, {"IMG_5.jpg"}, {"K2"}, table);
    in_process_decoder::answer(table);

    std::optional<ImmutableFolder> lock;
    if (immutableFolder) {
        lock.emplace(bad);
        if (!lock->isSet())
            QSKIP("cannot mark a folder immutable here (needs root on ext4 or similar)");
    } else {
        connect(&state, &PageState::renameAnswered, this,
                [&bad, &root] { QFile::rename(bad + "/IMG_4.jpg", root.filePath("aside")); });
    }
    const QStringList hashesBefore = contentHashes(root.path());

    state.renamer().setWorkers(2);
    runToEnd(state, "{qr} {file-name}");
    lock.reset();

    QCOMPARE(state.progress, 100);
    for (const auto& file : std::as_const(state.files)) {
        // A folder that cannot be written is seen before anything moves: the plan refuses its
        // files, with the reason, and the disk is never asked.
        if (immutableFolder && file->path().startsWith(bad)) {
            QCOMPARE(file->planKind, brindle::PlanKind::Refused);
            QVERIFY2(file->planReason.contains("cannot be written"), qPrintable(file->planReason));
            QCOMPARE(file->diskRename, DiskRename::None);
            QVERIFY(file->newPath().isEmpty());
            continue;
        }
        const bool refused = file->path() == bad + "/IMG_4.jpg";
        // The folder watcher may see the file go before the run reaches it: then the plan
        // refuses it and the disk is never asked. Either way it is never reported as renamed.
        if (refused && file->diskRename == DiskRename::None) {
            QCOMPARE(file->planKind, brindle::PlanKind::Refused);
            QVERIFY2(file->planReason.contains("no longer there"), qPrintable(file->planReason));
            QVERIFY(!file->renamedOnDisk());
            continue;
        }
        // Seen before their turn, the file that left holds the rest of its group.
        if (!refused && file->diskRename == DiskRename::None) {
            QCOMPARE(file->planKind, brindle::PlanKind::Held);
            QVERIFY2(file->planReason.contains("1 file gone"), qPrintable(file->planReason));
            continue;
        }
        QVERIFY(file->named() || refused);
        QCOMPARE(file->diskRename, refused ? DiskRename::Failed : DiskRename::Done);
        QCOMPARE(file->renameError.isEmpty(), !refused);
        QCOMPARE(file->renamedOnDisk(), !refused);
        // The failed file keeps the name it was given, so the row can show what was refused.
        const QString code = file->name() == "IMG_5.jpg" ? "K2 " : "K1 ";
        QCOMPARE(file->newPath(), QFileInfo(file->path()).path() + '/' + code + file->name());
        QCOMPARE(QFile::exists(file->newPath()), !refused);
    }
    const bool thirdHeld = state.files[2]->held();
    const QStringList leftInBad = immutableFolder ? QStringList{"IMG_3.jpg", "IMG_4.jpg"}
                                  : thirdHeld     ? QStringList{"IMG_3.jpg"}
                                                  : QStringList{"K1 IMG_3.jpg"};
    QCOMPARE(names(bad), leftInBad);
    QCOMPARE(contentHashes(root.path()), hashesBefore);
}

void TestRenamerDisk::secondRunSkipsRenamedFiles() {
    // First run: IMG_2, a group of its own, is gone, so the plan refuses it a name; the others
    // are renamed.
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), {"IMG_1.jpg", "IMG_3.jpg", "IMG_2.jpg"}, {"K1", "", "K2"},
              table);
    in_process_decoder::answer(table);
    QVERIFY(QFile::rename(photos.filePath("IMG_2.jpg"), photos.filePath("aside")));
    state.renamer().setWorkers(1);
    runToEnd(state, "{qr} {file-name}");
    QCOMPARE(state.files[2]->planKind, brindle::PlanKind::Refused);
    QCOMPARE(state.files[2]->diskRename, DiskRename::None);

    // Second run, with the file back and another template: the files already moved are not
    // read or renamed again and keep their names; the one that failed is renamed.
    QVERIFY(QFile::rename(photos.filePath("aside"), photos.filePath("IMG_2.jpg")));
    in_process_decoder::answer(table);
    runToEnd(state, "{qr}-{file-number}");

    for (const QByteArray& call : in_process_decoder::calls())
        QVERIFY2(call.startsWith(photos.filePath("IMG_2.jpg").toUtf8()), call.constData());
    QCOMPARE(state.files[0]->newPath(), photos.filePath("K1 IMG_1.jpg"));
    QCOMPARE(state.files[1]->newPath(), photos.filePath("K1 IMG_3.jpg"));
    QCOMPARE(state.files[2]->newPath(), photos.filePath("K2-2.jpg"));
    for (const auto& file : std::as_const(state.files)) {
        QCOMPARE(file->diskRename, DiskRename::Done);
        QVERIFY(file->renameError.isEmpty());
    }
    QCOMPARE(names(photos.path()), (QStringList{"K1 IMG_1.jpg", "K1 IMG_3.jpg", "K2-2.jpg"}));
    QCOMPARE(state.progress, 100);
}

void TestRenamerDisk::closingDuringRun() {
    // The page goes while reads are in flight and renames may be under way: nothing that
    // answers later may reach it, and no file may be lost.
    QTemporaryDir photos;
    auto state = std::make_unique<PageState>(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(*state, photos.path(), {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg"},
              {"K1", "K2", "", ""}, table);
    table[2].delayMs = 300;
    table[3].delayMs = 300;
    in_process_decoder::answer(table);
    const QStringList hashesBefore = contentHashes(photos.path());

    state->renamer().setWorkers(2);
    state->running = true;
    QVERIFY(startRun(*state, "{qr} {file-name}"));
    // Wait until the two slow reads are running, then close.
    QTRY_COMPARE_WITH_TIMEOUT(in_process_decoder::calls().size(), 4, 10000);
    state.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    QCOMPARE(names(photos.path()).size(), 4);
    QCOMPARE(contentHashes(photos.path()), hashesBefore);
}

QTEST_GUILESS_MAIN(TestRenamerDisk)
#include "tst_renamer_disk.moc"
