// The page's Undo and the undo of an earlier run: both rename back from the journal, through the
// one path that brindle-cli --undo takes too.
#include "core/file_identity.h"
#include "core/free_path.h"
#include "core/page_state.h"
#include "core/renamer.h"

#include <QDebug>
#include <QHash>

namespace brindle {

namespace {

void resetRecord(UIFile& file, bool keepComplete) {
    file.setNewPath(QString());
    file.renamed = false;
    // A run started meanwhile has counted the record as complete; taking that back would keep
    // its group from ever closing.
    if (!keepComplete) file.complete = false;
    file.diskRename = DiskRename::None;
    file.renameError.clear();
    file.resetCompanions();
}

QList<UndoReport> undoJournals(const QStringList& journals) {
    QList<UndoReport> reports;
    // The last run first, as within a run the last rename first.
    for (auto journal = journals.crbegin(); journal != journals.crend(); ++journal)
        reports.append(undoJournal(*journal));
    return reports;
}

} // namespace

void PageState::_undo() {
    running = false;
    restoredNames = -1;
    _renamer->noteStopped();
    // Until every rename of the run is answered a file may still be on its way, and the journal
    // cannot yet say where it is; the undo follows the last answer.
    if (_renamer->pendingRenames() > 0) {
        _undoWhenSettled = true;
        setState([this] { progress = -1; });
        return;
    }
    FileList onDisk;
    for (const std::shared_ptr<UIFile>& file : std::as_const(files)) {
        if (file->renamedOnDisk()) {
            // The record keeps its new path until the file is back, so a refusal loses nothing.
            file->diskRename = DiskRename::Pending;
            onDisk.append(file);
            continue;
        }
        // Its rename is still under way. Reset now, the record would lose track of where the
        // file goes; a second Undo takes it back once the rename is confirmed.
        if (file->diskRename == DiskRename::Pending) continue;
        resetRecord(*file, false);
    }
    if (!onDisk.isEmpty()) {
        restoredNames = 0;
        _startUndo(_renamer->journals(), onDisk);
    }
    setState([this] { progress = -1; });
}

void PageState::undoRun(const QString& fileName) {
    _startUndo({fileName}, {});
}

void PageState::_startUndo(const QStringList& journals, const FileList& records) {
    _undos.start([journals] { return undoJournals(journals); },
                 [this, records](QList<UndoReport> reports) { _applyUndo(records, reports); });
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
    for (const std::shared_ptr<UIFile>& file : records) {
        const auto found = byNewPath.constFind(absolutePath(file->newPath()));
        // Undone before, from outside the page (brindle-cli --undo): the journal has nothing left
        // to do for it, and the disk shows it back at its old name.
        const bool backAlready = found == byNewPath.cend() && existsOnDisk(file->path()) &&
                                 !existsOnDisk(file->newPath());
        if (backAlready ||
            (found != byNewPath.cend() && found->kind != RestoreResult::Kind::Refused)) {
            if (restoredNames >= 0) ++restoredNames;
            resetRecord(*file, running);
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
    outsideSetState();
    emit undoFinished(all);
}

} // namespace brindle
