/*
 * Appends a line for each step of a run to several files at once and turns a failed write into a
 * lasting refusal. Lines that must precede a change on the disk go through `_readyToWrite`, which
 * opens the files on first use, and are synced before the caller may go on. Lines that report what
 * has already happened are written only while the journal is open and unbroken, and are not
 * synced. The reason for a refusal stays in `_broken`, and the private methods that use it or the
 * files expect the mutex to be held.
 */
#include "core/journal/run_journal.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace brindle {

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes a new file's name itself durable, not only its contents.
void syncFolderOf(const QString& fileName) {
    // Best effort: if the folder cannot be opened, its entry stays unsynced and the journal is
    // used all the same.
    const int fd =
        ::open(encodePath(folderOf(fileName)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        // A write may take only part of the line: after 60 of 100 bytes the next call starts at
        // byte 60. An interrupted call is repeated, while a result of 0 counts as failure so that
        // the loop cannot spin. A failure can leave part of the line in the file.
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += n;
    }
    return true;
}

// A device such as /dev/full or a pipe cannot be synced, and says so with EINVAL; a write that
// failed has already said so.
bool syncFile(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

} // namespace

RunJournal::RunJournal(RunHeader header, QStringList files) : _header(std::move(header)) {
    for (const QString& file : files)
        _sinks.append({file});
}

RunJournal::~RunJournal() {
    // The last holder lets go once no rename can come any more: the run has ended.
    end();
}

QString RunJournal::_readyToWrite() {
    // Replaces any earlier reason, so a caller that comes after the end is told that the run has
    // ended.
    if (_ended) _broken = QStringLiteral("the run has ended");
    if (!_broken.isEmpty()) return _broken;
    if (!_opened) {
        // Says that opening was tried, not that it worked, which is why the methods that do not
        // open the journal test `_broken` as well.
        _opened = true;
        _broken = _open();
    }
    return _broken;
}

// Renames, copies and metadata writes share one counter, so an id names a single entry of the run:
// a rename, a copy and a rename get 1, 2 and 3. `id` is untouched when the journal already
// refuses, but set when the write itself fails, since the failure is recorded under it.
QString RunJournal::intent(const QString& from, const QString& to, const FileIdentity& identity,
                           qint64* id) {
    const std::lock_guard lock(_mutex);
    if (const QString why = _readyToWrite(); !why.isEmpty()) return why;
    *id = ++_lastId;
    _broken = _write(journal_line::intent(_header.run, *id, from, to, identity), true);
    // Where only a copy failed, the history still learns that this file was never renamed.
    if (!_broken.isEmpty()) _writeWherePossible(journal_line::outcome(_header.run, *id, _broken));
    return _broken;
}

QString RunJournal::placeholder(qint64 id) {
    const std::lock_guard lock(_mutex);
    if (const QString why = _readyToWrite(); !why.isEmpty()) return why;
    // The time matters when the run stops before `placed`: with no identity recorded, an undo
    // compares the file's own time with this one.
    _broken = _write(journal_line::placeholder(_header.run, id, PlaceholderOf::Run,
                                               QDateTime::currentDateTimeUtc()),
                     true);
    return _broken;
}

void RunJournal::placed(qint64 id, const FileIdentity& identity) {
    const std::lock_guard lock(_mutex);
    // The caller is not told of a failure here, but it is kept in `_broken`, so the next intent is
    // refused.
    if (_opened && _broken.isEmpty())
        _broken =
            _write(journal_line::placed(_header.run, id, PlaceholderOf::Run, identity), false);
}

QString RunJournal::folder(const QString& path) {
    const std::lock_guard lock(_mutex);
    if (const QString why = _readyToWrite(); !why.isEmpty()) return why;
    _broken = _write(journal_line::folder(_header.run, path), true);
    return _broken;
}

QString RunJournal::copyIntent(const QString& from, const QString& to, const QString& temp,
                               const FileIdentity& identity, qint64* id) {
    const std::lock_guard lock(_mutex);
    if (const QString why = _readyToWrite(); !why.isEmpty()) return why;
    *id = ++_lastId;
    _broken = _write(journal_line::copy(_header.run, *id, from, to, temp, identity), true);
    if (!_broken.isEmpty()) _writeWherePossible(journal_line::outcome(_header.run, *id, _broken));
    return _broken;
}

QString RunJournal::copied(qint64 id, const QByteArray& digest) {
    const std::lock_guard lock(_mutex);
    if (const QString why = _readyToWrite(); !why.isEmpty()) return why;
    // A caller given a reason must not let the copy take its name: without a digest, the summary
    // and the undo treat it as never having done so.
    _broken = _write(journal_line::copied(_header.run, id, digest), true);
    return _broken;
}

QString RunJournal::metadataIntent(JournalMetadata* intent) {
    const std::lock_guard lock(_mutex);
    if (const QString why = _readyToWrite(); !why.isEmpty()) return why;
    // Set before the line is built, because the line is made from the whole struct.
    intent->id = ++_lastId;
    _broken = _write(journal_line::metadata(_header.run, *intent), true);
    if (!_broken.isEmpty())
        _writeWherePossible(journal_line::outcome(_header.run, intent->id, _broken));
    return _broken;
}

QString RunJournal::wrote(qint64 id, const QByteArray& digest) {
    const std::lock_guard lock(_mutex);
    if (const QString why = _readyToWrite(); !why.isEmpty()) return why;
    _broken = _write(journal_line::wrote(_header.run, id, digest), true);
    return _broken;
}

void RunJournal::discarded(qint64 id) {
    const std::lock_guard lock(_mutex);
    if (_opened && _broken.isEmpty())
        _broken = _write(journal_line::discarded(_header.run, id), false);
}

void RunJournal::outcome(qint64 id, const QString& error) {
    const std::lock_guard lock(_mutex);
    // After a failed write later outcomes are dropped; those renames stay unknown, which the
    // history counts as renamed.
    if (_opened && _broken.isEmpty())
        _broken = _write(journal_line::outcome(_header.run, id, error), false);
}

void RunJournal::end() {
    const std::lock_guard lock(_mutex);
    if (_ended) return;
    // Makes a second call harmless, as when the destructor follows an explicit end.
    _ended = true;
    const QByteArray line = journal_line::end(_header.run, QDateTime::currentDateTimeUtc());
    if (_opened && _broken.isEmpty()) _write(line, true);
    // A broken journal still gets its end line in the files that are open; without it the run
    // would look cut short. After a failed opening no file is open, so nothing is written.
    if (_opened && !_broken.isEmpty()) _writeWherePossible(line);
    // Closing drops the lock, so it comes after the end line: a reader in between would otherwise
    // find neither and take the run for one cut short.
    _close();
}

QString RunJournal::historyFile() const {
    return _sinks.isEmpty() ? QString() : _sinks.first().fileName;
}

bool RunJournal::written() const {
    const std::lock_guard lock(_mutex);
    return _opened && _lastId > 0;
}

QString RunJournal::brokenReason() const {
    const std::lock_guard lock(_mutex);
    return _broken;
}

QString RunJournal::_open() {
    const QString error = _openSinks();
    if (error.isEmpty()) return error;
    // If the second of three files failed, the first is already open; closing resets it to -1, so
    // no later line reaches it.
    _close();
    // A history file that holds no intent would stand in the history as a run that renamed
    // nothing, in front of the run before it.
    if (_madeHistoryFile) QFile::remove(historyFile());
    return error;
}

QString RunJournal::_openSinks() {
    // Asked before the loop, because opening with O_CREAT makes the file and it would then seem to
    // have been there before.
    _madeHistoryFile = !_sinks.isEmpty() && !QFileInfo::exists(historyFile());
    for (Sink& sink : _sinks) {
        const QString folder = folderOf(sink.fileName);
        const bool existed = QFileInfo::exists(sink.fileName);
        if (!QDir().mkpath(folder))
            return QStringLiteral("cannot write the journal %1: cannot make its folder")
                .arg(sink.fileName);
        // O_APPEND keeps the earlier runs in a copy that is added to. Without O_CLOEXEC a program
        // started meanwhile would inherit the descriptor and hold the lock beyond the run's end.
        sink.fd = ::open(encodePath(sink.fileName).constData(),
                         O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (sink.fd < 0)
            return QStringLiteral("cannot write the journal %1: %2")
                .arg(sink.fileName, systemError());
        // Held while the run lasts, so that a journal without an end is known to be cut short
        // only when nobody holds it.
        ::flock(sink.fd, LOCK_EX | LOCK_NB);
        if (!existed) syncFolderOf(sink.fileName);
    }
    // Needs no sync of its own: the line that caused the opening follows in the same files and is
    // synced, the header with it.
    return _write(journal_line::header(_header), false);
}

QString RunJournal::_write(const QByteArray& line, bool durable) {
    for (const Sink& sink : std::as_const(_sinks)) {
        // Stops at the first file that fails: with A, B and C and a failure in B, A has the line
        // and C does not. The intents therefore follow up with a failed outcome wherever it can be
        // written.
        if (!writeAll(sink.fd, line) || (durable && !syncFile(sink.fd)))
            return QStringLiteral("cannot write the journal %1: %2")
                .arg(sink.fileName, systemError());
    }
    return QString();
}

void RunJournal::_writeWherePossible(const QByteArray& line) {
    for (const Sink& sink : std::as_const(_sinks))
        if (sink.fd >= 0) writeAll(sink.fd, line);
}

void RunJournal::_close() {
    for (Sink& sink : _sinks) {
        if (sink.fd >= 0) ::close(sink.fd);
        // Lets this run again after a failed opening, when `end` closes once more, without closing
        // a number that may belong to another file by then.
        sink.fd = -1;
    }
}

} // namespace brindle
