// The page's keyboard shortcuts. Each one presses the control it stands for, so a key obeys the
// same rules as a click: nothing that changes the list acts during a run, Run never starts over
// an empty list, and Undo acts only when there is something to undo.
#include "core/page/page_state.h"
#include "ui/brindle_page_view.h"
#include "ui/flat_button.h"
#include "ui/shortcut_keys.h"

#include <QAction>

namespace brindle {

QAction* BrindlePageView::shortcut(const QList<QKeySequence>& keys,
                                   const std::function<void()>& act) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    // The whole page, editors included, but not other windows (a dialog the page opened).
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, act);
    addAction(action);
    return action;
}

void BrindlePageView::installShortcuts() {
    shortcut(shortcutKeys::openFiles, [this] { _openFilesButton->click(); });
    shortcut(shortcutKeys::openFolder, [this] { _openFolderButton->click(); });
    shortcut(shortcutKeys::run, [this] { _runButton->click(); });
    // Escape belongs to the editors except during a run: the action takes it only then.
    _stopAction = shortcut({shortcutKeys::stop.first()}, [this] {
        if (_state.running) _state._toggleRunning();
    });
    shortcut(shortcutKeys::undo, [this] { _undoButton->click(); });
    shortcut(shortcutKeys::dryRun, [this] { _dryRunToggle->click(); });
    // Moving through the list changes nothing, so these act during a run too.
    shortcut(shortcutKeys::nextProblem, [this] { selectNextOf(isProblem, false); });
    shortcut(shortcutKeys::previousProblem, [this] { selectNextOf(isProblem, true); });
    shortcut(shortcutKeys::nextCard, [this] { selectNextOf(isCard, false); });
    shortcut(shortcutKeys::previousCard, [this] { selectNextOf(isCard, true); });
}

void BrindlePageView::applyShortcuts() {
    _stopAction->setEnabled(_state.running);
}

} // namespace brindle
