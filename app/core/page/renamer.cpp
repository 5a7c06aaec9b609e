#include "core/page/renamer.h"

#include "core/base/paths.h"
#include "core/journal/rename_log.h"
#include "core/journal/run_history.h"
#include "core/journal/run_journal.h"
#include "core/naming/printable.h"
#include "core/page/page_state.h"
#include "core/record/ui_file.h"
#include "core/run/read_record.h"
#include "core/run/run_figures.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QThread>

namespace brindle {

Renamer::Renamer(PageState& state, ReadFunction read)
    : _state(state), _workers(workersFor(QThread::idealThreadCount())), _reader(std::move(read)) {}

Renamer::~Renamer() = default;

void Renamer::setWorkers(qint64 workers) {
    _workers = std::max<qint64>(1, workers);
}

void Renamer::start(const RunRequest& request) {
    _request = request;
    _finished = false;
    _renaming = false;
    _state.runError.clear();
    _journal.reset();
    _log.reset();
    _readQueue.clear();
    _queued.clear();
    _renameQueue.clear();
    _nextRead = _nextRename = 0;
    _readsDone = _renamesDone = 0;
    // A read is kept while the file at its path is the file read; one that changed, or was put
    // there by another program, is read again.
    for (const std::shared_ptr<UIFile>& file : std::as_const(_state.files)) {
        if (file->movedByEarlierRun()) continue;
        // A refusal belongs to the run that met it; this run asks the disk again.
        if (file->diskRename == DiskRename::Failed) {
            file->diskRename = DiskRename::None;
            file->renameError.clear();
        }
        // A read that looked for other symbologies than the page asks for now may have missed, or
        // found, a code that this set would not.
        if (file->isRead() && file->readIdentity &&
            identityOf(file->path()) == file->readIdentity && file->readSet == _state.codes)
            continue;
        _readQueue.append(file);
        _queued.insert(file.get());
    }
    _state.outsideSetState();
    for (qint64 i = 0; i < _workers; ++i)
        _readNext();
    _afterStep();
}

void Renamer::_readNext() {
    if (!_state.running || _renaming) return;
    while (_nextRead < _readQueue.size()) {
        const std::shared_ptr<UIFile> file = _readQueue.at(_nextRead++);
        // Still being read for a run that was stopped: its answer serves this run.
        if (file->readInFlight) continue;
        file->readInFlight = true;
        ++_readsInFlight;
        const std::optional<FileIdentity> identity = identityOf(file->path());
        const ReadRequest request{0, _state.codes};
        _reader.read_qr(file->path(), request,
                        [this, file, identity, request](const ReadResult& result) {
                            _handleRead(file, identity, request, result);
                        });
        return;
    }
}

void Renamer::_handleRead(const std::shared_ptr<UIFile>& file,
                          const std::optional<FileIdentity>& identity, const ReadRequest& request,
                          const ReadResult& result) {
    --_readsInFlight;
    recordRead(*file, identity, request, result, _state.severalCodes);
    if (_queued.contains(file.get())) ++_readsDone;
    _state.planInputsChanged();
    _readNext();
    _afterStep();
}

void Renamer::_afterStep() {
    // A run with nothing left to read or rename is whole at once.
    if (stepsDone() > 0 || steps() == 0)
        _state.progress = progressPercent(stepsDone(), std::max<qint64>(steps(), 1));
    _state.outsideSetState();
    if (_state.running && !_renaming && _readsDone >= _readQueue.size() && _readsInFlight == 0) {
        if (_state.dryRun) {
            _state.running = false;
            _state.outsideSetState();
        } else {
            _beginRenames();
        }
    }
    if (_renaming && _state.running && _nextRename >= _renameQueue.size() &&
        pendingRenames() == 0) {
        _state.running = false;
        _state.outsideSetState();
    }
    _maybeFinish();
}

void Renamer::_beginRenames() {
    _renaming = true;
    _groupStarted = 0;
    _groupCodes.clear();
    // The plan as it stands now, over the disk as it stands now: what the table shows.
    _state.refreshPlan(PageState::AskDiskAgain::Yes);
    for (const std::shared_ptr<UIFile>& file : std::as_const(_state.files))
        if (file->planKind == PlanKind::Rename) _renameQueue.append(file);
    if (!_renameQueue.isEmpty()) _openJournal(_request);
    for (qint64 i = 0; i < _workers; ++i)
        _renameNext();
}

void Renamer::resumeRenames() {
    if (!_renaming) return;
    for (qint64 i = pendingRenames(); i < _workers; ++i)
        _renameNext();
    _afterStep();
}

void Renamer::_renameNext() {
    while (_state.running && !_state.renamesHeld && _nextRename < _renameQueue.size()) {
        const std::shared_ptr<UIFile> file = _renameQueue.at(_nextRename++);
        // Before a group's first rename, its folder is asked whether a name came or went since
        // the plan listed it: a card still being copied in must not find its photographs named
        // after the child before.
        if (file->planGroup != _groupStarted && file->planKind == PlanKind::Rename) {
            _groupStarted = file->planGroup;
            if (_state.folderChangedUnderRun()) {
                --_nextRename;
                _state.refreshPlan(PageState::AskDiskAgain::Yes);
                _groupCodes.clear();
                _state.outsideSetState();
                continue;
            }
        }
        // An edit since the plan was applied took its rename back; the next Run shows it again.
        if (file->planKind != PlanKind::Rename) {
            ++_renamesDone;
            continue;
        }
        QList<Move> moves{{file->path(), file->newPath()}};
        file->diskRename = DiskRename::Pending;
        file->planKind = PlanKind::Moved;
        for (Companion& companion : file->companions) {
            companion.diskRename = DiskRename::Pending;
            moves.append({companion.path, companion.newPath});
        }
        _diskRenames.renameSet(
            _journal, moves,
            [this, file](const QList<RenameAnswer>& answers) { _handleDiskRenames(file, answers); },
            _metadataOf(*file));
        return;
    }
}

SetMetadata Renamer::_metadataOf(const UIFile& file) {
    if (_request.metadata == MetadataMode::Off) return {};
    // The plan's groups are numbered anew whenever it is refreshed.
    if (!_groupCodes.contains(file.planGroup)) {
        _groupCodes.clear();
        for (const std::shared_ptr<UIFile>& listed : std::as_const(_state.files))
            if (listed->planGroup > 0 && !listed->qr().isEmpty() &&
                !_groupCodes.contains(listed->planGroup))
                _groupCodes.insert(listed->planGroup, listed->qr());
    }
    const QString code = _groupCodes.value(file.planGroup);
    if (code.isEmpty()) return {};
    return {_request.metadata,
            subjectMetadataOf(code, _request.metadataFields, _request.roster.get())};
}

void Renamer::_maybeFinish() {
    if (_finished || _state.running || pendingRenames() > 0 || _readsInFlight > 0) return;
    _finished = true;
    _renaming = false;
    if (_journal) _journal->end();
    _journal.reset();
    _log.reset();
    // Whoever reads the records at the end reads the plan as the run left it.
    _state.refreshPlan(PageState::AskDiskAgain::Yes);
    _state.outsideSetState();
    emit _state.runFinished();
}

void Renamer::_openJournal(const RunRequest& request) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString file = newRunJournalPath(now);
    QStringList folders;
    for (const std::shared_ptr<UIFile>& listed : std::as_const(_state.files)) {
        const QString folder = folderOf(absolutePath(listed->path()));
        if (!folders.contains(folder)) folders.append(folder);
    }
    _journal = std::make_shared<RunJournal>(
        RunHeader{QFileInfo(file).completeBaseName(), now, request.nameTemplate, folders},
        QStringList{file} + request.journalCopies);
    _journals.append(file);
    if (!request.renameLog.isEmpty()) _log = std::make_unique<RenameLog>(request.renameLog);
}

// The answer of one rename, on the photograph's record or on one of its companions.
static void takeAnswer(DiskRename& state, QString& error, const RenameAnswer& answer) {
    state = answer.error.isEmpty() ? DiskRename::Done : DiskRename::Failed;
    error = answer.journalRefused ? QStringLiteral("not renamed: ") + answer.error : answer.error;
}

void Renamer::_handleDiskRenames(const std::shared_ptr<UIFile>& file,
                                 const QList<RenameAnswer>& answers) {
    takeAnswer(file->diskRename, file->renameError, answers.first());
    const MetadataAnswer& metadata = answers.first().metadata;
    file->metadataError = metadata.error;
    file->metadataNote = metadata.note;
    if (!metadata.error.isEmpty())
        qWarning().noquote() << "Writing the subject of" << escapeControls(file->newPath())
                             << "failed:" << escapeControls(metadata.error);
    if (metadata.journalRefused && _state.runError.isEmpty()) {
        _state.runError = metadata.error;
        _state.running = false;
    }
    const QString qr = file->qr();
    if (file->diskRename == DiskRename::Done && _log)
        _log->append(file->path(), file->newPath(), qr);
    if (file->diskRename == DiskRename::Failed)
        qWarning().noquote() << "Renaming" << escapeControls(file->path()) << "to"
                             << escapeControls(file->newPath())
                             << "failed:" << escapeControls(file->renameError);
    for (qsizetype i = 0; i < file->companions.size(); ++i) {
        Companion& companion = file->companions[i];
        // Not tried, because the photograph stayed: it stays beside it, under its name.
        if (i + 1 >= answers.size()) {
            companion.diskRename = DiskRename::None;
            companion.newPath.clear();
            continue;
        }
        takeAnswer(companion.diskRename, companion.renameError, answers.at(i + 1));
        if (companion.diskRename == DiskRename::Done && _log)
            _log->append(companion.path, companion.newPath, qr);
    }
    if (const QString problems = file->companionProblems(); !problems.isEmpty())
        qWarning().noquote() << "Renaming the companions of" << escapeControls(file->path())
                             << "failed:" << escapeControls(problems);
    // Renaming on without a way back is not what a run promises: the run stops, with the reason.
    for (const RenameAnswer& answer : answers)
        if (answer.journalRefused && _state.runError.isEmpty()) {
            _state.runError = answer.error;
            _state.running = false;
        }
    ++_renamesDone;
    _state.planInputsChanged();
    emit _state.renameAnswered(file);
    _renameNext();
    _afterStep();
}

} // namespace brindle
