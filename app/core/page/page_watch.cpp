/*
 * Starts and ends a watch session on a chosen folder. The toggle either asks the running session
 * to finish or lets the user pick a folder, which _watchFolder checks and hands to a new session.
 * While it runs, the session's signals copy its records into the page's list; its finished signal
 * leads to _endWatch, which takes the last results and lets the session go.
 */
#include "core/page/page_state.h"
#include "core/page/plugins.h"
#include "core/page/renamer.h"

#include <QDebug>

namespace brindle {

void PageState::_toggleWatching() {
    if (_watch) {
        // _watch stays set here; _endWatch clears it once the session signals that it has
        // finished.
        _watch->finish();
        return;
    }
    if (running) return;
    const std::shared_ptr<FileDialogs> dialogs = plugins::fileDialogs();
    if (!dialogs) {
        qWarning("No file dialogs are registered");
        return;
    }
    dialogs->chooseFolder(this, [this](const std::optional<QString>& folder) {
        if (folder) _watchFolder(*folder);
    });
}

bool PageState::_watchFolder(const QString& folder) {
    // Tested again because the folder arrives through a callback, and a run may have begun since
    // the dialog was opened.
    if (_watch || running) return false;
    const QString nameTemplate = templateController.text();
    if (const TemplateCheck check = checkTemplate(nameTemplate, {}, roster.get()); !check.ok()) {
        setState([&] { watchProblem = check.problem; });
        return false;
    }
    WatchSettings settings{folder,     nameTemplate,  roster, listOrder,
                           cardFrames, watchSettleMs, 0,      {}};
    auto session = std::make_unique<WatchSession>(settings, _watchRead);
    const auto follow = [this] {
        // The records are the session's: the table shows them as the session plans them.
        if (_watch) setState([this] { files = _watch->files(); });
    };
    connect(session.get(), &WatchSession::frameTaken, this, follow);
    connect(session.get(), &WatchSession::frameRead, this, follow);
    connect(session.get(), &WatchSession::renameAnswered, this, follow);
    connect(session.get(), &WatchSession::finished, this, [this] { _endWatch(); });
    // On failure the local pointer destroys the session, and the page keeps its list.
    if (const QString problem = session->start(); !problem.isEmpty()) {
        setState([&] { watchProblem = problem; });
        return false;
    }
    setState([&] {
        files = FileList();
        _wholeFolders.clear();
        progress = -1;
        restoredNames = -1;
        runError.clear();
        watchProblem.clear();
        watchedFolder = folder;
        _watch = std::move(session);
    });
    _watchFolders();
    // The runs of the list before are out of the page's reach, as with a new list.
    _renamer->forgetJournals();
    return true;
}

// The session is the sender of the signal being handled, so deleteLater leaves its destruction to
// the event loop, and its results can still be read below.
void PageState::_endWatch() {
    // Let go once the signal that ends it has returned.
    WatchSession* ended = _watch.release();
    ended->deleteLater();
    if (!ended->journalFile().isEmpty())
        _renamer->keepJournals(_renamer->journals() + QStringList{ended->journalFile()});
    setState([&] {
        files = ended->files();
        watchProblem = ended->runError();
    });
    _watchFolders();
}

} // namespace brindle
