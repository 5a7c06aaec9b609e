// A code typed into a QR cell sticks: runs, reads and Undo keep it, the disk gets it, and clearing
// the cell gives the file back what the reader found.
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"
#include "listed_files.h"

#include <QTemporaryDir>
#include <QTest>

using brindle::DiskRename;
using brindle::PageState;
using brindle::UIFile;

class TestHandCorrections : public QObject {
    Q_OBJECT
  private slots:
    void typedCodeSticks();
    void typedAfterUndoReachesTheDisk();
};

namespace {

void type(PageState& state, qsizetype row, const QString& text) {
    state.setState([&] { state.files[row]->setQrByHand(text); });
}

} // namespace

void TestHandCorrections::typedCodeSticks() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    // The card reads as "a/b", which the person corrects.
    listFiles(state, photos.path(), {"IMG_0014.JPG", "IMG_0015.JPG"}, {"a/b", ""}, table);
    in_process_decoder::answer(table);
    state._toggleDryrun();
    runToEnd(state);
    const UIFile& card = *state.files[0];
    QCOMPARE(card.qr(), "a/b");
    QCOMPARE(card.newPath(), photos.filePath("a-b IMG_0014.JPG"));

    type(state, 0, "A-B 4B");
    runToEnd(state);
    QCOMPARE(card.newPath(), photos.filePath("A-B 4B IMG_0014.JPG"));
    // Neither the text nor the cell went back to what the reader found.
    QCOMPARE(card.qr(), "A-B 4B");
    QCOMPARE(card.qrController.text(), "A-B 4B");
    QVERIFY(card.qrEdited());

    state._undo();
    QCOMPARE(card.qr(), "A-B 4B");
    QVERIFY(card.qrEdited());
    runToEnd(state);
    QCOMPARE(state.files[1]->newPath(), photos.filePath("A-B 4B IMG_0015.JPG"));

    // Cleared, the cell gives the file what the reader found.
    type(state, 0, "");
    QCOMPARE(card.qr(), "a/b");
    QVERIFY(!card.qrEdited());
    runToEnd(state);
    QCOMPARE(card.newPath(), photos.filePath("a-b IMG_0014.JPG"));
}

// A preview, its Undo, a code typed then, and the real run: the file on disk gets the typed code,
// and only a rename the file system confirmed counts as done.
void TestHandCorrections::typedAfterUndoReachesTheDisk() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), {"IMG_0014.JPG", "IMG_0015.JPG"}, {"a/b", ""}, table);
    in_process_decoder::answer(table);
    state._toggleDryrun();
    runToEnd(state);
    state._undo();

    type(state, 0, "A-B 4B");
    state._toggleDryrun();
    runToEnd(state);
    QCOMPARE(disk_fixture::names(photos.path()),
             QStringList({"A-B 4B IMG_0014.JPG", "A-B 4B IMG_0015.JPG"}));
    for (const auto& file : std::as_const(state.files))
        QCOMPARE(file->diskRename, DiskRename::Done);
}

QTEST_GUILESS_MAIN(TestHandCorrections)
#include "tst_hand_corrections.moc"
