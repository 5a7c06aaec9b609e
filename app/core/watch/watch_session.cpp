#include "core/watch/watch_session.h"

#include "core/base/paths.h"
#include "core/fs/file_identity.h"
#include "core/intake/image_extensions.h"
#include "core/journal/earlier_names.h"
#include "core/journal/run_history.h"
#include "core/journal/run_journal.h"
#include "core/naming/printable.h"
#include "core/run/read_record.h"
#include "core/run/run_figures.h"
#include "core/watch/frame_arrivals.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QThread>
#include <climits>

namespace brindle {

namespace {

void takeAnswer(DiskRename& state, QString& error, const RenameAnswer& answer) {
    state = answer.error.isEmpty() ? DiskRename::Done : DiskRename::Failed;
    error = answer.journalRefused ? QStringLiteral("not renamed: ") + answer.error : answer.error;
}

} // namespace

WatchSession::WatchSession(WatchSettings settings, ReadFunction read)
    : _settings(std::move(settings)), _reader(std::move(read)),
      _readSlots(workersFor(QThread::idealThreadCount())) {
    _settings.folder = absolutePath(_settings.folder);
    _idle.setSingleShot(true);
    connect(&_idle, &QTimer::timeout, this, &WatchSession::finish);
}

WatchSession::~WatchSession() = default;

QString WatchSession::start() {
    _arrivals =
        std::make_unique<FrameArrivals>(_settings.folder, acceptedExtensions(), _settings.settleMs);
    connect(_arrivals.get(), &FrameArrivals::arrived, this, &WatchSession::_take);
    connect(_arrivals.get(), &FrameArrivals::settled, this, [this] {
        _arrivalsSettled = true;
        _maybeFinish();
    });
    connect(_arrivals.get(), &FrameArrivals::failed, this, [this](const QString& reason) {
        if (_runError.isEmpty()) _runError = reason;
        finish();
    });
    // Read once: the frames that land later were never renamed by a run before this one.
    _earlier = std::make_unique<EarlierNames>(EarlierNames::fromHistory({_settings.folder}));
    if (const QString problem = _arrivals->start(); !problem.isEmpty()) return problem;
    if (_settings.idleMs > 0) _idle.start(int(std::min<qint64>(_settings.idleMs, INT_MAX)));
    return QString();
}

void WatchSession::finish() {
    if (_ending) return;
    _ending = true;
    _idle.stop();
    if (_arrivals)
        _arrivals->stop();
    else
        _arrivalsSettled = true;
    _maybeFinish();
}

QList<std::shared_ptr<UIFile>> WatchSession::latestFrames(qsizetype count) const {
    QList<std::shared_ptr<UIFile>> latest;
    for (qsizetype i = _landed.size() - 1; i >= 0 && latest.size() < count; --i)
        latest.append(_landed.at(i));
    return latest;
}

QStringList WatchSession::leftUnread() const {
    return _arrivals ? _arrivals->givenUp() : QStringList();
}

void WatchSession::_take(const QString& path) {
    for (const std::shared_ptr<UIFile>& listed : std::as_const(_files)) {
        if (listed->path() != path || listed->movedByEarlierRun()) continue;
        // Written again before it was renamed: what was read of it may no longer hold, and until
        // it is read again it could be a card as well as not.
        if (listed->readInFlight || _toRead.contains(listed) ||
            (listed->readIdentity && identityOf(path) == listed->readIdentity))
            return;
        listed->readStatus = ReadStatus::NotRead;
        listed->setQrFromReader(QString());
        _toRead.append(listed);
        _readNext();
        return;
    }
    auto file = std::make_shared<UIFile>(path);
    // A frame that an earlier session renamed, found again after a crash, takes its place by the
    // name it had, as a folder opened again does.
    if (_earlier && _earlier->renamedTo(path))
        if (const std::optional<FileIdentity> identity = identityOf(path, InodeNumbers::Kept))
            file->setNameBeforeRuns(lastComponent(_earlier->pathBeforeRuns(path, *identity)));
    readCaptureFacts({file});
    _files.append(file);
    _landed.append(file);
    putInOrder(_files, _settings.order);
    _toRead.append(file);
    if (_settings.idleMs > 0 && !_ending)
        _idle.start(int(std::min<qint64>(_settings.idleMs, INT_MAX)));
    emit frameTaken(file);
    _readNext();
}

void WatchSession::_readNext() {
    while (_readsInFlight < _readSlots && !_toRead.isEmpty()) {
        const std::shared_ptr<UIFile> file = _toRead.takeFirst();
        file->readInFlight = true;
        ++_readsInFlight;
        const std::optional<FileIdentity> identity = identityOf(file->path());
        // A session reads QR codes alone, and names a frame by its largest.
        _reader.read_qr(file->path(), ReadRequest{},
                        [this, file, identity](const ReadResult& result) {
                            _handleRead(file, identity, result);
                        });
    }
}

void WatchSession::_handleRead(const std::shared_ptr<UIFile>& file,
                               const std::optional<FileIdentity>& identity,
                               const ReadResult& result) {
    file->readInFlight = false;
    --_readsInFlight;
    // Written to again while it was read, though it had stood still: what was read is not the
    // frame that is there now.
    if (identity && identityOf(file->path()) != identity) {
        _toRead.append(file);
        _readNext();
        return;
    }
    recordRead(*file, identity, ReadRequest{}, result, SeveralCodes::Largest);
    emit frameRead(file);
    _advance();
    _readNext();
    _maybeFinish();
}

void WatchSession::_advance() {
    PlanSettings settings{
        _settings.nameTemplate, _settings.roster, {}, acceptedExtensions(), _settings.cards};
    PlanDisk disk;
    const QList<PlannedFile> plan = planRenames(_files, settings, disk);
    const qsizetype count = _files.size();
    // Each group's code and its last file: a group is closed once a file follows it, since the
    // plan ends a group only at a card, at another camera's photographs, or at the list's end.
    QHash<qint64, QString> codes;
    QHash<qint64, qsizetype> lastOf;
    QSet<qint64> named;
    for (qsizetype i = 0; i < count; ++i) {
        const PlannedFile& planned = plan.at(i);
        UIFile& file = *_files.at(i);
        file.planKind = planned.kind;
        file.planReason = planned.reason;
        file.planGroup = planned.group;
        file.nameDate = planned.captured;
        if (planned.group == 0) continue;
        if (!codes.contains(planned.group)) codes.insert(planned.group, file.qr());
        lastOf.insert(planned.group, i);
        if (file.named()) named.insert(planned.group);
        if (file.movedByEarlierRun() || file.diskRename == DiskRename::Failed) continue;
        file.setNewPath(planned.newPath);
        file.resetCompanions();
        if (planned.kind == PlanKind::Rename) file.companions = planned.companions;
    }
    _subjects = named.size();
    for (qsizetype i = 0; i < count; ++i) {
        const std::shared_ptr<UIFile>& file = _files.at(i);
        const PlannedFile& planned = plan.at(i);
        const auto namedBy = _namedBy.constFind(file.get());
        if (namedBy != _namedBy.cend() && planned.group != 0 &&
            *namedBy != codes.value(planned.group) && !_toldMisplaced.contains(file.get())) {
            _toldMisplaced.insert(file.get());
            emit misplaced(file, *namedBy, codes.value(planned.group));
        }
        if (!_runError.isEmpty() || planned.kind != PlanKind::Rename ||
            file->diskRename != DiskRename::None)
            continue;
        if (_ending || lastOf.value(planned.group) + 1 < count)
            _rename(file, codes.value(planned.group));
    }
}

void WatchSession::_rename(const std::shared_ptr<UIFile>& file, const QString& code) {
    QList<Move> moves{{file->path(), file->newPath()}};
    _arrivals->ignore(file->newPath());
    file->diskRename = DiskRename::Pending;
    file->planKind = PlanKind::Moved;
    for (Companion& companion : file->companions) {
        companion.diskRename = DiskRename::Pending;
        moves.append({companion.path, companion.newPath});
        _arrivals->ignore(companion.newPath);
    }
    _namedBy.insert(file.get(), code);
    _journalOf();
    _renames.renameSet(_journal, moves, [this, file](const QList<RenameAnswer>& answers) {
        _handleRenames(file, answers);
    });
}

void WatchSession::_handleRenames(const std::shared_ptr<UIFile>& file,
                                  const QList<RenameAnswer>& answers) {
    takeAnswer(file->diskRename, file->renameError, answers.first());
    if (file->diskRename == DiskRename::Failed) _namedBy.remove(file.get());
    for (qsizetype i = 0; i < file->companions.size(); ++i) {
        Companion& companion = file->companions[i];
        // Not tried, because the photograph stayed: it stays beside it, under its name.
        if (i + 1 >= answers.size()) {
            companion.diskRename = DiskRename::None;
            companion.newPath.clear();
            continue;
        }
        takeAnswer(companion.diskRename, companion.renameError, answers.at(i + 1));
    }
    // Renaming on without a way back is not what a session promises: it ends, with the reason.
    for (const RenameAnswer& answer : answers)
        if (answer.journalRefused && _runError.isEmpty()) _runError = answer.error;
    // The disk's answer is a plan input like a read: planned while its rename was under way, the
    // file was looked for under a name it did not have yet, and showed as gone.
    _advance();
    emit renameAnswered(file);
    if (!_runError.isEmpty()) finish();
    _maybeFinish();
}

RunJournal& WatchSession::_journalOf() {
    if (_journal) return *_journal;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    _journalFile = newRunJournalPath(now);
    _journal = std::make_shared<RunJournal>(RunHeader{QFileInfo(_journalFile).completeBaseName(),
                                                      now,
                                                      _settings.nameTemplate,
                                                      {_settings.folder}},
                                            QStringList{_journalFile} + _settings.journalCopies);
    return *_journal;
}

void WatchSession::_maybeFinish() {
    if (_finished || !_ending || !_arrivalsSettled || _readsInFlight > 0 || !_toRead.isEmpty())
        return;
    // Whatever the last read left open is closed now, once.
    if (!_closedAll) {
        _closedAll = true;
        _advance();
    }
    if (_renames.pending() > 0) return;
    _finished = true;
    if (_journal) {
        _journal->end();
        // Nothing was written when every rename was refused before its intent.
        if (!_journal->written()) _journalFile.clear();
    }
    emit finished();
}

} // namespace brindle
