// Import from Card in the window: the listed photographs read if need be, then copied under the
// names the list shows into a folder and a backup, the card left as it was, a second import
// copying nothing twice; and destinations that would change the card refused before anything is
// copied.
#include "core/page/page_state.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"
#include "listed_files.h"
#include "ui/import_dialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using brindle::ImportDialog;
using brindle::PageState;
using disk_fixture::names;

class TestImportDialog : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void copiesUnderTheListedNames();
    void refusesBeforeCopying_data();
    void refusesBeforeCopying();
    void closedWhileReadingCopiesNothing();

  private:
    // The card's three photographs, the first a card "K1", listed, and read by a dry run when
    // `read`.
    void listCard(PageState& state, bool read = true);

    std::unique_ptr<QTemporaryDir> _home;
    std::unique_ptr<QTemporaryDir> _work;
    QString _card;
};

namespace {

QString status(const ImportDialog& dialog) {
    return dialog.findChild<QLabel*>("importStatus")->text();
}

bool importEnds(ImportDialog& dialog) {
    QSignalSpy finished(&dialog, &ImportDialog::importFinished);
    dialog.startImport();
    return finished.wait(20000);
}

} // namespace

void TestImportDialog::init() {
    _home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", QFile::encodeName(_home->path()));
    _work = std::make_unique<QTemporaryDir>();
    _card = _work->filePath("card");
    QVERIFY(QDir().mkpath(_card));
}

void TestImportDialog::listCard(PageState& state, bool read) {
    QList<fake_decoder::Answer> table;
    listFiles(state, _card, {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}, {"K1"}, table);
    in_process_decoder::answer(table);
    if (!read) return;
    state.dryRun = true;
    state._toggleRunning();
    QVERIFY(runEnded(state, 10000));
}

void TestImportDialog::copiesUnderTheListedNames() {
    // Not read yet: the dialog reads the codes first, by a dry run, and leaves Dry Run as it was.
    PageState state(in_process_decoder::read);
    listCard(state, false);
    const QStringList card = names(_card);
    const QStringList hashes = disk_fixture::contentHashes(_card);

    ImportDialog dialog(state);
    QCOMPARE(ImportDialog::cardFolder(state), _card);
    dialog.destinationField()->setText(_work->filePath("archive"));
    dialog.backupField()->setText(_work->filePath("backup"));
    QVERIFY(importEnds(dialog));
    const QStringList named{"K1 IMG_1.jpg", "K1 IMG_2.jpg", "K1 IMG_3.jpg"};
    QCOMPARE(names(_work->filePath("archive")), named);
    QCOMPARE(names(_work->filePath("backup")), named);
    QCOMPARE(disk_fixture::contentHashes(_work->filePath("archive")), hashes);
    QVERIFY2(status(dialog).startsWith("6 copied and verified, 0 already copied, 0 failed"),
             qPrintable(status(dialog)));
    QVERIFY(!state.dryRun);
    QCOMPARE(names(_card), card);
    QCOMPARE(disk_fixture::contentHashes(_card), hashes);

    QVERIFY(importEnds(dialog));
    QVERIFY2(status(dialog).startsWith("0 copied and verified, 6 already copied, 0 failed"),
             qPrintable(status(dialog)));
    QCOMPARE(names(_work->filePath("archive")), named);
}

void TestImportDialog::refusesBeforeCopying_data() {
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("message");

    QTest::newRow("no folder") << QString() << QString() << "Choose the folder";
    QTest::newRow("inside the card") << "card/copies" << QString() << "inside the source";
    QTest::newRow("the same folder twice") << "archive"
                                           << "archive"
                                           << "same folder";
}

void TestImportDialog::refusesBeforeCopying() {
    QFETCH(QString, to);
    QFETCH(QString, backup);
    QFETCH(QString, message);
    PageState state(in_process_decoder::read);
    listCard(state);
    const QStringList before = names(_work->path());

    ImportDialog dialog(state);
    dialog.destinationField()->setText(to.isEmpty() ? QString() : _work->filePath(to));
    dialog.backupField()->setText(backup.isEmpty() ? QString() : _work->filePath(backup));
    dialog.startImport();
    QVERIFY(!dialog.importing());
    QVERIFY2(status(dialog).contains(message), qPrintable(status(dialog)));
    QCOMPARE(names(_work->path()), before);
    QCOMPARE(names(_card), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
}

// Closed while it reads the codes first: the page's read goes on to its end and gets its Dry Run
// choice back, and nothing is copied.
void TestImportDialog::closedWhileReadingCopiesNothing() {
    PageState state(in_process_decoder::read);
    listCard(state, false);
    {
        ImportDialog dialog(state);
        dialog.destinationField()->setText(_work->filePath("archive"));
        dialog.startImport();
        QVERIFY(state.running);
    }
    QVERIFY(runEnded(state, 10000));
    QVERIFY(!state.dryRun);
    QVERIFY(!QFileInfo::exists(_work->filePath("archive")));
}

QTEST_MAIN(TestImportDialog)
#include "tst_import_dialog.moc"
