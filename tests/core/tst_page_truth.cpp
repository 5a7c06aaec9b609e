// The careful route, dry run, check, fix, run, undo, as the window takes it: what the page shows
// is what Run then does, every read is made once, and what the page reports is what the disk did.
#include "core/journal/rename_log.h"
#include "core/page/page_state.h"
#include "core/page/page_summary.h"
#include "core/page/renamer.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"
#include "listed_files.h"

#include <QTemporaryDir>
#include <QTest>

using brindle::DiskRename;
using brindle::PageState;
using brindle::PlanKind;
using brindle::UIFile;
using namespace disk_fixture;

class TestPageTruth : public QObject {
    Q_OBJECT
  private slots:
    void dryRunThenRunThenUndo();
    void editsAfterDryRunAreWhatRunWrites_data();
    void editsAfterDryRunAreWhatRunWrites();
    void stopPausesAndRunGoesOn();
    void previewShowsWhatTheDiskRefuses_data();
    void previewShowsWhatTheDiskRefuses();
    void heldRowsAndReportsAreCounted();
};

namespace {

void settle(PageState& state) {
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !state.running && state.renamer().pendingRenames() == 0 &&
                   state.pendingRenamesBack() == 0;
        },
        20000));
    // The plan is computed, and the change announced, on the next turn of the loop.
    QCoreApplication::processEvents();
}

void press(PageState& state, bool dryRun) {
    state.dryRun = dryRun;
    state._toggleRunning();
    settle(state);
}

const QStringList shoot{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg", "IMG_5.jpg"};
const QStringList cards{"", "K1", "", "K2", ""};

} // namespace

void TestPageTruth::dryRunThenRunThenUndo() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    state.writeRenameLog = true;
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), shoot, cards, table);
    in_process_decoder::answer(table);
    const QStringList hashes = contentHashes(photos.path());

    press(state, true);
    QCOMPARE(in_process_decoder::calls().size(), shoot.size());
    const QStringList planned{"", "K1 IMG_2.jpg", "K1 IMG_3.jpg", "K2 IMG_4.jpg", "K2 IMG_5.jpg"};
    for (qsizetype i = 0; i < shoot.size(); ++i)
        QCOMPARE(state.files[i]->newPath(),
                 planned[i].isEmpty() ? QString() : photos.filePath(planned[i]));

    // Run after the dry run reads nothing again and renames what the preview showed; every row
    // then says what the disk did.
    in_process_decoder::answer(table);
    press(state, false);
    QVERIFY(in_process_decoder::calls().isEmpty());
    for (qsizetype i = 1; i < shoot.size(); ++i) {
        const UIFile& file = *state.files[i];
        QCOMPARE(file.diskRename, DiskRename::Done);
        QCOMPARE(file.planKind, PlanKind::Moved);
        QCOMPARE(file.newPath(), photos.filePath(planned[i]));
    }
    const brindle::PageSummary after = brindle::summarize(state.files);
    QCOMPARE(after.renamed, 4);
    QCOMPARE(after.previewed, 0);
    QCOMPARE(names(photos.path()),
             (QStringList{"IMG_1.jpg", "K1 IMG_2.jpg", "K1 IMG_3.jpg", "K2 IMG_4.jpg",
                          "K2 IMG_5.jpg", "brindle-renames.csv"}));

    // Undo gives back every name, says how many, and the log says so too.
    state._undo();
    settle(state);
    QCOMPARE(state.restoredNames, 4);
    QCOMPARE(names(photos.path()), shoot + QStringList{"brindle-renames.csv"});
    QStringList withLog = hashes;
    QFile log(photos.filePath("brindle-renames.csv"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    QCOMPARE(logText.count(brindle::RenameLog::undoneCode().toUtf8()), 4);
    withLog.append(QCryptographicHash::hash(logText, QCryptographicHash::Sha256).toHex());
    withLog.sort();
    QCOMPARE(contentHashes(photos.path()), withLog);
    for (const auto& file : std::as_const(state.files)) {
        QVERIFY(!file->renamedOnDisk());
        QVERIFY(QFile::exists(file->path()));
    }
    // Undo again has nothing left to give back.
    state._undo();
    settle(state);
    QCOMPARE(state.restoredNames, -1);
}

void TestPageTruth::editsAfterDryRunAreWhatRunWrites_data() {
    QTest::addColumn<QString>("edit"); // "template" or "code"
    QTest::addColumn<QStringList>("afterRun");
    QTest::newRow("template edited")
        << "template"
        << QStringList{"IMG_1.jpg", "K1_01.jpg", "K1_02.jpg", "K2_01.jpg", "K2_02.jpg"};
    QTest::newRow("code typed") << "code"
                                << QStringList{"IMG_1.jpg", "K1 IMG_2.jpg", "K1 IMG_3.jpg",
                                               "Kim IMG_4.jpg", "Kim IMG_5.jpg"};
}

void TestPageTruth::editsAfterDryRunAreWhatRunWrites() {
    QFETCH(QString, edit);
    QFETCH(QStringList, afterRun);
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), shoot, cards, table);
    in_process_decoder::answer(table);
    press(state, true);

    // The new names follow the edit at once, before any Run.
    if (edit == "template")
        state.templateController.setText("{qr}_{seq:2}");
    else
        state._typeQr(state.files[3], "Kim");
    QCoreApplication::processEvents();
    QStringList shown;
    for (const auto& file : std::as_const(state.files))
        shown.append(file->newPath().isEmpty() ? file->name()
                                               : QFileInfo(file->newPath()).fileName());
    QCOMPARE(shown, afterRun);

    press(state, false);
    QStringList expected = afterRun;
    expected.sort();
    QCOMPARE(names(photos.path()), expected);
}

void TestPageTruth::stopPausesAndRunGoesOn() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    QStringList fileNames;
    QStringList codes;
    for (int i = 1; i <= 12; ++i) {
        fileNames.append(QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QChar('0')));
        codes.append(i % 4 == 1 ? QStringLiteral("K%1").arg(i) : QString());
    }
    listFiles(state, photos.path(), fileNames, codes, table);
    for (auto& answer : table)
        answer.delayMs = 20;
    in_process_decoder::answer(table);
    state.renamer().setWorkers(2);

    state.dryRun = false;
    state._toggleRunning();
    QVERIFY(QTest::qWaitFor([&] { return state.renamer().readsDone() >= 3; }, 10000));
    state._toggleRunning();
    settle(state);
    const qsizetype readBeforeStop = in_process_decoder::calls().size();
    QVERIFY(readBeforeStop < fileNames.size());
    QCOMPARE(brindle::summarize(state.files).renamed, 0);

    // Run goes on from where it stopped: each file read once in all.
    press(state, false);
    QCOMPARE(in_process_decoder::calls().size(), fileNames.size());
    QCOMPARE(brindle::summarize(state.files).renamed, fileNames.size());
    QCOMPARE(state.progress, 100);
}

void TestPageTruth::previewShowsWhatTheDiskRefuses_data() {
    QTest::addColumn<bool>("link"); // else a file
    QTest::addColumn<QString>("reason");

    QTest::newRow("a file") << false << "K1 is a file";
    QTest::newRow("a link to another folder") << true << "the folder K1 is a symbolic link";
}

void TestPageTruth::previewShowsWhatTheDiskRefuses() {
    QFETCH(bool, link);
    QFETCH(QString, reason);

    // A file, or a link that leads out of the photographs' folder, stands where the template's
    // folder would be: the preview says so for every file of the group, and Run renames nothing
    // there and reports no failure of the disk.
    QTemporaryDir photos;
    QTemporaryDir elsewhere;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), shoot, cards, table);
    in_process_decoder::answer(table);
    if (link)
        QVERIFY(QFile::link(elsewhere.path(), photos.filePath("K1")));
    else
        writeFile(photos.filePath("K1"), "a file, not a folder");
    state.templateController.setText("{qr}/{file-name}");
    press(state, true);
    for (int i : {1, 2}) {
        QCOMPARE(state.files[i]->planKind, PlanKind::Refused);
        QVERIFY2(state.files[i]->planReason.contains(reason),
                 qPrintable(state.files[i]->planReason));
    }
    QCOMPARE(state.files[3]->planKind, PlanKind::Rename);
    QCOMPARE(brindle::summarize(state.files).failed, 2);

    press(state, false);
    QCOMPARE(state.files[1]->diskRename, DiskRename::None);
    QCOMPARE(state.files[3]->diskRename, DiskRename::Done);
    QVERIFY(QFile::exists(photos.filePath("K2/IMG_4.jpg")));
    QVERIFY(QFile::exists(photos.filePath("IMG_2.jpg")));
    QCOMPARE(names(elsewhere.path()), QStringList());
}

void TestPageTruth::heldRowsAndReportsAreCounted() {
    // A group held because its code is not in the roster: the held count is every row of it, the
    // card included, as the rows show.
    QTemporaryDir photos;
    QTemporaryDir other;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), shoot, {"", "K1", "", "K9", ""}, table);
    in_process_decoder::answer(table);
    writeFile(other.filePath("roster.csv"), "Code,Name\nK1,Anna\n");
    state._loadRoster(other.filePath("roster.csv"));
    state.templateController.setText("{roster:Name} {file-name}");
    press(state, false);
    const qint64 heldRows = std::count_if(state.files.cbegin(), state.files.cend(),
                                          [](const auto& file) { return file->held(); });
    QCOMPARE(heldRows, 2);
    const brindle::PageSummary summary = brindle::summarize(state.files);
    QCOMPARE(summary.held + summary.heldCards, heldRows);

    // An undo's report belongs to its moment: the next edit, list or run clears it.
    state._undo();
    settle(state);
    QCOMPARE(state.restoredNames, 2);
    state.templateController.setText("{qr} {file-name}");
    QCOMPARE(state.restoredNames, -1);
}

QTEST_GUILESS_MAIN(TestPageTruth)
#include "tst_page_truth.moc"
