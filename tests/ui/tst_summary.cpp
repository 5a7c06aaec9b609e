// The summary line and the keyboard: the line's texts for each phase of the page, and a page
// driven by its shortcuts alone (list, run, undo, stop, close, Run over nothing), with the line
// and the progress bar after each step.
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"
#include "listed_files.h"
#include "ui/brindle_page_view.h"
#include "ui/file_table_model.h"
#include "ui/file_table_view.h"
#include "ui/flat_button.h"
#include "ui/summary_text.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

using brindle::BrindlePageView;
using brindle::PagePhase;
using brindle::PageState;
using brindle::PageSummary;
using brindle::SummaryFacts;
using brindle::SummaryText;

// Checks how the summary line is worded and how the page behaves around it. One table-driven test
// passes hand-built facts straight to SummaryText::text, with no page or disk. The others build a
// PageState first and a BrindlePageView over it, act through keys, links or menu actions, let the
// event loop run, and then read the widgets and the state. Where files are read, a table of
// prepared answers stands in for the decoder and must be set before the run starts. SummaryFacts
// is declared a metatype because it travels through a test data column.
Q_DECLARE_METATYPE(SummaryFacts)

class TestSummary : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test pairs this with texts() through the _data suffix, so the two names must change
    // together.
    void texts_data();
    void texts();
    void keyboardRunUndoClose();
    void stopSaysWhatIsLeft();
    void failedRowsOneClickAway();
    void warningLeadsToItsRow();
    void optionsMenuSetsThePage();
};

namespace {

// Fills SummaryFacts by position, so the order here must follow the struct's members. The photo
// count goes in twice, within the summary and as the total after `read`, so the two cannot
// disagree. A row that needs another member, such as skipped, sets it on the result.
SummaryFacts facts(PagePhase phase, const PageSummary& summary, qint64 read = 0,
                   std::optional<qint64> secondsLeft = {}, qint64 restored = 0) {
    return {phase, summary, false, read, summary.photos, secondsLeft, restored};
}

QString summaryLine(const BrindlePageView& view) {
    return view.findChild<QLabel*>("summaryText")->text();
}

bool progressShown(const BrindlePageView& view) {
    // isVisible() also needs the window itself to be shown, so this answers false for any view
    // before show().
    return view.findChild<QProgressBar*>("runProgress")->isVisible();
}

void press(BrindlePageView& view, int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    // The key goes to the widget that has the focus, as a real key press would, and to the page
    // itself when no child has it. Ctrl is the default modifier, so press(view, Qt::Key_Z) means
    // Ctrl+Z.
    QTest::keyClick(view.focusWidget() != nullptr ? view.focusWidget() : &view, Qt::Key(key),
                    modifiers);
}

// A shown, active page over four files in `folder`: the first and third hold codes.
void showListed(BrindlePageView& view, PageState& state, const QString& folder, int delayMs = 0) {
    QList<fake_decoder::Answer> table;
    // Fills `table` with one answer per file, which is why the delays can only be set after it.
    listFiles(state, folder, {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg"},
              {"K1", "", "K2", ""}, table);
    for (auto& answer : table)
        answer.delayMs = delayMs;
    in_process_decoder::answer(table);
    // One worker reads the files one after another, so a delay per answer adds up: 150 ms over
    // four files keeps a run going for about 600 ms.
    state.renamer().setWorkers(1);
    view.resize(900, 600);
    view.show();
    // Shortcuts reach only an active window, so being exposed is not enough here. A failure leaves
    // this helper alone; the calling test goes on.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    // The callers build the view over an empty list, so the page is told of the change here, and
    // the events are processed before the first check reads the line.
    state.outsideSetState();
    QCoreApplication::processEvents();
}

} // namespace

void TestSummary::texts_data() {
    QTest::addColumn<SummaryFacts>("facts");
    QTest::addColumn<QString>("text");

    PageSummary shoot;
    shoot.photos = 306;
    QTest::newRow("nothing listed") << facts(PagePhase::Empty, {}) << "";
    QTest::newRow("listed, codes unknown") << facts(PagePhase::Listed, shoot) << "306 photos";
    PageSummary read = shoot;
    read.cards = 20;
    read.firstCard = 2;
    read.beforeFirstCard = 2;
    QTest::newRow("listed, codes known")
        << facts(PagePhase::Listed, read) << "306 photos · 20 cards · 2 before the first card";
    // `read` keeps this zero from here on, so the rows copied from it below have no "before the
    // first card" part.
    read.beforeFirstCard = 0;
    QTest::newRow("card first") << facts(PagePhase::Listed, read) << "306 photos · 20 cards";
    PageSummary unreadable = read;
    // A held card counts as held along with the photos of its group: 1 card + 2 photos gives "3
    // held".
    unreadable.heldCards = 1;
    unreadable.held = 2;
    QTest::newRow("an unreadable card")
        << facts(PagePhase::Listed, unreadable)
        << "306 photos · 20 cards · <a href=\"#held\" style=\"color: #ef6f6c\">1 unreadable</a> · "
           "3 held";
    SummaryFacts skipped = facts(PagePhase::Listed, read);
    // The line is rich text because of its links, so the & of a file name has to come out as
    // &amp;.
    skipped.skipped = "2 files skipped: a&b.txt (not an image), link.jpg (symbolic link)";
    QTest::newRow("what the intake left out")
        << skipped
        << "306 photos · 20 cards · 2 files skipped: a&amp;b.txt (not an image), link.jpg "
           "(symbolic link)";

    QTest::newRow("run starting") << facts(PagePhase::Running, shoot, 0) << "Reading 0 / 306";
    QTest::newRow("run under way")
        << facts(PagePhase::Running, shoot, 123, 40) << "Reading 123 / 306 — about 40 s left";
    // Above a minute the estimate is rounded up to whole minutes: 601 s is just over 10 min and
    // reads "about 11 min".
    QTest::newRow("long run") << facts(PagePhase::Running, shoot, 12, 601)
                              << "Reading 12 / 306 — about 11 min left";

    PageSummary stopped = shoot;
    // A stopped run takes its count from the summary's own `read`, while the running rows above
    // take it from the facts; the facts' value stays 0 here.
    stopped.read = 190;
    QTest::newRow("stopped") << facts(PagePhase::Stopped, stopped)
                             << "190 of 306 read — Run to continue";

    PageSummary done = shoot;
    done.read = 306;
    done.renamed = 304;
    done.failed = 2;
    QTest::newRow("run with failures")
        << facts(PagePhase::Finished, done)
        << "Renamed 304 · <a href=\"#failed\" style=\"color: #ef6f6c\">2 failed</a> · 0 held";
    // With no failures the count stays in the line, but as plain text without a link.
    done.failed = 0;
    done.renamed = 300;
    done.pending = 6;
    QTest::newRow("renames not yet confirmed")
        << facts(PagePhase::Finished, done)
        << "Renamed 300 · 0 failed · 6 waiting for the disk · 0 held";
    PageSummary sidecars = shoot;
    sidecars.read = 306;
    sidecars.renamed = 306;
    // Companion files are counted apart from the photos: "0 failed" stays, and the extra part
    // shares the #failed link.
    sidecars.companionsFailed = 2;
    QTest::newRow("a sidecar left behind") << facts(PagePhase::Finished, sidecars)
                                           << "Renamed 306 · 0 failed · <a href=\"#failed\" "
                                              "style=\"color: #ef6f6c\">2 companion files "
                                              "not renamed</a> · 0 held";
    PageSummary preview = shoot;
    preview.read = 306;
    // A count in `previewed` instead of `renamed` gives the "Preview" wording. Unlike the line
    // after a real run, this one leaves out a held count of zero.
    preview.previewed = 304;
    QTest::newRow("dry run") << facts(PagePhase::Finished, preview) << "Preview: 304 new names";
    // A held group shows in the summary too, whether the run was real or a preview.
    preview.previewed = 300;
    preview.heldCards = 1;
    preview.held = 5;
    QTest::newRow("held group")
        << facts(PagePhase::Finished, preview)
        << "Preview: 300 new names · <a href=\"#held\" style=\"color: #ef6f6c\">1 unreadable</a> "
           "· 6 held";
    PageSummary pick = preview;
    // The cards with several codes are among the held cards, not added to them: 2 held cards less
    // 1 with several codes leaves 1 unreadable, and 2 cards + 5 photos make 7 held.
    pick.heldCards = 2;
    pick.severalCodesCards = 1;
    QTest::newRow("held for a pick")
        << facts(PagePhase::Finished, pick)
        << "Preview: 300 new names · <a href=\"#held\" style=\"color: #ef6f6c\">1 unreadable</a> "
           "· <a href=\"#held\" style=\"color: #ef6f6c\">1 with several codes</a> · 7 held";
    PageSummary notInRoster = preview;
    // Photos can be held without any held card; then there is nothing to link to, and the 5 stands
    // alone.
    notInRoster.heldCards = 0;
    QTest::newRow("held by the roster")
        << facts(PagePhase::Finished, notInRoster) << "Preview: 300 new names · 5 held";

    QTest::newRow("undone") << facts(PagePhase::Restored, shoot, 0, {}, 304)
                            << "Restored 304 names";
    PageSummary refused = shoot;
    // The names restored come from the facts and the refusals from the summary, so 302 and 2 are
    // set in different places.
    refused.undoFailed = 2;
    QTest::newRow("undo refused twice") << facts(PagePhase::Restored, refused, 0, {}, 302)
                                        << "Restored 302 names · <a href=\"#failed\" "
                                           "style=\"color: #ef6f6c\">2 could not be restored</a>";
}

void TestSummary::texts() {
    // QFETCH declares a local variable with the column's name, which hides the facts() helper
    // within this test.
    QFETCH(SummaryFacts, facts);
    QFETCH(QString, text);
    QCOMPARE(SummaryText::text(facts), text);
}

// Run, undo and the dry run go through keys; closing the list and dropping the folder again call
// the state directly. Each step starts from what the one before left on disk and in the list, so
// their order matters.
void TestSummary::keyboardRunUndoClose() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    showListed(view, state, photos.path());
    QCOMPARE(summaryLine(view), QString("4 photos"));
    QVERIFY(!progressShown(view));

    press(view, Qt::Key_Return);
    QVERIFY(state.running);
    QCoreApplication::processEvents();
    QVERIFY(progressShown(view));
    QVERIFY(summaryLine(view).startsWith("Reading "));
    QVERIFY(runEnded(state, 10000));
    QCoreApplication::processEvents();
    // A photo without a code takes the code of the last card before it: K1 covers the first two,
    // K2 the other two.
    QCOMPARE(disk_fixture::names(photos.path()),
             QStringList({"K1 IMG_1.jpg", "K1 IMG_2.jpg", "K2 IMG_3.jpg", "K2 IMG_4.jpg"}));
    QCOMPARE(summaryLine(view), QString("Renamed 4 · 0 failed · 0 held"));
    QVERIFY(!progressShown(view));

    press(view, Qt::Key_Z);
    // The names go back after the key press has returned, so the test waits until none is pending
    // before it looks at the folder.
    QTRY_COMPARE_WITH_TIMEOUT(state.pendingRenamesBack(), 0, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(disk_fixture::names(photos.path()),
             QStringList({"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg"}));
    QCOMPARE(summaryLine(view), QString("Restored 4 names"));

    // Ctrl+D toggles the dry run. The names given back are on show again as the plan, and a dry
    // run reads nothing more: the reads are kept. It leaves nothing for Undo to take back.
    press(view, Qt::Key_D);
    QVERIFY(state.dryRun);
    press(view, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!state.running, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(summaryLine(view), QString("Preview: 4 new names"));
    auto* undo = view.findChild<brindle::FlatButton*>("undoButton");
    QCOMPARE(undo->text(), QString("  Undo"));
    // Pressed all the same: the unchanged line shows that the key did not reach back to the real
    // run, which is already undone.
    press(view, Qt::Key_Z);
    QCoreApplication::processEvents();
    QCOMPARE(summaryLine(view), QString("Preview: 4 new names"));

    // Closing the list clears the line; Run over nothing does nothing and the page stays usable.
    state._closeFiles();
    QCoreApplication::processEvents();
    QCOMPARE(summaryLine(view), QString());
    press(view, Qt::Key_Return);
    QVERIFY(!state.running);
    QCoreApplication::processEvents();
    QCOMPARE(view.findChild<brindle::FlatButton*>("runButton")->text(), QString(" Run"));
    QCOMPARE(state.progress, -1);
    QVERIFY(state._handleFileDrop({photos.path()}));
    QCoreApplication::processEvents();
    // The bare count, with no cards: the codes read before the list was closed do not carry over
    // to the files listed anew.
    QCOMPARE(summaryLine(view), QString("4 photos"));
}

void TestSummary::stopSaysWhatIsLeft() {
    QTemporaryDir photos;
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    showListed(view, state, photos.path(), 150);
    state.dryRun = true;
    press(view, Qt::Key_Return);
    // Waits for one finished read so that Escape lands in the middle of the run, with the slow
    // answers leaving others undone.
    QTRY_VERIFY_WITH_TIMEOUT(state.renamer().readsDone() >= 1, 10000);
    QTest::keyClick(view.focusWidget(), Qt::Key_Escape);
    QVERIFY(!state.running);
    QCoreApplication::processEvents();
    // How many reads finish depends on timing, so the expected number is counted from the records
    // instead of being fixed.
    const qint64 done = std::count_if(state.files.cbegin(), state.files.cend(),
                                      [](const auto& file) { return file->isRead(); });
    QVERIFY(done >= 1 && done < 4);
    QCOMPARE(summaryLine(view), QString("%1 of 4 read — Run to continue").arg(done));
    QVERIFY(!progressShown(view));
}

void TestSummary::failedRowsOneClickAway() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    view.resize(900, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTemporaryDir photos;
    QList<std::shared_ptr<brindle::UIFile>> files;
    for (int i = 0; i < 300; ++i) {
        const QString path = photos.filePath(QStringLiteral("IMG_%1.jpg").arg(i));
        disk_fixture::writeFile(path, path.toUtf8());
        auto file = std::make_shared<brindle::UIFile>(path);
        file->readStatus = brindle::ReadStatus::NoCode;
        // Two failures far apart in a window 400 pixels high, so that they cannot both be in view
        // and the table has to scroll.
        if (i == 40 || i == 250) {
            file->diskRename = brindle::DiskRename::Failed;
            file->renameError = "Read-only file system";
        }
        files.append(file);
    }
    // The list is replaced inside setState so that the page, already shown, takes up the new rows.
    state.setState([&] { state.files = files; });
    QCoreApplication::processEvents();
    QVERIFY(summaryLine(view).contains("2 failed</a>"));

    auto* table = view.findChild<brindle::FileTableView*>("fileTable");
    // The third step wraps around: after the last failed row the link leads to the first again.
    for (int expected : {40, 250, 40}) {
        view.showNextRow(QString(brindle::failedRowsLink));
        QCOMPARE(table->currentIndex().row(), expected);
        const auto [first, last] = table->visibleRows();
        QVERIFY(first <= expected && expected <= last);
    }
}

void TestSummary::warningLeadsToItsRow() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    QTemporaryDir photos;
    QList<fake_decoder::Answer> table;
    // "A" again after "B": a card seen in another subject's photograph starts a group.
    listFiles(state, photos.path(),
              {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg", "IMG_5.jpg", "IMG_6.jpg"},
              {"A", "", "B", "", "A", ""}, table);
    in_process_decoder::answer(table);
    view.resize(900, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    state.dryRun = true;
    runToEnd(state, "{qr} {file-name}");
    QCoreApplication::processEvents();
    QVERIFY2(summaryLine(view).contains("href=\"#warnings\""), qPrintable(summaryLine(view)));
    // Warned, and named all the same: a warning never holds a group.
    QVERIFY(state.files.at(4)->named() && state.files.at(5)->named());

    view.showNextRow(QString(brindle::warningsLink));
    auto* tableView = view.findChild<brindle::FileTableView*>("fileTable");
    // Row 4 is the second "A". The groups start at rows 0, 2 and 4, so the code opens group 1 and
    // again group 3, as the tooltip says.
    QCOMPARE(tableView->currentIndex().row(), 4);
    const QString status = view.fileTableModel()
                               ->index(4, brindle::FileTableModel::StatusColumn)
                               .data(Qt::ToolTipRole)
                               .toString();
    QVERIFY2(status.contains("code “A” starts group 1 and again group 3"), qPrintable(status));
}

void TestSummary::optionsMenuSetsThePage() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    const auto trigger = [&view](const QString& text) {
        // Each call to optionsMenu() builds a menu that the caller owns, so a fresh one is made
        // for every choice and reflects the state of that moment. Only the menu's own actions are
        // searched, not those of its sub-menus.
        std::unique_ptr<QMenu> menu(view.optionsMenu());
        for (QAction* action : menu->actions())
            if (action->text() == text) return action->trigger();
        QFAIL(qPrintable("no action " + text));
    };
    trigger("By capture time");
    QCOMPARE(state.listOrder, brindle::ListOrder::Time);
    trigger("Keep their names");
    QCOMPARE(state.cardFrames.mode, brindle::CardFrames::Mode::Skip);
    trigger("Include sub-folders");
    QVERIFY(state.takeSubFolders);
    // Back from Time to Number, which shows that the order can be changed both ways.
    trigger("By file number");
    QCOMPARE(state.listOrder, brindle::ListOrder::Number);
    trigger("In an XMP sidecar");
    QCOMPARE(state.metadataMode, brindle::MetadataMode::Sidecar);
    trigger("All codes name one group");
    QCOMPARE(state.severalCodes, brindle::SeveralCodes::All);
    // The symbologies: QR Code alone at first, and never none.
    const auto codeAction = [&view](const QString& text) {
        // Returns whether the action is checked and whether it is enabled. A missing action gives
        // (false, false), which no comparison below expects, so a renamed entry fails the test.
        std::unique_ptr<QMenu> menu(view.optionsMenu());
        auto* codes = menu->findChild<QMenu*>("codesMenu");
        for (QAction* action : codes->actions())
            if (action->text() == text) return std::pair(action->isChecked(), action->isEnabled());
        return std::pair(false, false);
    };
    // The only symbology chosen is checked but disabled, so it cannot be switched off; once Code
    // 128 joins it, the same entry is enabled.
    QCOMPARE(codeAction("QR Code"), std::pair(true, false));
    {
        std::unique_ptr<QMenu> menu(view.optionsMenu());
        for (QAction* action : menu->findChild<QMenu*>("codesMenu")->actions())
            if (action->text() == "Code 128") action->trigger();
    }
    QCOMPARE(brindle::codeSetName(state.codes), "qr,code128");
    QCOMPARE(codeAction("QR Code"), std::pair(true, true));
    // While a run is under way the run's groups stand: nothing in the menu acts.
    state.running = true;
    // Built after the flag is set, since the menu reflects the state at the time it is made. No
    // run was started; the flag alone is raised, and it is lowered again before the page and state
    // are destroyed.
    std::unique_ptr<QMenu> menu(view.optionsMenu());
    for (QAction* action : menu->actions())
        QVERIFY2(action->isSeparator() || !action->isEnabled(), qPrintable(action->text()));
    state.running = false;
}

// Supplies main() with an application object. The .moc file has to be included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSummary)
#include "tst_summary.moc"
