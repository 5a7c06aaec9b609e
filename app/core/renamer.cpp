#include "core/renamer.h"

#include "core/group_name.h"
#include "core/name_template.h"
#include "core/page_state.h"
#include "core/paths.h"
#include "core/printable.h"
#include "core/rename_log.h"
#include "core/run_figures.h"
#include "core/run_history.h"
#include "core/run_journal.h"
#include "core/ui_file.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QThread>

namespace brindle {

Renamer::Renamer(PageState& state)
    : _state(state), _workers(workersFor(QThread::idealThreadCount())) {}

Renamer::~Renamer() = default;

void Renamer::setWorkers(qint64 workers) {
    _workers = std::max<qint64>(1, workers);
}

void Renamer::start(const QString& format) {
    RunRequest request;
    request.format = format;
    start(request);
}

void Renamer::start(const RunRequest& request) {
    _format = request.format;
    _nextToRead = 0;
    _completeCount = 0;
    _nextToRename = 0;
    ++_run;
    _givenPaths.clear();
    _targets.clear();
    // Which groups are held is settled afresh as this run closes them.
    for (const std::shared_ptr<UIFile>& file : std::as_const(_state.files))
        file->held = false;
    _finished = false;
    _state.runError.clear();
    _journal.reset();
    _log.reset();
    if (!_state.dryRun) _openJournal(request);
    for (qint64 i = 0; i < _workers; ++i)
        _renameOne();
}

void Renamer::_renameOne() {
    if (!_state.running) return;
    if (_nextToRead >= _state.files.size()) return;
    const std::shared_ptr<UIFile> file = _state.files.at(_nextToRead);
    ++_nextToRead;
    // Moved by an earlier real run: its listed path names nothing now, and it is not read again.
    // Every other file is at its listed path and is read, also one whose group closed before its
    // read (a code typed into its cell) or whose rename failed.
    if (file->diskRename == DiskRename::Done || file->diskRename == DiskRename::Pending ||
        file->diskRename == DiskRename::UndoFailed) {
        _handleFileComplete();
        return;
    }
    // A read begun before a Stop may answer during the next run. Counted there, it would end that
    // run before every file is complete and leave groups unnamed; the next run reads the file
    // again anyway.
    _reader.read_qr(file->path(), [this, file, run = _run](const ReadResult& result) {
        if (run == _run) _handleRead(file, result);
    });
}

void Renamer::_handleRead(const std::shared_ptr<UIFile>& file, const ReadResult& result) {
    if (!_state.running) return;
    file->readStatus = result.status;
    file->readError = result.reason;
    file->readCorners.clear();
    if (result.status == ReadStatus::Code || result.status == ReadStatus::Undecodable)
        for (const QPoint& corner : result.corners)
            file->readCorners.append(corner);
    file->readSize = result.imageSize;
    // A read that failed, like a code that could not be decoded, holds the group it starts: its
    // files might belong to a card nobody can read, and must not join the group before.
    if (result.status == ReadStatus::Failed)
        qWarning().noquote() << "Reading the QR code of" << escapeControls(file->path())
                             << "failed:" << escapeControls(result.reason);
    if (result.status == ReadStatus::Code) file->setQrFromReader(result.text);
    _maybeRename();

    file->complete = true;
    file->dryRun = _state.dryRun;
    _state.outsideSetState();
    _handleFileComplete();
}

void Renamer::_handleFileComplete() {
    _incrementComplete();
    _maybeRename();
    _maybeStopRunning();
    _renameOne();
}

void Renamer::_incrementComplete() {
    ++_completeCount;
    _state.progress = progressPercent(_completeCount, _state.files.size());
    _state.outsideSetState();
}

void Renamer::_maybeStopRunning() {
    if (_completeCount >= _state.files.size()) _stopRunning();
}

void Renamer::_stopRunning() {
    if (_state.running) {
        _state.running = false;
        _state.outsideSetState();
    }
    _maybeFinish();
}

void Renamer::_maybeFinish() {
    if (_finished || _state.running || pendingRenames() > 0) return;
    _finished = true;
    if (_journal) _journal->end();
    _journal.reset();
    _log.reset();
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
        RunHeader{QFileInfo(file).completeBaseName(), now, request.format, folders},
        QStringList{file} + request.journalCopies);
    _journals.append(file);
    if (!request.renameLog.isEmpty()) _log = std::make_unique<RenameLog>(request.renameLog);
}

void Renamer::_maybeRename() {
    // Reads complete in any order, so one completion can make several groups closable at once;
    // closing only the first would leave the others unnamed when the run then ends.
    while (_closeNextGroup()) {
    }
}

bool Renamer::_closeNextGroup() {
    const auto& files = _state.files;
    const qint64 count = files.size();
    // A group starts at a code, or at a card that could not be read, which starts a held group.
    const auto starts = [&files](qint64 k) { return files.at(k)->startsGroup(); };

    qint64 first = _nextToRename;
    // Files before the first code belong to no group and keep their names.
    if (_nextToRename == 0)
        while (first < count && files.at(first)->complete && !starts(first))
            ++first;
    if (first >= count || !starts(first)) return false;

    qint64 end = first + 1;
    while (end < count && files.at(end)->complete && !starts(end))
        ++end;
    // A file still being read could yet bring a code of its own, so the group's end is unknown.
    if (end < count && !starts(end)) return false;

    const QString qr = files.at(first)->qr();
    for (qint64 k = first; k < end; ++k) {
        const std::shared_ptr<UIFile> file = files.at(k);
        if (qr.isEmpty()) {
            _holdFile(file);
            continue;
        }
        file->renamed = true;
        _renameFile(file, qr);
    }
    _nextToRename = end;
    _state.outsideSetState();
    return true;
}

void Renamer::_holdFile(const std::shared_ptr<UIFile>& file) {
    file->held = true;
    const QString folder = folderOf(file->path());
    // Moved by an earlier run: it keeps its new path, so that Undo can still bring it back.
    if (file->diskRename == DiskRename::Done || file->diskRename == DiskRename::Pending ||
        file->diskRename == DiskRename::UndoFailed) {
        const NameTarget target = _targetOf(folder, lastComponent(file->newPath()));
        _givenPaths.reserve(file->newPath(), target);
        _givenPaths.reserve(file->path(), target);
        return;
    }
    file->renamed = false;
    file->setNewPath(QString());
    file->diskRename = DiskRename::None;
    file->renameError.clear();
    _givenPaths.reserve(file->path(), _targetOf(folder, file->name()));
}

void Renamer::_renameFile(const std::shared_ptr<UIFile>& file, const QString& qr) {
    const QString from = file->path();
    const QString folder = folderOf(from);
    // Moved (or moving) by an earlier run: its listed path is empty now, and giving it another
    // new name would lose the way back for Undo.
    if (file->diskRename == DiskRename::Done || file->diskRename == DiskRename::Pending ||
        file->diskRename == DiskRename::UndoFailed) {
        const NameTarget target = _targetOf(folder, lastComponent(file->newPath()));
        _givenPaths.reserve(file->newPath(), target);
        _givenPaths.reserve(from, target);
        return;
    }
    file->diskRename = DiskRename::None;
    file->renameError.clear();
    const NameTarget target = _targetOf(folder, file->name());
    const ComposedName name = composeName(_format, file->name(), file->fileNumber(), qr, target);
    // The template keeps the name, or the file carries the name this group gives it already,
    // from an earlier run: it keeps its name, and no earlier run's new name stays on show.
    if (name.kind == ComposedName::Kind::Keep ||
        carriesGroupName(_format, file->name(), qr, target)) {
        file->setNewPath(QString());
        _givenPaths.reserve(from, target);
        return;
    }
    if (name.kind == ComposedName::Kind::Empty)
        return _refuseName(file, QStringLiteral("nothing of the name is left once the characters "
                                                "a file name cannot hold are taken out"));

    const QString to =
        _givenPaths.choose(folder, name.stem, name.extension, target, [&from](const QString& path) {
            return path != from && existsOnDisk(path);
        });
    if (to.isEmpty())
        return _refuseName(file, QStringLiteral("the name does not fit in the %1 bytes this disk "
                                                "allows")
                                     .arg(target.nameLimit));
    // The old name stays reserved too: Undo must find it free to rename the file back.
    _givenPaths.reserve(to, target);
    _givenPaths.reserve(from, target);
    file->setNewPath(to);
    if (_state.dryRun || to == from) return;

    file->diskRename = DiskRename::Pending;
    _diskRenames.rename(_journal, from, to, [this, file, to, qr](const RenameAnswer& answer) {
        _handleDiskRename(file, to, qr, answer);
    });
}

void Renamer::_refuseName(const std::shared_ptr<UIFile>& file, const QString& reason) {
    // Shown on the record's row and in the report, in a dry run as in a real one, and the file
    // keeps its name: a refusal in plain view rather than a hidden or truncated file.
    file->setNewPath(QString());
    file->diskRename = DiskRename::Failed;
    file->renameError = reason;
    qWarning().noquote() << "Not renaming" << escapeControls(file->path()) << "-" << reason;
}

NameTarget Renamer::_targetOf(const QString& folder, const QString& listedName) {
    auto found = _targets.constFind(folder);
    if (found != _targets.cend()) return *found;
    const NameTarget target = nameTargetOf(folder, listedName);
    _targets.insert(folder, target);
    return target;
}

void Renamer::_handleDiskRename(const std::shared_ptr<UIFile>& file, const QString& to,
                                const QString& qr, const RenameAnswer& answer) {
    if (answer.error.isEmpty()) {
        file->diskRename = DiskRename::Done;
        if (_log) _log->append(file->path(), to, qr);
    } else {
        file->diskRename = DiskRename::Failed;
        file->renameError =
            answer.journalRefused ? QStringLiteral("not renamed: ") + answer.error : answer.error;
        qWarning().noquote() << "Renaming" << escapeControls(file->path()) << "to"
                             << escapeControls(to)
                             << "failed:" << escapeControls(file->renameError);
    }
    // Renaming on without a way back is not what a run promises: the run stops, with the reason.
    if (answer.journalRefused && _state.runError.isEmpty()) {
        _state.runError = answer.error;
        _state.running = false;
    }
    _state.outsideSetState();
    emit _state.renameAnswered(file);
    _maybeFinish();
}

} // namespace brindle
