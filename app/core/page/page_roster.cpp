// The page's roster: chosen with the "Roster…" button, loaded, and remembered between launches.
#include "core/naming/roster.h"
#include "core/page/file_dialogs.h"
#include "core/page/page_state.h"
#include "core/page/plugins.h"
#include "core/page/preferences.h"

#include <QDebug>

namespace brindle {

void PageState::_browseRoster() {
    const std::shared_ptr<FileDialogs> dialogs = plugins::fileDialogs();
    if (!dialogs) {
        qWarning("No file dialogs are registered");
        return;
    }
    dialogs->openFiles(QStringLiteral("rosters"),
                       {QStringLiteral("csv"), QStringLiteral("txt"), QStringLiteral("tsv")}, this,
                       [this](const QStringList& paths) {
                           if (!paths.isEmpty()) _loadRoster(paths.first());
                       });
}

void PageState::_loadRoster(const QString& path) {
    QString problem;
    std::shared_ptr<const Roster> loaded = Roster::load(path, &problem);
    setState([&] {
        rosterProblem = problem;
        if (loaded) roster = std::move(loaded);
    });
    if (!problem.isEmpty()) {
        qWarning().noquote() << problem;
        return;
    }
    if (_prefs) _prefs->setString(rosterKey, path);
}

void PageState::_restoreRoster() {
    try {
        const std::optional<QString> stored = _prefs->getString(rosterKey);
        // A roster that has gone or changed since says so on the screen, as when chosen.
        if (stored && !stored->isEmpty()) _loadRoster(*stored);
    } catch (const PreferenceError& error) {
        qWarning().noquote() << "The saved roster is not used:" << error.what();
    }
}

} // namespace brindle
