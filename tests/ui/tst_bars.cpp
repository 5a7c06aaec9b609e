// The bars: which controls act and in which colour they are drawn, the press rule of the bar
// button, the template chips and field, and one rebuild per turn.
#include "core/page/page_state.h"
#include "in_process_decoder.h"
#include "screen_helpers.h"
#include "ui/brindle_page_view.h"
#include "ui/ui_colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using brindle::BrindlePageView;
using brindle::FlatButton;
using brindle::PageState;
using brindle::UIColors;
using screen_test::RecordState;

using Records = QList<RecordState>;

// Each test makes its own PageState, with the in-process decoder for its reads, and a view over
// it, and finds the controls by object name. A field of the state that a test writes directly
// shows after view.build(); a press or setState only asks for a rebuild, which comes when the
// event loop turns, hence the processEvents() calls before the page is checked.
class TestBars : public QObject {
    Q_OBJECT
  private slots:
    void colours_data();
    void colours();
    void barButtonPress_data();
    void barButtonPress();
    void pressesThroughThePage();
    void runStopKeepsItsWidth();
    void chipsAppendTokens();
    void templateFieldFollowsItsHolder();
    void rebuildsCoalesce();
};

namespace {

// A control that acts is drawn in `text`, one that does not in `disabled`.
const QColor text = QColor::fromRgba(UIColors::text);
const QColor disabled = QColor::fromRgba(UIColors::disabled);

// Writes the list directly, without setState, so the caller has to call build() before it checks
// the page. The index keeps the paths apart: IMG_0.jpg, IMG_1.jpg and so on.
void fill(PageState& state, const Records& records) {
    state.files.clear();
    for (int i = 0; i < records.size(); ++i)
        state.files.append(
            screen_test::record(QStringLiteral("/photos/IMG_%1.jpg").arg(i), records.at(i)));
}

} // namespace

void TestBars::colours_data() {
    QTest::addColumn<Records>("records");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QColor>("closeFiles");
    QTest::addColumn<QColor>("undo");
    QTest::addColumn<QColor>("openButtons"); // Open Files and Open Folder, shown with no files
    QTest::addColumn<QColor>("dryRun");
    QTest::addColumn<QColor>("run");
    QTest::addColumn<QString>("runLabel");

    const RecordState fresh;
    RecordState complete;
    complete.complete = true;
    RecordState renamed;
    renamed.renamed = true;
    // Done on disk while `complete` stays false: the row with this record shows that Undo does not
    // wait for a completed read.
    renamed.diskRename = brindle::DiskRename::Done;
    RecordState dryRunDone = complete;
    // record() looks at `dryRun` only together with `renamed`, so this gives a file that was read,
    // has no code and has DiskRename::None.
    dryRunDone.dryRun = true;

    // Never a run over nothing: Run does not act on an empty list.
    QTest::newRow("empty list") << Records{} << false << disabled << disabled << text << text
                                << disabled << " Run";
    QTest::newRow("listed, not run")
        << Records{fresh, fresh} << false << text << disabled << QColor() << text << text << " Run";
    // A dry run leaves nothing on disk for Undo to take back.
    QTest::newRow("a dry run completed a file") << Records{fresh, dryRunDone} << false << text
                                                << disabled << QColor() << text << text << " Run";
    QTest::newRow("a file renamed, none complete")
        << Records{renamed, fresh} << false << text << text << QColor() << text << text << " Run";
    // With a file listed, Close Files and Dry Run would act if there were no run, so here it is
    // the run that turns them off.
    QTest::newRow("running") << Records{complete, fresh} << true << disabled << disabled << QColor()
                             << disabled << text << " Stop";
    // The list closed under a run (as a command line may): Stop still acts.
    QTest::newRow("running over an empty list")
        << Records{} << true << disabled << disabled << disabled << disabled << text << " Stop";
}

void TestBars::colours() {
    QFETCH(Records, records);
    QFETCH(bool, running);
    QFETCH(QColor, closeFiles);
    QFETCH(QColor, undo);
    QFETCH(QColor, openButtons);
    QFETCH(QColor, dryRun);
    QFETCH(QColor, run);
    QFETCH(QString, runLabel);

    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    fill(state, records);
    state.running = running;
    view.build();

    QCOMPARE(screen_test::contentColor(view, "closeFilesButton"), closeFiles);
    QCOMPARE(screen_test::contentColor(view, "undoButton"), undo);
    // QColor() is invalid and marks the rows with files listed, for which the two open buttons are
    // not checked.
    if (openButtons.isValid()) {
        QCOMPARE(screen_test::contentColor(view, "openFilesButton"), openButtons);
        QCOMPARE(screen_test::contentColor(view, "openFolderButton"), openButtons);
    }
    QCOMPARE(screen_test::contentColor(view, "dryRunToggle"), dryRun);
    QCOMPARE(screen_test::contentColor(view, "runButton"), run);
    // The chips act at any time.
    QCOMPARE(screen_test::contentColor(view, "qrDataChip"), text);
    // The pointer is not null here: for a missing button contentColor() gives an invalid colour,
    // and the check of the Run colour above would have failed and returned.
    QCOMPARE(view.findChild<FlatButton*>("runButton")->text(), runLabel);
}

void TestBars::barButtonPress_data() {
    QTest::addColumn<bool>("testAtBuild");
    QTest::addColumn<bool>("testAtPress");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QColor>("drawn");
    // Calls of the button's test while barButton() makes the button; those at the press are
    // counted apart.
    QTest::addColumn<int>("testCallsAtBuild");
    QTest::addColumn<int>("actions");

    QTest::newRow("test true") << true << true << false << text << 1 << 1;
    QTest::newRow("test false") << false << false << false << disabled << 1 << 0;
    // The colour is settled at the build, but the press asks the test again and goes by the new
    // answer: drawn in `text`, yet 0 actions. The next row is the reverse, drawn in `disabled` and
    // yet 1 action.
    QTest::newRow("test turned false since the rebuild")
        << true << false << false << text << 1 << 0;
    QTest::newRow("test turned true since the rebuild")
        << false << true << false << disabled << 1 << 1;
    // During a run the test is not asked while building, and a press does nothing.
    QTest::newRow("running") << true << true << true << disabled << 0 << 0;
}

void TestBars::barButtonPress() {
    QFETCH(bool, testAtBuild);
    QFETCH(bool, testAtPress);
    QFETCH(bool, running);
    QFETCH(QColor, drawn);
    QFETCH(int, testCallsAtBuild);
    QFETCH(int, actions);

    PageState state(in_process_decoder::read);
    // Set before barButton() is called, because the colour and whether the test is asked at all
    // are settled there.
    state.running = running;
    BrindlePageView view(state);
    bool answer = testAtBuild;
    int testCalls = 0;
    int actionCalls = 0;
    FlatButton* button = view.barButton(
        [&] {
            ++testCalls;
            return answer;
        },
        "close", [&] { ++actionCalls; }, "Label");
    QCOMPARE(button->text(), QString("  Label"));
    QCOMPARE(button->contentColor(), drawn);
    QCOMPARE(testCalls, testCallsAtBuild);

    // The button's test captures `answer` by reference, so this changes what it says at the press
    // without a rebuild.
    answer = testAtPress;
    // Back to zero, so that the call made while building, 1 or 0 by the row, is not counted with
    // the press.
    testCalls = 0;
    button->click();
    // The press still arrives during a run, so `disabled` is only a colour here; the action is
    // held back by the rule applied at the press.
    QCOMPARE(testCalls, 1); // asked at the press, also during a run
    QCOMPARE(actionCalls, actions);
}

void TestBars::pressesThroughThePage() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    view.resize(800, 500);
    // These pointers are taken before the first explicit build() and used after several rebuilds,
    // so build() has to update the buttons in place; replacing them would leave the pointers
    // dangling.
    auto* closeFiles = view.findChild<FlatButton*>("closeFilesButton");
    auto* dryRun = view.findChild<FlatButton*>("dryRunToggle");
    auto* run = view.findChild<FlatButton*>("runButton");
    fill(state, {RecordState{}, RecordState{}});
    view.build();

    // Inert during a run, whatever their tests say.
    state.running = true;
    view.build();
    QTest::mouseClick(closeFiles, Qt::LeftButton);
    QTest::mouseClick(dryRun, Qt::LeftButton);
    QCOMPARE(state.files.size(), 2);
    QVERIFY(!state.dryRun);

    // Run/Stop acts in either state.
    QTest::mouseClick(run, Qt::LeftButton);
    QVERIFY(!state.running);
    // The press has changed the state at once, but the label and the icon follow only with the
    // rebuild that runs here.
    QCoreApplication::processEvents();
    QCOMPARE(run->text(), QString(" Run"));
    QCOMPARE(run->iconName(), QString("play"));

    QCOMPARE(dryRun->iconName(), QString("check_box_blank"));
    // The same press that did nothing during the run acts now that `running` is false.
    QTest::mouseClick(dryRun, Qt::LeftButton);
    QVERIFY(state.dryRun);
    QCoreApplication::processEvents();
    QCOMPARE(dryRun->iconName(), QString("check_box"));
    QCOMPARE(dryRun->text(), QString(" Dry Run"));

    QTest::mouseClick(closeFiles, Qt::LeftButton);
    QVERIFY(state.files.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(closeFiles->contentColor(), disabled);
}

void TestBars::runStopKeepsItsWidth() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    auto* run = view.findChild<FlatButton*>("runButton");
    // Taken while the label is " Run" and compared once it is " Stop": equal hints keep the layout
    // from shifting when a run starts or ends.
    const QSize idle = run->sizeHint();
    state.running = true;
    view.build();
    QCOMPARE(run->text(), QString(" Stop"));
    QCOMPARE(run->iconName(), QString("stop"));
    QCOMPARE(run->sizeHint(), idle);
}

void TestBars::chipsAppendTokens() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    view.show();
    // A widget has the keyboard focus only in an active window; without this wait the hasFocus()
    // check below could fail.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    auto* field = view.findChild<QLineEdit*>("templateField");
    field->setFocus();
    state.templateController.setText("{qr}");
    QTest::mouseClick(view.findChild<FlatButton*>("fileNumberChip"), Qt::LeftButton);
    QVERIFY(field->hasFocus()); // the user can go on typing
    // Appended at the end with a blank before it, whatever the caret, and never deduplicated;
    // also during a run.
    field->setCursorPosition(0);
    state.running = true;
    view.build();
    QTest::mouseClick(view.findChild<FlatButton*>("fileNumberChip"), Qt::LeftButton);
    QTest::mouseClick(view.findChild<FlatButton*>("fileNameChip"), Qt::LeftButton);
    QTest::mouseClick(view.findChild<FlatButton*>("qrDataChip"), Qt::LeftButton);
    // Starting from "{qr}", the press before the run adds the first {file-number}; the three
    // during it add the second, then {file-name} and another {qr}.
    const QString expected("{qr} {file-number} {file-number} {file-name} {qr}");
    QCOMPARE(state.templateController.text(), expected);
    QCOMPARE(field->text(), expected); // without waiting for a rebuild
}

void TestBars::templateFieldFollowsItsHolder() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    auto* field = view.findChild<QLineEdit*>("templateField");
    QCOMPARE(field->text(), QString("{qr} {file-name}"));
    // Without a name findChild returns the first label it meets, so this check needs the field's
    // label to be found before the others, such as the summary.
    QCOMPARE(view.findChild<QLabel*>()->text(), QString("Rename to:  "));

    // With everything selected, the first key replaces the default template instead of adding to
    // it.
    field->selectAll();
    QTest::keyClicks(field, "{file-number} x");
    QCOMPARE(state.templateController.text(), QString("{file-number} x"));
    // Typing during a run still changes only the template.
    state.running = true;
    QTest::keyClick(field, Qt::Key_Backspace);
    // Backspace took the "x"; the blank before it stays, as the template is not trimmed.
    QCOMPARE(state.templateController.text(), QString("{file-number} "));

    // The caret stays where the user left it when a rebuild finds the text unchanged.
    field->setCursorPosition(3);
    view.build();
    // QLineEdit::setText moves the caret to the end, which would be 14 here, so 3 shows that the
    // rebuild left the field's text alone.
    QCOMPARE(field->cursorPosition(), 3);
}

void TestBars::rebuildsCoalesce() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    // Only the difference is checked, since making the view may already have built it.
    const qint64 before = view.buildCount();
    for (int i = 0; i < 50; ++i)
        state.setState([&] { state.files.append(std::make_shared<brindle::UIFile>("/p/a.jpg")); });
    state.outsideSetState();
    // Nothing is built inside setState itself; the 51 requests, 50 from the loop and one from
    // outsideSetState, wait for the event loop and then share one build. The path is the same each
    // time, and the summary still counts 50, so equal paths are not merged.
    QCOMPARE(view.buildCount(), before);
    QCoreApplication::processEvents();
    QCOMPARE(view.buildCount(), before + 1);
    QCOMPARE(view.findChild<QLabel*>("summaryText")->text(), QString("50 photos"));
}

// Makes the QApplication that widgets need and runs the private slots, those with a _data function
// once for each row. As the Q_OBJECT class is declared in this .cpp, its moc output has to be
// included after it.
QTEST_MAIN(TestBars)
#include "tst_bars.moc"
