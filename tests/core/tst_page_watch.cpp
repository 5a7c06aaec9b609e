// The page's watch session: the photographs that land in the watched folder become the list and
// are named subject by subject; Run waits, the summary counts the subjects, and once the session
// ends the page's Undo takes back every name it gave.
#include "core/page/page_state.h"
#include "core/page/page_summary.h"
#include "core/page/renamer.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using brindle::PagePhase;
using brindle::PageState;
using namespace disk_fixture;

class TestPageWatch : public QObject {
    Q_OBJECT
  private slots:
    void sessionNamesTheListAndUndoTakesItBack();
    void folderThatCannotBeWatched();
};

void TestPageWatch::sessionNamesTheListAndUndoTakesItBack() {
    QTemporaryDir shoot;
    in_process_decoder::answer({{"IMG_1.jpg", 0, "Anna"}, {"IMG_4.jpg", 0, "Ben"}});
    PageState state(in_process_decoder::read);
    state.templateController.setText("{qr} {file-name}");
    state.watchSettleMs = 100;
    QVERIFY(state._watchFolder(shoot.path()));
    QVERIFY(state.watching());
    for (const char* name : {"IMG_1.jpg", "IMG_3.jpg", "IMG_2.jpg", "IMG_4.jpg", "IMG_5.jpg"})
        writeFile(shoot.filePath(name), name);
    const QStringList original{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg", "IMG_5.jpg"};

    // Anna's group is closed by Ben's card; Ben's stays open.
    QTRY_COMPARE_WITH_TIMEOUT(names(shoot.path()),
                              (QStringList{"Anna IMG_1.jpg", "Anna IMG_2.jpg", "Anna IMG_3.jpg",
                                           "IMG_4.jpg", "IMG_5.jpg"}),
                              10000);
    QTRY_COMPARE(state.files.size(), 5);
    // Anna's group closes as soon as a frame follows it, which may be before Ben's card is read.
    QTRY_COMPARE(state.watchSession()->subjects(), 2);
    // A named group's files are no gone files once their renames are answered.
    QTRY_VERIFY(std::none_of(state.files.cbegin(), state.files.cend(), [](const auto& file) {
        return file->planKind == brindle::PlanKind::Refused;
    }));
    QCOMPARE(brindle::phaseOf(state, brindle::summarize(state.files)), PagePhase::Watching);
    // The session renames the list; a run of the page would rename it under the session's feet.
    state._toggleRunning();
    QVERIFY(!state.running);

    state._toggleWatching();
    QTRY_VERIFY_WITH_TIMEOUT(!state.watching(), 10000);
    QCOMPARE(names(shoot.path()), (QStringList{"Anna IMG_1.jpg", "Anna IMG_2.jpg", "Anna IMG_3.jpg",
                                               "Ben IMG_4.jpg", "Ben IMG_5.jpg"}));
    QCOMPARE(brindle::summarize(state.files).renamed, 5);
    QCOMPARE(state.renamer().journals().size(), 1);

    state._undo();
    QTRY_COMPARE_WITH_TIMEOUT(names(shoot.path()), original, 10000);
    QTRY_COMPARE(state.restoredNames, 5);
}

void TestPageWatch::folderThatCannotBeWatched() {
    PageState state(in_process_decoder::read);
    QVERIFY(!state._watchFolder("/nonexistent/brindle-watch"));
    QVERIFY(!state.watching());
    QVERIFY2(state.watchProblem.contains("cannot watch"), qPrintable(state.watchProblem));
}

QTEST_GUILESS_MAIN(TestPageWatch)
#include "tst_page_watch.moc"
