// The page's Undo and the undo of an earlier run: both rename back from the journal, through the
// one path that brindle-cli --undo takes too.
#include "core/base/paths.h"
#include "core/fs/file_identity.h"
#include "core/journal/rename_log.h"
#include "core/naming/free_path.h"
#include "core/page/page_state.h"
#include "core/page/renamer.h"

#include <QDebug>
#include <QHash>

namespace brindle {

namespace {

QList<UndoReport> undoJournals(const QStringList& journals) {
    QList<UndoReport> reports;
    // The last run first, as within a run the last rename first.
    for (auto journal = journals.crbegin(); journal != journals.crend(); ++journal)
        reports.append(undoJournal(*journal));
    return reports;
}

// The record is back where it was listed: it shows the plan again, as it did before the run.
void putBack(UIFile& file) {
    file.setNewPath(QString());
    file.diskRename = DiskRename::None;
    file.renameError.clear();
    file.resetCompanions();
}

} // namespace

void PageState::_undo() {
    running = false;
    restoredNames = -1;
    runError.clear();
    _renamer->noteStopped();
    // Until every rename of the run is answered a file may still be on its way, and the journal
    // cannot yet say where it is; the undo follows the last answer.
    if (_renamer->pendingRenames() > 0) {
        _undoWhenSettled = true;
        setState([this] { progress = -1; });
        return;
    }
    // A refusal belongs to the run that met it; the file is where it was listed.
    for (const std::shared_ptr<UIFile>& file : std::as_const(files))
        if (file->diskRename == DiskRename::Failed) putBack(*file);
    if (!_renamer->journals().isEmpty()) {
        restoredNames = 0;
        _startUndo(_renamer->journals(), files);
    }
    setState([this] { progress = -1; });
}

void PageState::undoRun(const QString& fileName) {
    _startUndo({fileName}, {});
}

void PageState::_startUndo(const QStringList& journals, const FileList& records) {
    _undos.start([journals] { return undoJournals(journals); },
                 [this, records, journals](QList<UndoReport> reports) {
                     _applyUndo(records, reports);
                     // A run whose every rename is settled is done with; one that left some
                     // stays, for the next Undo to try again.
                     QStringList left;
                     for (qsizetype i = 0; i < reports.size(); ++i)
                         if (!reports.at(i).ok())
                             left.prepend(journals.at(journals.size() - 1 - i));
                     if (!records.isEmpty()) _renamer->keepJournals(left);
                 });
}

void PageState::_applyUndo(const FileList& records, const QList<UndoReport>& reports) {
    QHash<QString, RestoreResult> byNewPath;
    UndoReport all;
    for (const UndoReport& report : reports) {
        for (const RestoreResult& result : report.results)
            if (!byNewPath.contains(result.to)) byNewPath.insert(result.to, result);
        all.results += report.results;
        all.problems += report.problems;
    }
    for (const QString& problem : std::as_const(all.problems))
        qWarning().noquote() << "Undo:" << problem;
    std::unique_ptr<RenameLog> log;
    if (writeRenameLog && !records.isEmpty())
        log = std::make_unique<RenameLog>(
            RenameLog::besidePhotos(folderOf(absolutePath(records.first()->path()))));
    for (const RestoreResult& result : std::as_const(all.results))
        if (log && result.kind == RestoreResult::Kind::Restored)
            log->append(result.to, result.from, RenameLog::undoneCode());
    for (const std::shared_ptr<UIFile>& file : records) {
        if (!file->renamedOnDisk()) continue;
        const auto found = byNewPath.constFind(absolutePath(file->newPath()));
        // Undone before, from outside the page (brindle-cli --undo): the journal has nothing left
        // to do for it, and the disk shows it back at its old name.
        const bool backAlready = found == byNewPath.cend() && existsOnDisk(file->path()) &&
                                 !existsOnDisk(file->newPath());
        if (backAlready ||
            (found != byNewPath.cend() && found->kind != RestoreResult::Kind::Refused)) {
            if (restoredNames >= 0) ++restoredNames;
            putBack(*file);
            continue;
        }
        file->diskRename = DiskRename::UndoFailed;
        file->renameError = found != byNewPath.cend() ? found->reason
                            : all.problems.isEmpty()
                                ? QStringLiteral("the run's journal does not hold this rename")
                                : all.problems.first();
        qWarning().noquote() << "Renaming" << file->newPath() << "back to" << file->path()
                             << "failed:" << file->renameError;
    }
    _watchFolders();
    refreshPlan(AskDiskAgain::Yes);
    outsideSetState();
    emit undoFinished(all);
}

} // namespace brindle
