/*
 * Offers to undo the last run found when the bar is made, and tells how that undo went or why a
 * run stopped. The constructor reads the run history once into an offered journal and an outcome
 * text; from then on _build derives the button, the message, its colour and whether the bar shows
 * from these fields and the page state. A click passes the journal to the page state, whose
 * undoFinished signal brings the report back through _showUndo.
 */
#include "ui/run_history_bar.h"

#include "core/journal/run_history.h"
#include "core/page/page_state.h"
#include "ui/flat_button.h"
#include "ui/plain_widgets.h"
#include "ui/ui_colors.h"

#include <QHBoxLayout>
#include <QLabel>

namespace brindle {

namespace {

constexpr int textPixelSize = 13;

} // namespace

RunHistoryBar::RunHistoryBar(PageState& state, QWidget* parent)
    : QWidget(parent), _state(state), _message(textLabel(QString(), textPixelSize, this)),
      _undoButton(new FlatButton(this)) {
    setObjectName(QStringLiteral("runHistoryBar"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color(UIColors::gray1));
    setPalette(palette);
    _message->setObjectName(QStringLiteral("runHistoryMessage"));
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _undoButton->setObjectName(QStringLiteral("undoLastRunButton"));
    _undoButton->setIconName(QStringLiteral("undo"));
    _undoButton->setBackground(color(UIColors::gray3));
    _undoButton->setCornerRadius(6);
    _undoButton->setContentColor(color(UIColors::text));
    connect(_undoButton, &QAbstractButton::clicked, this, &RunHistoryBar::_undoLastRun);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    row->addWidget(_undoButton);
    row->addWidget(_message, 1);

    // No offer is made when nothing is left to undo or the run is flagged live; _offeredJournal
    // then stays empty, which is what _build and _undoLastRun test.
    if (const std::optional<RunSummary> last = lastRun(); last && last->toUndo > 0 && !last->live) {
        _offeredJournal = last->journal;
        _undoButton->setText(QStringLiteral("  ") +
                             offerText(last->toUndo, folderText(last->folders)));
        if (last->cutShort)
            _undoOutcome = tr("The last run was cut short before it ended; undo "
                              "brings back every name it changed.");
    }
    connect(&_state, &PageState::changed, this, &RunHistoryBar::_build);
    connect(&_state, &PageState::undoFinished, this, &RunHistoryBar::_showUndo);
    _build();
}

QString RunHistoryBar::offerText(qint64 files, const QString& folder) {
    return tr("Undo last run (%1 files in %2)").arg(files).arg(folder);
}

QString RunHistoryBar::undoText(const UndoReport& report) {
    const qint64 back = report.count(RestoreResult::Kind::Restored);
    const qint64 refused = report.count(RestoreResult::Kind::Refused);
    QString text = tr("Restored %1 names.").arg(back);
    if (refused > 0) {
        const auto first =
            std::find_if(report.results.cbegin(), report.results.cend(),
                         [](auto& r) { return r.kind == RestoreResult::Kind::Refused; });
        // The count goes in first, then path and reason in one arg call, so a %3 inside a path is
        // not taken for a placeholder.
        text += tr(" %1 left where they are; %2: %3.").arg(refused).arg(first->to, first->reason);
    }
    for (const QString& problem : report.problems)
        text += QStringLiteral(" ") + problem + u'.';
    return text;
}

void RunHistoryBar::_build() {
    // A new run makes another run the last one; the page's own Undo speaks for it.
    if (_state.running && !_undoing) _offeredJournal.clear();
    const bool offer = !_offeredJournal.isEmpty() && !_state.running;
    _undoButton->setVisible(offer);
    QString text = _undoOutcome;
    bool failure = _outcomeIsFailure;
    // A run's error outranks the undo's outcome, which stays in its field and shows again once
    // runError is empty.
    if (!_state.runError.isEmpty()) {
        text = tr("The run stopped, and nothing more was renamed: %1.").arg(_state.runError);
        failure = true;
    }
    _message->setText(text);
    _message->setStyleSheet(QStringLiteral("color: %1;")
                                .arg(color(failure ? failedRenameColor : UIColors::text).name()));
    setVisible(offer || !text.isEmpty());
}

void RunHistoryBar::_undoLastRun() {
    if (_offeredJournal.isEmpty() || _state.running || _undoing) return;
    // Flag and text are set before undoRun: without the flag _showUndo would drop a report that
    // arrives during the call, and the progress text must not overwrite that report's text.
    _undoing = true;
    _undoOutcome = tr("Undoing the last run…");
    _outcomeIsFailure = false;
    _state.undoRun(std::exchange(_offeredJournal, QString()));
    _build();
}

void RunHistoryBar::_showUndo(const UndoReport& report) {
    // A report for an undo this bar did not start is ignored; the exchange also ends the waiting,
    // so one click takes one report.
    if (!std::exchange(_undoing, false)) return;
    _undoOutcome = undoText(report);
    _outcomeIsFailure = !report.ok();
    _build();
}

} // namespace brindle
