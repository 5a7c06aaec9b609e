// The bottom of the screen: the summary line with the run's progress bar, the rename log and
// dry-run toggles and Run/Stop.
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "ui/brindle_page_view.h"
#include "ui/flat_button.h"
#include "ui/plain_widgets.h"
#include "ui/shortcut_keys.h"
#include "ui/summary_text.h"
#include "ui/ui_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace brindle {

namespace {

constexpr int summaryPixelSize = 14;

// Builds the thin bar that bottomBar() shows during a run. The corner radius of 3 is half the
// fixed height of 6, so the ends come out fully round, and a change to one needs a change to the
// other.
QProgressBar* runProgressBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("runProgress"));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none;"
                                      " border-radius: 3px; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                           .arg(color(UIColors::gray3).name(), color(runProgressColor).name()));
    // The line keeps its place while hidden, so the bar below does not jump when a run starts.
    QSizePolicy policy = bar->sizePolicy();
    // sizePolicy() hands back a copy, so the changed policy has to be set on the bar again to take
    // effect.
    policy.setRetainSizeWhenHidden(true);
    bar->setSizePolicy(policy);
    return bar;
}

} // namespace

// Gathers what the summary line is worded from, as the state stands at the call. It changes
// nothing, and bottomBar() asks for it afresh on each refresh.
SummaryFacts BrindlePageView::summaryFacts() const {
    SummaryFacts facts;
    facts.summary = _summary;
    facts.phase = phaseOf(_state, _summary);
    const Renamer& run = _state.renamer();
    facts.renaming = run.renaming();
    // Done and total must come from the same pair of counters: renames while the run renames,
    // reads otherwise. Mixing them could show more done than there is to do.
    facts.done = facts.renaming ? run.renamesDone() : run.readsDone();
    facts.total = facts.renaming ? run.renames() : run.reads();
    // The estimate rests on the steps of the run, not on the done and total above, which change
    // their meaning when reading gives way to renaming. Without a running phase and a started
    // clock the field keeps its default.
    if (facts.phase == PagePhase::Running && _state.runClock.isValid())
        facts.secondsLeft = secondsLeft(_state.runClock.elapsed(), run.stepsDone(), run.steps());
    // A negative count is shown as zero: -1 becomes 0, while 5 stays 5.
    facts.restored = std::max<qint64>(_state.restoredNames, 0);
    facts.skipped = _state.skippedReport;
    facts.warnings = _state.warnings.size();
    // The subject count is taken over only while a watch session exists, as the pointer is null
    // otherwise.
    if (const WatchSession* session = _state.watchSession()) facts.subjects = session->subjects();
    return facts;
}

// The widgets are built and connected on the first call; later calls return the same bar with its
// texts, icons and colours brought up to date. Code that changes the state therefore needs this
// called again before the change shows, and a connection made outside the first branch would be
// added once per refresh.
QWidget* BrindlePageView::bottomBar() {
    if (_bottomBar == nullptr) {
        _bottomBar = filledWidget(UIColors::gray1, this);
        _bottomBar->setObjectName(QStringLiteral("bottomBar"));
        _runProgress = runProgressBar(_bottomBar);
        _summaryText = textLabel(QString(), summaryPixelSize, _bottomBar);
        _summaryText->setObjectName(QStringLiteral("summaryText"));
        _summaryText->setTextFormat(Qt::RichText);
        _summaryText->setWordWrap(true);
        // The width the text would like is ignored, so a long summary wraps instead of forcing the
        // window wider. The stretch of 1 in the row below gives the label what the buttons leave
        // over.
        _summaryText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        connect(_summaryText, &QLabel::linkActivated, this, &BrindlePageView::showNextRow);

        _dryRunToggle = new FlatButton(_bottomBar);
        _dryRunToggle->setObjectName(QStringLiteral("dryRunToggle"));
        _dryRunToggle->setText(tr(" Dry Run"));
        _dryRunToggle->setToolTip(
            withKeys(tr("Show the new names without renaming anything"), shortcutKeys::dryRun));
        // The toggle is merely coloured as disabled during a run and still receives clicks, so the
        // handler itself has to refuse them. The rename log toggle works the same way.
        connect(_dryRunToggle, &QAbstractButton::clicked, this, [this] {
            if (!_state.running) _state._toggleDryrun();
        });

        _renameLogToggle = new FlatButton(_bottomBar);
        _renameLogToggle->setObjectName(QStringLiteral("renameLogToggle"));
        _renameLogToggle->setText(tr(" Rename Log"));
        _renameLogToggle->setToolTip(
            tr("Each run adds its renames to brindle-renames.csv beside the photos"));
        connect(_renameLogToggle, &QAbstractButton::clicked, this, [this] {
            if (!_state.running) _state._toggleRenameLog();
        });

        _runButton = new FlatButton(_bottomBar);
        _runButton->setObjectName(QStringLiteral("runButton"));
        _runButton->setBackground(color(UIColors::gray3));
        _runButton->setCornerRadius(6);
        // One width for " Run" and " Stop", so the button keeps its size when a run starts.
        _runButton->setLabelsToFit({tr(" Run"), tr(" Stop")});
        // The click is passed on in either state, because this one button both starts and stops a
        // run.
        connect(_runButton, &QAbstractButton::clicked, this, [this] { _state._toggleRunning(); });

        auto* row = new QHBoxLayout;
        row->setContentsMargins(14, 0, 12, 0);
        row->setSpacing(0);
        row->addWidget(_summaryText, 1);
        row->addSpacing(12);
        row->addWidget(_renameLogToggle);
        row->addSpacing(10);
        row->addWidget(_dryRunToggle);
        row->addSpacing(10);
        row->addWidget(_runButton);
        auto* column = new QVBoxLayout(_bottomBar);
        column->setContentsMargins(0, 0, 0, 8);
        column->setSpacing(2);
        column->addWidget(_runProgress);
        column->addLayout(row);
    }
    // From here on the code runs on each call, the first included, so the widgets built above get
    // their changing contents in one place.
    const SummaryFacts facts = summaryFacts();
    const QString summary = SummaryText::text(facts);
    if (_summaryText->text() != summary) _summaryText->setText(summary);
    // Every warning in full, those of no row (the roster's rows without photographs) included.
    QStringList warnings;
    for (const SubjectWarning& warning : std::as_const(_state.warnings))
        warnings.append(QStringLiteral("⚠ ") + warning.text);
    _summaryText->setToolTip(warnings.join(u'\n'));
    _runProgress->setVisible(_state.running);
    _runProgress->setRange(0, 100);
    // The value is limited while it is still 64 bits wide and narrowed to int afterwards, so a
    // huge number cannot wrap round: 130 gives 100 and -5 gives 0.
    _runProgress->setValue(int(std::clamp<qint64>(_state.progress, 0, 100)));
    _dryRunToggle->setIconName(_state.dryRun ? QStringLiteral("check_box")
                                             : QStringLiteral("check_box_blank"));
    _dryRunToggle->setContentColor(color(_state.running ? UIColors::disabled : UIColors::text));
    _renameLogToggle->setIconName(_state.writeRenameLog ? QStringLiteral("check_box")
                                                        : QStringLiteral("check_box_blank"));
    _renameLogToggle->setContentColor(color(_state.running ? UIColors::disabled : UIColors::text));
    // Never a run over nothing, nor with a template the guard refuses: Run does not act then,
    // and looks it.
    const bool runActs = _state.running || (!_state.files.isEmpty() && _state.templateCheck().ok());
    // A run in progress counts as acting whatever the list or template says, so Stop keeps its
    // normal colour. When idle, both a listed file and an accepted template are needed: three
    // files with a refused template leave Run grey.
    _runButton->setContentColor(color(runActs ? UIColors::text : UIColors::disabled));
    _runButton->setIconName(_state.running ? QStringLiteral("stop") : QStringLiteral("play"));
    _runButton->setText(_state.running ? tr(" Stop") : tr(" Run"));
    _runButton->setToolTip(_state.running
                               ? withKeys(tr("Stop the run"), shortcutKeys::stop)
                               : withKeys(tr("Read the codes and rename"), shortcutKeys::run));
    return _bottomBar;
}

} // namespace brindle
