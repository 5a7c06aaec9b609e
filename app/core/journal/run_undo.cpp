#include "core/journal/run_undo.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/content_digest.h"
#include "core/fs/disk_rename.h"
#include "core/journal/run_history.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindle {

namespace {

using Kind = RestoreResult::Kind;

RestoreResult unsettled(const JournalRename& rename) {
    RestoreResult result;
    result.from = rename.from;
    result.to = rename.to;
    return result;
}

RestoreResult restoreWithoutIdentity(const JournalRename& rename, PlaceholderNotes* notes) {
    RestoreResult result = unsettled(rename);
    // Such a path meant the folder the run was started in, which nobody wrote down.
    if (!rename.from.startsWith(u'/') || !rename.to.startsWith(u'/')) {
        result.reason = QStringLiteral("the journal gives a relative path, so the file it means "
                                       "is not known");
        return result;
    }
    result.reason = renameNoReplace(rename.to, rename.from, notes);
    if (result.reason.isEmpty()) result.kind = Kind::Restored;
    return result;
}

// Notes settled renames in the journal. A journal that cannot take the note loses nothing: the
// next undo finds those files in place.
class UndoNotes {
  public:
    explicit UndoNotes(const QString& fileName)
        : _fd(::open(encodePath(fileName).constData(), O_RDWR | O_APPEND | O_CLOEXEC)) {
        // A journal whose last line was cut short would swallow the first note into that line.
        char last = '\n';
        if (_fd >= 0 && ::pread(_fd, &last, 1, ::lseek(_fd, 0, SEEK_END) - 1) == 1 && last != '\n')
            _write("\n");
    }
    ~UndoNotes() {
        if (_fd < 0) return;
        ::fsync(_fd);
        ::close(_fd);
    }
    UndoNotes(const UndoNotes&) = delete;
    UndoNotes& operator=(const UndoNotes&) = delete;

    void settled(const QString& run, qint64 id) { _write(journal_line::undone(run, id)); }
    void cleared(const QString& run, qint64 id, PlaceholderOf of) {
        _write(journal_line::cleared(run, id, of));
    }
    // An undo's placeholder is announced like a run's, and on the disk before it is made; a
    // journal that cannot say so gets no placeholder made.
    QString announce(const QString& run, qint64 id) {
        _write(journal_line::placeholder(run, id, PlaceholderOf::Undo,
                                         QDateTime::currentDateTimeUtc()));
        if (_fd < 0 || ::fsync(_fd) != 0)
            return QStringLiteral("the journal cannot note the placeholder this needs");
        return QString();
    }
    void placed(const QString& run, qint64 id, const FileIdentity& identity) {
        _write(journal_line::placed(run, id, PlaceholderOf::Undo, identity));
    }
    void discarded(const QString& run, qint64 id) { _write(journal_line::discarded(run, id)); }

  private:
    int _fd;

    void _write(const QByteArray& line) {
        if (_fd < 0) return;
        if (::write(_fd, line.constData(), size_t(line.size())) != line.size()) {
            ::close(_fd);
            _fd = -1;
        }
    }
};

// The placeholder of one rename back, announced in the run's journal.
class UndoPlaceholder : public PlaceholderNotes {
  public:
    UndoPlaceholder(UndoNotes& notes, const QString& run, qint64 id)
        : _notes(notes), _run(run), _id(id) {}
    QString beforeMaking(const QString&) override { return _notes.announce(_run, _id); }
    void made(const QString&, const FileIdentity& identity) override {
        _notes.placed(_run, _id, identity);
    }

  private:
    UndoNotes& _notes;
    const QString& _run;
    qint64 _id;
};

// FAT keeps modification times to 2 seconds, exFAT through FUSE to the second; a placeholder
// stamped further than this from its announcement was not made by the rename that announced it.
constexpr qint64 placeholderClockSlackMs = 3000;

bool isRecordedPlaceholder(const QString& path, const JournalPlaceholder& recorded) {
    const std::optional<FileIdentity> now = identityOf(path);
    if (!now) return false;
    if (recorded.identity) return *now == *recorded.identity;
    const qint64 stamped = now->mtimeNs / 1000000;
    return std::abs(stamped - recorded.announced.toMSecsSinceEpoch()) <= placeholderClockSlackMs;
}

// Looks at the placeholders of `rename` that may still stand, removes those that do, and notes in
// the journal each one settled. Appends what it removed and what it had to leave.
void settlePlaceholders(UndoNotes& notes, const QString& run, const JournalRename& rename,
                        QStringList* removed, QStringList* left) {
    struct Candidate {
        const std::optional<JournalPlaceholder>& recorded;
        QString path;
        PlaceholderOf of;
        bool open;
    };
    // A run's placeholder is taken by its rename or removed when that fails; only a rename whose
    // outcome is not known may have left it. An undo's is checked until the file is back.
    const Candidate candidates[] = {
        {rename.placeholder, rename.to, PlaceholderOf::Run,
         rename.outcome == JournalRename::Outcome::Unknown},
        {rename.undoPlaceholder, rename.from, PlaceholderOf::Undo, !rename.undone},
    };
    for (const Candidate& candidate : candidates) {
        if (!candidate.recorded || candidate.recorded->cleared || !candidate.open) continue;
        const PlaceholderFate fate = clearPlaceholder(candidate.path, *candidate.recorded);
        switch (fate.kind) {
        case PlaceholderFate::Kind::Removed:
            removed->append(candidate.path);
            [[fallthrough]];
        case PlaceholderFate::Kind::Gone:
            notes.cleared(run, rename.id, candidate.of);
            break;
        case PlaceholderFate::Kind::Left:
            left->append(fate.reason);
            break;
        case PlaceholderFate::Kind::Unreachable:
            break;
        }
    }
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool folderReachable(const QString& path) {
    struct stat folder {};
    return ::stat(encodePath(folderOf(path)).constData(), &folder) == 0 && S_ISDIR(folder.st_mode);
}

// Removes what a copy left at its temporary name, if anything. The name was the run's own,
// journaled before the file was made with O_EXCL; the size guards against a file that is plainly
// something else.
PlaceholderFate discardTemp(const JournalCopy& copy) {
    const QByteArray name = encodePath(copy.temp);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return {folderReachable(copy.temp) ? PlaceholderFate::Kind::Gone
                                           : PlaceholderFate::Kind::Unreachable,
                {}};
    if (!S_ISREG(info.st_mode) || (copy.identity && qint64(info.st_size) > copy.identity->size))
        return {PlaceholderFate::Kind::Left,
                QStringLiteral("%1 stands where a stopped copy kept its temporary file, but it is "
                               "not that file, so it was left")
                    .arg(displayPath(copy.temp))};
    if (::unlink(name.constData()) != 0)
        return {PlaceholderFate::Kind::Left,
                QStringLiteral("the temporary file %1 of a stopped copy cannot be removed: %2")
                    .arg(displayPath(copy.temp), systemError())};
    return {PlaceholderFate::Kind::Removed, {}};
}

void settleTemp(UndoNotes& notes, const QString& run, const JournalCopy& copy, QStringList* removed,
                QStringList* left) {
    if (copy.discarded || copy.outcome == JournalRename::Outcome::Done) return;
    const PlaceholderFate fate = discardTemp(copy);
    switch (fate.kind) {
    case PlaceholderFate::Kind::Removed:
        removed->append(copy.temp);
        [[fallthrough]];
    case PlaceholderFate::Kind::Gone:
        notes.discarded(run, copy.id);
        break;
    case PlaceholderFate::Kind::Left:
        left->append(fate.reason);
        break;
    case PlaceholderFate::Kind::Unreachable:
        break;
    }
}

// The rename as an undo finds it: a photograph or sidecar whose metadata the run rewrote, and
// whose earlier bytes an undo gave back, is a new file with the bytes renamed.
JournalRename asFoundNow(const JournalRun& run, const JournalRename& rename) {
    if (run.metadata.isEmpty() || !rename.identity || identityOf(rename.to) == rename.identity)
        return rename;
    for (const JournalMetadata& metadata : run.metadata)
        if (holdsBytesBefore(metadata, rename.to)) {
            JournalRename found = rename;
            found.identity = identityOf(rename.to);
            return found;
        }
    return rename;
}

} // namespace

CopyRemoval removeCopy(const JournalCopy& copy) {
    CopyRemoval removal{copy.to, copy.from, CopyRemoval::Kind::Refused, {}};
    const QByteArray name = encodePath(copy.to);
    const int fd = openForReading(copy.to);
    if (fd < 0) {
        if (errno == ENOENT && folderReachable(copy.to))
            removal.kind = CopyRemoval::Kind::Gone;
        else if (errno == ENOENT)
            removal.reason = QStringLiteral("its folder cannot be reached");
        else
            removal.reason = systemError();
        return removal;
    }
    struct stat opened {};
    QString error;
    std::optional<QByteArray> digest;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) digest = digestOfOpenFile(fd, &error);
    ::close(fd);
    if (!digest) {
        removal.reason = error.isEmpty() ? QStringLiteral("it is not a regular file") : error;
        return removal;
    }
    if (*digest != copy.digest) {
        removal.reason = QStringLiteral("the file there is not the copy made: it was changed or "
                                        "replaced since");
        return removal;
    }
    // The name must still hold the file just read, not one put in its place meanwhile.
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0 || now.st_dev != opened.st_dev ||
        now.st_ino != opened.st_ino) {
        removal.reason = QStringLiteral("the file there was replaced while it was checked");
        return removal;
    }
    if (::unlink(name.constData()) != 0) {
        removal.reason = systemError();
        return removal;
    }
    removal.kind = CopyRemoval::Kind::Removed;
    return removal;
}

PlaceholderFate clearPlaceholder(const QString& path, const JournalPlaceholder& recorded) {
    const QByteArray name = encodePath(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        struct stat folder {};
        // A card taken out shows no file either: only a folder that is there shows it gone.
        const bool folderThere =
            ::stat(encodePath(folderOf(path)).constData(), &folder) == 0 && S_ISDIR(folder.st_mode);
        return {folderThere ? PlaceholderFate::Kind::Gone : PlaceholderFate::Kind::Unreachable, {}};
    }
    // The rename onto it was made, or someone's file has taken the name: no placeholder of ours.
    if (!S_ISREG(info.st_mode) || info.st_size != 0) return {};
    if (!isRecordedPlaceholder(path, recorded))
        return {PlaceholderFate::Kind::Left,
                QStringLiteral("an empty file stands at %1, where a rename was stopped after "
                               "making its placeholder, but it is not the placeholder the journal "
                               "recorded, so it was left; delete it if nobody made it")
                    .arg(displayPath(path))};
    if (::unlink(name.constData()) != 0)
        return {PlaceholderFate::Kind::Left,
                QStringLiteral("the empty placeholder at %1, left by a rename that was stopped, "
                               "cannot be removed: %2")
                    .arg(displayPath(path), QString::fromLocal8Bit(std::strerror(errno)))};
    return {PlaceholderFate::Kind::Removed, {}};
}

RestoreResult restoreRename(const JournalRename& rename, PlaceholderNotes* notes) {
    if (!rename.identity) return restoreWithoutIdentity(rename, notes);
    RestoreResult result = unsettled(rename);
    if (identityOf(rename.to) == rename.identity) {
        result.reason = renameNoReplace(rename.to, rename.from, notes);
        if (result.reason.isEmpty()) result.kind = Kind::Restored;
        return result;
    }
    if (identityOf(rename.from) == rename.identity) {
        result.kind = Kind::InPlace;
        return result;
    }
    if (!identityOf(rename.to))
        result.reason = QStringLiteral("the file is no longer there");
    else
        result.reason = QStringLiteral("the file there is not the one renamed: it was replaced "
                                       "or changed since");
    return result;
}

qint64 UndoReport::count(Kind kind) const {
    return std::count_if(results.cbegin(), results.cend(),
                         [kind](const RestoreResult& r) { return r.kind == kind; });
}

bool UndoReport::ok() const {
    return problems.isEmpty() && count(Kind::Refused) == 0 &&
           std::none_of(
               copies.cbegin(), copies.cend(),
               [](const CopyRemoval& c) { return c.kind == CopyRemoval::Kind::Refused; }) &&
           std::none_of(metadata.cbegin(), metadata.cend(), [](const MetadataRestore& m) {
               return m.kind == MetadataRestore::Kind::Refused;
           });
}

UndoReport undoJournal(const QString& fileName) {
    UndoReport report;
    if (journalInUse(fileName)) {
        report.problems.append(
            QStringLiteral("a run is still writing the journal %1; undo it once the run has "
                           "ended")
                .arg(fileName));
        return report;
    }
    const JournalContents contents = readJournal(fileName);
    report.problems = contents.problems;
    UndoNotes notes(fileName);
    // The last rename first: a later rename may have taken a name that an earlier one gave up.
    for (auto run = contents.runs.crbegin(); run != contents.runs.crend(); ++run) {
        const QString& runId = run->header.run;
        // Before the renames back: each write stands at the new name its set was given.
        for (auto metadata = run->metadata.crbegin(); metadata != run->metadata.crend();
             ++metadata) {
            if (metadata->undone) continue;
            const MetadataRestore restored = restoreMetadata(*metadata);
            if (restored.kind != MetadataRestore::Kind::Refused) notes.settled(runId, metadata->id);
            report.metadata.append(restored);
        }
        for (auto rename = run->renames.crbegin(); rename != run->renames.crend(); ++rename) {
            if (rename->outcome == JournalRename::Outcome::Failed) continue;
            // First, so that a placeholder under the old name does not stand in the file's way,
            // and also for a file brought back before: a placeholder an older undo left stays
            // known until it is gone.
            settlePlaceholders(notes, runId, *rename, &report.removedPlaceholders,
                               &report.problems);
            if (rename->undone) continue;
            // Journals from before lines named their run cannot name a placeholder's run.
            UndoPlaceholder placeholder(notes, runId, rename->id);
            const RestoreResult result =
                restoreRename(asFoundNow(*run, *rename), runId.isEmpty() ? nullptr : &placeholder);
            if (result.kind != Kind::Refused) notes.settled(runId, rename->id);
            report.results.append(result);
        }
        for (auto copy = run->copies.crbegin(); copy != run->copies.crend(); ++copy) {
            settleTemp(notes, runId, *copy, &report.removedTemporaries, &report.problems);
            // A copy without its digest never took its name: there is nothing of it to remove.
            if (copy->undone || copy->outcome == JournalRename::Outcome::Failed ||
                copy->digest.isEmpty())
                continue;
            const CopyRemoval removal = removeCopy(*copy);
            if (removal.kind != CopyRemoval::Kind::Refused) notes.settled(runId, copy->id);
            report.copies.append(removal);
        }
        // Deepest first; a folder that holds anything, such as a file whose undo was refused
        // or one the user put there since, stays.
        for (auto folder = run->madeFolders.crbegin(); folder != run->madeFolders.crend(); ++folder)
            ::rmdir(encodePath(*folder).constData());
    }
    return report;
}

PlaceholderSweep clearLeftPlaceholders() {
    PlaceholderSweep sweep;
    // The journals found with nothing to clear, by their stamp then: each run starts with this
    // sweep, and the history only grows.
    static QMutex mutex;
    static QHash<QString, JournalStamp> settled;
    const QMutexLocker lock(&mutex);
    for (const QString& journal : runJournals()) {
        const std::optional<JournalStamp> stamp = journalStamp(journal);
        if (!stamp || settled.value(journal) == *stamp) continue;
        // Most journals need no parsing: one that names no placeholder, or whose run ended (every
        // placeholder of an ended run was taken by its rename or removed), has none to leave.
        QFile file(journal);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = file.readAll();
        file.close();
        if (!text.contains("\"placeholder\"") || text.contains("\"end\":")) {
            settled.insert(journal, *stamp);
            continue;
        }
        if (journalInUse(journal)) continue;
        const JournalContents contents = readJournal(journal);
        UndoNotes notes(journal);
        for (const JournalRun& run : contents.runs)
            for (const JournalRename& rename : run.renames)
                if (rename.outcome != JournalRename::Outcome::Failed)
                    settlePlaceholders(notes, run.header.run, rename, &sweep.removed, &sweep.left);
    }
    return sweep;
}

PlaceholderSweep clearLeftCopies() {
    PlaceholderSweep sweep;
    for (const QString& journal : runJournals()) {
        QFile file(journal);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = file.readAll();
        file.close();
        // A run that ended removed its temporary files itself, or said why it could not.
        if (!text.contains("\"copy\"") || text.contains("\"end\":") || journalInUse(journal))
            continue;
        const JournalContents contents = readJournal(journal);
        UndoNotes notes(journal);
        for (const JournalRun& run : contents.runs)
            for (const JournalCopy& copy : run.copies)
                settleTemp(notes, run.header.run, copy, &sweep.removed, &sweep.left);
    }
    return sweep;
}

} // namespace brindle
