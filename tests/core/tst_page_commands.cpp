// The page's commands over the fake decoder: Run, Stop and Run again; Undo after a dry run and
// after a real run, also where a rename back is refused; nothing on disk is ever lost.
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"
#include "listed_files.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <system_error>

using brindle::DiskRename;
using brindle::PageState;
using brindle::UIFile;
using namespace disk_fixture;

class TestPageCommands : public QObject {
    Q_OBJECT
  private slots:
    void runStopRun();
    void refusedTemplateStartsNothing();
    void undo_data();
    void undo();
    void undoRefused_data();
    void undoRefused();
    void undoLeavesRenameUnderWay();
    void runOverNothingDoesNothing();
    void newListForgetsTheLastRun();
    void runApi();
    void anotherSetOfCodesReadsAgain();
};

namespace {

QString reason(std::errc error) {
    return QString::fromStdString(std::make_error_code(error).message());
}

} // namespace

void TestPageCommands::runStopRun() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg"},
              {"K1", "", "", ""}, table);
    table[0].delayMs = 300;
    table[3].delayMs = 300;
    in_process_decoder::answer(table);
    state._toggleDryrun();
    state.renamer().setWorkers(1);

    state.templateController.setText("{qr} first");
    state._toggleRunning();
    QVERIFY(state.running);
    state._toggleRunning();
    QVERIFY(!state.running);
    QCOMPARE(state.progress, -1);

    // The first read is still under way when the second run starts, with the template as it
    // stands now. Its answer serves the new run: no file is read twice.
    state.templateController.setText("{qr} {file-name}");
    state._toggleRunning();
    QTRY_VERIFY_WITH_TIMEOUT(!state.running, 10000);

    QCOMPARE(state.progress, 100);
    for (const auto& file : std::as_const(state.files)) {
        QVERIFY2(file->isRead(), qPrintable(file->name()));
        QVERIFY(file->named());
        QCOMPARE(file->newPath(), photos.filePath("K1 " + file->name()));
    }
    QCOMPARE(in_process_decoder::calls().size(), 4);
    QCOMPARE(names(photos.path()),
             (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg"}));
}

// A file read for one set of symbologies is read again for another: a badge that the first set
// left out may be its code. The same set reads nothing again.
void TestPageCommands::anotherSetOfCodesReadsAgain() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), {"IMG_1.jpg", "IMG_2.jpg"}, {"K1", ""}, table);
    in_process_decoder::answer(table);
    state._toggleDryrun();
    state.templateController.setText("{qr} {file-name}");
    runToEnd(state);
    QCOMPARE(in_process_decoder::calls().size(), 2);

    in_process_decoder::answer(table);
    runToEnd(state);
    QVERIFY(in_process_decoder::calls().isEmpty());

    in_process_decoder::answer(table);
    QString problem;
    state._setCodes(*brindle::codeSetNamed("code128,qr", &problem));
    runToEnd(state);
    QList<QByteArray> calls = in_process_decoder::calls();
    std::sort(calls.begin(), calls.end());
    QCOMPARE(calls, (QList<QByteArray>{photos.filePath("IMG_1.jpg").toUtf8() + "\t0\tqr,code128",
                                       photos.filePath("IMG_2.jpg").toUtf8() + "\t0\tqr,code128"}));
    QCOMPARE(state.files[1]->newPath(), photos.filePath("K1 IMG_2.jpg"));
}

void TestPageCommands::refusedTemplateStartsNothing() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), {"IMG_1.jpg", "card.jpg"}, {"K1", ""}, table);
    in_process_decoder::answer(table);
    for (const QString& nameTemplate : QStringList{"", " ", "{qr} {filename}", "{file-number}"}) {
        state.templateController.setText(nameTemplate);
        QVERIFY(!state.templateCheck().ok());
        state._toggleRunning();
        QVERIFY2(!state.running, qPrintable(nameTemplate));
    }
    QVERIFY(in_process_decoder::calls().isEmpty());
    state.templateController.setText("{qr}");
    runToEnd(state);
    QCOMPARE(names(photos.path()), (QStringList{"K1 (2).jpg", "K1.jpg"}));
}

void TestPageCommands::undo_data() {
    QTest::addColumn<bool>("dryRun");
    QTest::newRow("after a real run") << false;
    QTest::newRow("after a dry run") << true;
}

void TestPageCommands::undo() {
    QFETCH(bool, dryRun);
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    const QStringList fileNames{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg"};
    const QStringList codes{"", "K1", "", "K2"};
    listFiles(state, photos.path(), fileNames, codes, table);
    in_process_decoder::answer(table);
    const QStringList hashesBefore = contentHashes(photos.path());
    if (dryRun) state._toggleDryrun();
    runToEnd(state);
    const QStringList afterRun{"IMG_1.jpg", "K1 IMG_2.jpg", "K1 IMG_3.jpg", "K2 IMG_4.jpg"};
    QCOMPARE(names(photos.path()), dryRun ? fileNames : afterRun);

    state._undo();
    QVERIFY(!state.running);
    QCOMPARE(state.progress, -1);
    QTRY_COMPARE_WITH_TIMEOUT(state.pendingRenamesBack(), 0, 10000);

    QCOMPARE(names(photos.path()), fileNames);
    QCOMPARE(contentHashes(photos.path()), hashesBefore);
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const UIFile& file = *state.files[i];
        // Back at its listed name, its read kept, and the plan on show again: what Run would do.
        QVERIFY(!file.renamedOnDisk());
        QCOMPARE(file.diskRename, DiskRename::None);
        QVERIFY(file.isRead());
        QCOMPARE(file.qr(), codes[i]);
        QCOMPARE(file.newPath(), i == 0 ? QString() : photos.filePath(afterRun[i]));
    }

    // Nothing is left to take back.
    state._undo();
    QCOMPARE(state.pendingRenamesBack(), 0);
}

void TestPageCommands::undoRefused_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");

    QTest::newRow("original name taken") << "taken" << reason(std::errc::file_exists);
    QTest::newRow("file moved away") << "gone" << QString("the file is no longer there");
    QTest::newRow("folder refuses renames")
        << "immutable" << reason(std::errc::operation_not_permitted);
}

void TestPageCommands::undoRefused() {
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);

    // IMG_3 lives in a folder of its own, where the obstacle is put. IMG_2, a group of its own,
    // is gone before the run, so the plan gives it no name and it has nothing to be renamed back.
    QTemporaryDir root;
    const QString main = root.filePath("main");
    const QString other = root.filePath("other");
    QVERIFY(QDir().mkpath(main) && QDir().mkpath(other));
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, main, {"IMG_1.jpg"}, {"K1"}, table);
    listFiles(state, other, {"IMG_3.jpg"}, {""}, table);
    listFiles(state, main, {"IMG_4.jpg", "IMG_2.jpg"}, {"", "K2"}, table);
    in_process_decoder::answer(table);
    QVERIFY(QFile::rename(main + "/IMG_2.jpg", root.filePath("aside")));
    runToEnd(state);
    const UIFile& failedInRun = *state.files[3];
    const UIFile& refused = *state.files[1];
    QCOMPARE(failedInRun.planKind, brindle::PlanKind::Refused);
    QCOMPARE(refused.diskRename, DiskRename::Done);
    const QString renamedPath = other + "/K1 IMG_3.jpg";

    std::optional<ImmutableFolder> lock;
    if (obstacle == "taken") {
        writeFile(other + "/IMG_3.jpg", "another photo");
    } else if (obstacle == "gone") {
        QVERIFY(QFile::rename(renamedPath, root.filePath("moved")));
    } else {
        lock.emplace(other);
        if (!lock->isSet())
            QSKIP("cannot mark a folder immutable here (needs root on ext4 or similar)");
    }
    const QStringList hashesBefore = contentHashes(root.path());

    state._undo();
    QTRY_COMPARE_WITH_TIMEOUT(state.pendingRenamesBack(), 0, 10000);
    lock.reset();

    // The refused record still says where its file is, and why it is not back.
    QCOMPARE(refused.diskRename, DiskRename::UndoFailed);
    QCOMPARE(refused.renameError, reason);
    QCOMPARE(refused.newPath(), renamedPath);
    // A file moved away by another program is no longer where its row says: the row says so.
    QCOMPARE(refused.planKind,
             obstacle == "gone" ? brindle::PlanKind::Refused : brindle::PlanKind::Moved);
    QVERIFY(refused.renamedOnDisk());
    // The record whose rename failed in the run had nothing to bring back.
    QCOMPARE(failedInRun.diskRename, DiskRename::None);
    QCOMPARE(failedInRun.newPath(), QString());
    // The others are back, and no file was replaced or changed.
    QCOMPARE(names(main), (QStringList{"IMG_1.jpg", "IMG_4.jpg"}));
    QCOMPARE(contentHashes(root.path()), hashesBefore);

    // Once the way is clear, Undo brings it back.
    if (obstacle == "taken")
        QVERIFY(QFile::rename(other + "/IMG_3.jpg", root.filePath("intruder")));
    else if (obstacle == "gone")
        QVERIFY(QFile::rename(root.filePath("moved"), renamedPath));
    state._undo();
    QTRY_COMPARE_WITH_TIMEOUT(state.pendingRenamesBack(), 0, 10000);
    QCOMPARE(refused.diskRename, DiskRename::None);
    QVERIFY(refused.renameError.isEmpty());
    QCOMPARE(names(other), QStringList{"IMG_3.jpg"});
}

void TestPageCommands::undoLeavesRenameUnderWay() {
    // A rename not yet answered when Undo is pressed: resetting the record would lose where the
    // file goes, so it stays as it is for a later Undo.
    PageState state(in_process_decoder::read);
    const auto file = std::make_shared<UIFile>("/photos/IMG_1.jpg");
    file->setNewPath("/photos/K1 IMG_1.jpg");
    file->diskRename = DiskRename::Pending;
    state.files.append(file);

    state._undo();
    QCOMPARE(state.pendingRenamesBack(), 0);
    QCOMPARE(file->newPath(), QString("/photos/K1 IMG_1.jpg"));
    QCOMPARE(file->diskRename, DiskRename::Pending);
}

void TestPageCommands::runOverNothingDoesNothing() {
    in_process_decoder::answer({});
    PageState state(in_process_decoder::read);
    QSignalSpy changes(&state, &PageState::changed);
    state._toggleRunning();
    QVERIFY(!state.running);
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 0);
    QCOMPARE(in_process_decoder::calls().size(), 0);
}

void TestPageCommands::newListForgetsTheLastRun() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), {"IMG_1.jpg", "IMG_2.jpg"}, {"K1", ""}, table);
    in_process_decoder::answer(table);
    runToEnd(state);
    state._undo();
    QTRY_COMPARE_WITH_TIMEOUT(state.pendingRenamesBack(), 0, 10000);
    QCOMPARE(state.restoredNames, 2);
    runToEnd(state);
    QCOMPARE(state.restoredNames, -1); // a run is news of its own
    QCOMPARE(state.progress, 100);

    // A percentage or a count of restored names would describe files no longer listed.
    QVERIFY(state._handleFileDrop({photos.path()}));
    QCOMPARE(state.progress, -1);
    state._undo(); // nothing of the new list is on disk under a new name
    QCOMPARE(state.restoredNames, -1);
    runToEnd(state);
    state._closeFiles();
    QCOMPARE(state.progress, -1);
}

void TestPageCommands::runApi() {
    // What the command line uses instead of the page's buttons: a run started by a call, each
    // answered rename and the end heard through signals, the journal copied where asked.
    QTemporaryDir photos;
    QTemporaryDir copies;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}, {"K1", "", ""}, table);
    in_process_decoder::answer(table);
    QStringList heard;
    int finished = 0;
    connect(&state, &PageState::renameAnswered, this,
            [&heard](const std::shared_ptr<UIFile>& file) { heard.append(file->name()); });
    connect(&state, &PageState::runFinished, this, [&finished] { ++finished; });
    brindle::RunRequest request;
    request.nameTemplate = "{qr}-{file-number}";
    request.journalCopies = {copies.filePath("copy.jsonl")};

    state.startRun(request);
    QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 20000);
    QVERIFY(!state.running);
    QCOMPARE(state.renamer().pendingRenames(), 0);
    heard.sort();
    QCOMPARE(heard, (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
    QCOMPARE(names(photos.path()), (QStringList{"K1-1.jpg", "K1-2.jpg", "K1-3.jpg"}));
    QCOMPARE(state.renamer().journals().size(), 1);
    const auto contents = [](const QString& fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray copy = contents(copies.filePath("copy.jsonl"));
    QCOMPARE(copy.count("\"done\""), 3);
    QCOMPARE(copy, contents(state.renamer().journals().first()));
}

QTEST_GUILESS_MAIN(TestPageCommands)
#include "tst_page_commands.moc"
