#include "core/renamer.h"

#include "core/page_state.h"
#include "core/paths.h"
#include "core/printable.h"
#include "core/rename_log.h"
#include "core/roster.h"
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

void Renamer::start(const QString& nameTemplate) {
    RunRequest request;
    request.nameTemplate = nameTemplate;
    start(request);
}

void Renamer::start(const RunRequest& request) {
    _nameTemplate = request.nameTemplate;
    _roster = request.roster;
    _usesRoster = usesToken(_nameTemplate, QStringLiteral("roster"));
    _usesDate = usesToken(_nameTemplate, QStringLiteral("date"));
    _groupsClosed = 0;
    _nextToRead = 0;
    _completeCount = 0;
    _nextToRename = 0;
    ++_run;
    _givenPaths.clear();
    _targets.clear();
    _sidecars.clear();
    // Which groups are held is settled afresh as this run closes them.
    for (const std::shared_ptr<UIFile>& file : std::as_const(_state.files)) {
        file->held = false;
        file->heldReason.clear();
    }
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
    if (file->movedByEarlierRun()) {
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
        RunHeader{QFileInfo(file).completeBaseName(), now, request.nameTemplate, folders},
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
    const qint64 group = ++_groupsClosed;
    // A code the roster does not know may be a misread card or a child missing from the list:
    // either way no name from the roster is right for it, and no other row must stand in.
    const bool missing = !qr.isEmpty() && _missingFromRoster(qr);
    for (qint64 k = first; k < end; ++k) {
        const std::shared_ptr<UIFile> file = files.at(k);
        if (qr.isEmpty() || missing) {
            _holdFile(file);
            if (missing) file->heldReason = notInRosterReason();
            continue;
        }
        file->renamed = true;
        _renameFile(file, qr, k - first + 1, group);
    }
    _nextToRename = end;
    _state.outsideSetState();
    return true;
}

} // namespace brindle
