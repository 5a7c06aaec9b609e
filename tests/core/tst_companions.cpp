// The files that travel with a photograph: sidecars of each naming and the raw half of a
// RAW+JPEG frame are renamed with it to one new base, a collision on any of them moves the whole
// set to the next " (n)", the pair is read once, a refused companion is told on the photograph's
// row, and undoing the run's journal brings every file back unchanged.
#include "core/journal/run_undo.h"
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"
#include "listed_files.h"

#include <QTemporaryDir>
#include <QTest>

using brindle::Companion;
using brindle::DiskRename;
using brindle::PageState;
using disk_fixture::contentHashes;

namespace {

// By code point, whatever the locale's collation.
QStringList names(const QString& folder) {
    QStringList list = disk_fixture::names(folder);
    list.sort();
    return list;
}

// Writes each name into `folder`, holding its own name, and lists the folder on the page.
void listFolder(PageState& state, const QString& folder, const QStringList& onDisk) {
    for (const QString& name : onDisk)
        disk_fixture::writeFile(folder + '/' + name, "file " + name.toUtf8());
    QVERIFY(state._handleFileDrop({folder}));
}

} // namespace

class TestCompanions : public QObject {
    Q_OBJECT
  private slots:
    void travelWithThePhotograph_data();
    void travelWithThePhotograph();
    void refusedCompanion();
};

void TestCompanions::travelWithThePhotograph_data() {
    QTest::addColumn<QStringList>("onDisk");
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QStringList>("after"); // every name in the folder after the run

    // IMG_0001.JPG is the card "K1" in every row.
    QTest::newRow("sidecars of each naming")
        << QStringList{"IMG_0001.JPG",     "IMG_0002.CR2",     "IMG_0002.xmp",
                       "IMG_0002.CR2.xmp", "IMG_0002.CR2.pp3", "IMG_0002.CR2.dop",
                       "IMG_0002.on1",     "IMG_0002.WAV",     "IMG_0002.XMP"}
        << "{qr} {file-name}"
        << QStringList{"K1 IMG_0001.JPG",     "K1 IMG_0002.CR2",     "K1 IMG_0002.CR2.dop",
                       "K1 IMG_0002.CR2.pp3", "K1 IMG_0002.CR2.xmp", "K1 IMG_0002.WAV",
                       "K1 IMG_0002.XMP",     "K1 IMG_0002.on1",     "K1 IMG_0002.xmp"};
    // Free for the photograph alone, taken for its sidecar: both move on to " (2)".
    QTest::newRow("collision on a sidecar")
        << QStringList{"IMG_0001.JPG", "IMG_0001.xmp", "K1.xmp"} << "{qr}"
        << QStringList{"K1 (2).JPG", "K1 (2).xmp", "K1.xmp"};
    // The pair is one frame under one name; the collision is on its raw half only.
    QTest::newRow("RAW+JPEG pair with a colliding name")
        << QStringList{"IMG_0001.JPG", "IMG_0002.CR2", "IMG_0002.JPG", "IMG_0002.CR2.xmp",
                       "K1 (2).CR2"}
        << "{qr}"
        << QStringList{"K1 (2).CR2", "K1 (3).CR2", "K1 (3).CR2.xmp", "K1 (3).JPG", "K1.JPG"};
    // A sidecar of nobody listed, a voice memo named like a darktable sidecar, and a sidecar of
    // the file before the first card stay as they are.
    QTest::newRow("sidecars that stay")
        << QStringList{"IMG_0000.JPG", "IMG_0000.xmp", "IMG_0001.JPG", "IMG_0001.JPG.wav",
                       "IMG_0009.xmp"}
        << "{qr} {file-name}"
        << QStringList{"IMG_0000.JPG", "IMG_0000.xmp", "IMG_0001.JPG.wav", "IMG_0009.xmp",
                       "K1 IMG_0001.JPG"};
}

void TestCompanions::travelWithThePhotograph() {
    QFETCH(QStringList, onDisk);
    QFETCH(QString, nameTemplate);
    QFETCH(QStringList, after);
    after.sort();

    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    listFolder(state, photos.path(), onDisk);
    in_process_decoder::answer({{"IMG_0001.JPG", 0, "K1"}});
    const QStringList namesBefore = names(photos.path());
    const QStringList hashesBefore = contentHashes(photos.path());

    // The dry run shows the names that the real run gives, and touches nothing.
    state.dryRun = true;
    runToEnd(state, nameTemplate);
    QStringList shown;
    for (const auto& file : std::as_const(state.files)) {
        shown.append(
            QFileInfo(file->newPath().isEmpty() ? file->path() : file->newPath()).fileName());
        for (const Companion& companion : std::as_const(file->companions))
            shown.append(QFileInfo(companion.newPath.isEmpty() ? companion.path : companion.newPath)
                             .fileName());
    }
    QCOMPARE(names(photos.path()), namesBefore);

    state.dryRun = false;
    in_process_decoder::answer({{"IMG_0001.JPG", 0, "K1"}});
    runToEnd(state, nameTemplate);
    QCOMPARE(names(photos.path()), after);
    for (const QString& name : std::as_const(shown))
        QVERIFY2(after.contains(name), qPrintable(name));
    QCOMPARE(contentHashes(photos.path()), hashesBefore);
    // A RAW+JPEG frame is read once, through its JPEG: its raw half never.
    for (const auto& file : std::as_const(state.files))
        if (const Companion* partner = file->partner())
            for (const QByteArray& call : in_process_decoder::calls())
                QVERIFY2(!call.startsWith(partner->path.toUtf8() + '\t'), call.constData());

    // Every companion rename is in the journal: undo brings back every name.
    QCOMPARE(state.renamer().journals().size(), 1);
    const brindle::UndoReport report = brindle::undoJournal(state.renamer().journals().first());
    QVERIFY(report.ok());
    QCOMPARE(names(photos.path()), namesBefore);
    QCOMPARE(contentHashes(photos.path()), hashesBefore);
}

// A sidecar the file system will not rename: the photograph is renamed, its row says which
// companion stayed and why, and no file is lost.
void TestCompanions::refusedCompanion() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    listFolder(state, photos.path(), {"IMG_0001.JPG", "IMG_0001.xmp", "IMG_0001.JPG.dop"});
    in_process_decoder::answer({{"IMG_0001.JPG", 0, "K1"}});
    const QStringList hashesBefore = contentHashes(photos.path());
    disk_fixture::ImmutableFolder locked(photos.filePath("IMG_0001.xmp"));
    if (!locked.isSet()) QSKIP("cannot mark a file immutable here (needs root on ext4 or similar)");

    runToEnd(state, "{qr}");
    const auto& file = state.files.first();
    QCOMPARE(file->diskRename, DiskRename::Done);
    QCOMPARE(file->companionsMoved(), 1);
    QVERIFY2(file->companionProblems().startsWith("IMG_0001.xmp not renamed: "),
             qPrintable(file->companionProblems()));
    QCOMPARE(names(photos.path()), QStringList({"IMG_0001.xmp", "K1.JPG", "K1.JPG.dop"}));
    // Undo brings back what moved.
    QVERIFY(brindle::undoJournal(state.renamer().journals().first()).ok());
    QCOMPARE(names(photos.path()),
             QStringList({"IMG_0001.JPG", "IMG_0001.JPG.dop", "IMG_0001.xmp"}));
    QCOMPARE(contentHashes(photos.path()), hashesBefore);
}

QTEST_GUILESS_MAIN(TestCompanions)
#include "tst_companions.moc"
