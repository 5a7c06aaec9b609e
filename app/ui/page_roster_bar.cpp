// The roster beside the token chips: the "Roster…" button, the loaded file's name and row count
// or why the chosen file cannot be used, and a chip for each of its columns.
#include "core/base/paths.h"
#include "core/naming/roster.h"
#include "core/page/page_state.h"
#include "ui/brindle_page_view.h"
#include "ui/flat_button.h"
#include "ui/flow_layout.h"
#include "ui/plain_widgets.h"
#include "ui/ui_colors.h"

#include <QHBoxLayout>
#include <QLabel>

namespace brindle {

namespace {

constexpr int rosterPixelSize = 12;

} // namespace

void BrindlePageView::applyRoster() {
    if (_rosterButton == nullptr) {
        auto* row = new QHBoxLayout(_rosterArea);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        _rosterButton = new FlatButton(_rosterArea);
        _rosterButton->setObjectName(QStringLiteral("rosterButton"));
        _rosterButton->setText(tr("Roster…"));
        _rosterButton->setLabelPixelSize(rosterPixelSize);
        _rosterButton->setCornerRadius(6);
        _rosterButton->setBackground(color(UIColors::gray2));
        _rosterButton->setContentColor(color(UIColors::text));
        _rosterButton->setToolTip(tr("Load a CSV roster whose first column is the card's code; "
                                     "its columns become tokens"));
        connect(_rosterButton, &QAbstractButton::clicked, this, [this] { _state._browseRoster(); });
        _rosterLabel = textLabel(QString(), rosterPixelSize, _rosterArea);
        _rosterLabel->setObjectName(QStringLiteral("rosterLabel"));
        // A problem with the file may be longer than the line: it wraps rather than lose its end.
        _rosterLabel->setWordWrap(true);
        row->addWidget(_rosterButton);
        row->addWidget(_rosterLabel);
    }
    const Roster* roster = _state.roster.get();
    const QString problem = _state.rosterProblem;
    if (!problem.isEmpty()) {
        _rosterLabel->setText(problem);
        _rosterLabel->setToolTip(problem);
        _rosterLabel->setStyleSheet(
            QStringLiteral("color: %1;").arg(color(failedRenameColor).name()));
    } else if (roster) {
        _rosterLabel->setText(tr("%1 · %n rows", nullptr, int(roster->rowCount()))
                                  .arg(lastComponent(roster->path())));
        _rosterLabel->setToolTip(roster->path());
        _rosterLabel->setStyleSheet(QString());
    } else {
        _rosterLabel->setText(QString());
    }
    _rosterLabel->setVisible(!_rosterLabel->text().isEmpty());
    if (roster == _shownRoster) return;
    _shownRoster = roster;
    qDeleteAll(_rosterChips);
    _rosterChips.clear();
    if (roster == nullptr) return;
    // The columns' chips follow the button in the chips' own flow, so that they wrap with it.
    auto* flow = static_cast<FlowLayout*>(_templateGenerators->layout());
    for (const QString& column : roster->columns()) {
        if (column.isEmpty()) continue;
        FlatButton* chip =
            tokenChip(column, QStringLiteral("{roster:%1}").arg(column), _templateGenerators);
        chip->setObjectName(QStringLiteral("rosterChip"));
        flow->addWidget(chip);
        _rosterChips.append(chip);
    }
}

} // namespace brindle
