// The run history on the screen: the last run of an earlier session offered for undo (also one
// cut short), the undo it gives, and a run stopped because its journal cannot be written.
#include "core/journal/run_history.h"
#include "core/page/page_state.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"
#include "listed_files.h"
#include "ui/brindle_page_view.h"
#include "ui/flat_button.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using brindle::BrindlePageView;
using brindle::DiskRename;
using brindle::PageState;
using disk_fixture::names;

class TestRunHistory : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void offersLastRun_data();
    void offersLastRun();
    void journalFailureStopsTheRun();

  private:
    std::unique_ptr<QTemporaryDir> _state;
};

namespace {

const QStringList photoNames{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"};

// A run over the three photos, the first a card, as a session before this one made it.
void runInEarlierSession(const QString& folder) {
    PageState state(in_process_decoder::read);
    QList<fake_decoder::Answer> table;
    listFiles(state, folder, photoNames, {"K1"}, table);
    in_process_decoder::answer(table);
    state._toggleRunning();
    QVERIFY(runEnded(state, 10000));
}

// What a kill after the last rename leaves: the journal without its end.
void cutShort(const QString& journal) {
    QFile file(journal);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    QVERIFY(lines.last().startsWith("{\"end\""));
    lines.removeLast();
    QVERIFY(file.resize(0));
    file.write(lines.join('\n') + '\n');
}

QString message(const BrindlePageView& view) {
    return view.findChild<QLabel*>("runHistoryMessage")->text();
}

} // namespace

void TestRunHistory::init() {
    _state = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", QFile::encodeName(_state->path()));
}

void TestRunHistory::offersLastRun_data() {
    QTest::addColumn<bool>("wasCutShort");
    QTest::newRow("run that ended") << false;
    QTest::newRow("run cut short") << true;
}

void TestRunHistory::offersLastRun() {
    QFETCH(bool, wasCutShort);
    QTemporaryDir photos;
    runInEarlierSession(photos.path());
    QCOMPARE(names(photos.path()), (QStringList{"K1 IMG_1.jpg", "K1 IMG_2.jpg", "K1 IMG_3.jpg"}));
    if (wasCutShort) cutShort(brindle::lastRun()->journal);

    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    auto* offer = view.findChild<brindle::FlatButton*>("undoLastRunButton");
    QVERIFY(!offer->isHidden());
    QCOMPARE(offer->text().trimmed(), QString("Undo last run (3 files in %1)").arg(photos.path()));
    QCOMPARE(message(view).contains("cut short"), wasCutShort);

    offer->click();
    QTRY_COMPARE_WITH_TIMEOUT(message(view), QString("Restored 3 names."), 10000);
    QVERIFY(offer->isHidden());
    QCOMPARE(names(photos.path()), photoNames);

    // Undone, the run is offered no more.
    PageState later(in_process_decoder::read);
    BrindlePageView laterView(later);
    QVERIFY(laterView.findChild<QWidget*>("runHistoryBar")->isHidden());
}

void TestRunHistory::journalFailureStopsTheRun() {
    QTemporaryDir photos;
    disk_fixture::writeFile(_state->filePath("brindle"), "a file where the history should be");
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    QList<fake_decoder::Answer> table;
    listFiles(state, photos.path(), photoNames, {"K1"}, table);
    in_process_decoder::answer(table);

    state._toggleRunning();
    QVERIFY(runEnded(state, 10000));
    QCOMPARE(names(photos.path()), photoNames);
    QVERIFY2(state.runError.startsWith("cannot write the journal"), qPrintable(state.runError));
    QTRY_VERIFY(message(view).startsWith("The run stopped, and nothing more was renamed: "
                                         "cannot write the journal"));
    for (const auto& file : std::as_const(state.files))
        QVERIFY(file->diskRename != DiskRename::Done);
}

QTEST_MAIN(TestRunHistory)
#include "tst_run_history.moc"
