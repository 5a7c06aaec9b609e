/*
 * Copies sets of files to one or more destinations, giving a copy its final name only after its
 * bytes and its journal entry are settled. The constructor lays out the outcomes and totals the
 * work; run then goes set by set and, within a set, destination by destination. For each pair,
 * _copySet turns away targets that lead into the source or through a link, _chooseBase finds one
 * name for the set, and _copy writes what is not there yet. A text in `_stopped` ends all these
 * loops. run asks neither importDestinationProblem nor spaceProblem: that is left to its caller.
 */
#include "core/ingest/import_copies.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/content_digest.h"
#include "core/fs/disk_rename.h"
#include "core/fs/file_identity.h"
#include "core/ingest/verified_copy.h"
#include "core/journal/run_history.h"
#include "core/journal/run_journal.h"

#include <QHash>
#include <QLocale>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace brindle {

namespace {

// FAT keeps file times to 2 seconds: a copy there shows its source's time rounded.
constexpr qint64 timeSlackNs = 2'000'000'000;
// A set that finds this many of its names taken is refused rather than searched on.
constexpr int lastCounter = 9999;

// By default a link is looked at itself, so even a dangling one counts as something standing at a
// target. `follow` is for folders, where a link to a folder will do. Every failure gives no value,
// not only a missing file.
std::optional<struct stat> statOf(const QString& path, bool follow = false) {
    struct stat info {};
    const QByteArray name = encodePath(path);
    if ((follow ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return std::nullopt;
    return info;
}

// Nanoseconds since the epoch, the same reckoning as FileIdentity::mtimeNs.
qint64 mtimeNs(const struct stat& info) {
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// The folder that holds `path` or would: the nearest one of its folders that exists.
QString nearestFolder(const QString& path) {
    QString folder = path;
    // The root is its own folder; the second test ends the climb there even if stat fails on it.
    while (!statOf(folder, true) && folderOf(folder) != folder)
        folder = folderOf(folder);
    return folder;
}

// The first folder from `destination` down to `folder` (not `destination` itself, which the user
// chose) that is a symbolic link: a copy made through it would land outside the destination.
// Empty when there is none.
QString linkOnTheWay(const QString& destination, const QString& folder) {
    const QString prefix = folderPrefix(destination);
    // Climbs from `folder` towards the destination, so of several links the one nearest the file
    // is returned. Folders not made yet have no stat and are passed over.
    for (QString below = folder; below.startsWith(prefix); below = folderOf(below)) {
        const std::optional<struct stat> info = statOf(below);
        if (info && S_ISLNK(info->st_mode)) return below;
    }
    return QString();
}

// SI units in the C locale, so 1500000 bytes read "1.5 MB" whatever the user's language.
QString sizeText(qint64 bytes) {
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// The relative path of `file` as its folder (empty for the top), its base, and its tail from
// `base` on; no tail when its name does not begin with `base`.
struct NameParts {
    QString folder;
    QString name;
};

// "2024/05/a.jpg" gives "2024/05" and "a.jpg"; "a.jpg" gives an empty folder and "a.jpg".
NameParts partsOf(const QString& relative) {
    const qsizetype slash = relative.lastIndexOf(u'/');
    if (slash < 0) return {QString(), relative};
    return {relative.left(slash), relative.mid(slash + 1)};
}

} // namespace

ImportRate importRate(const ImportProgress& progress, qint64 elapsedMs) {
    // Too early a figure would jump about, and without any bytes done the division below would be
    // by zero. The result is then a default ImportRate.
    if (elapsedMs < 500 || progress.bytesDone <= 0) return {};
    const double perSecond = double(progress.bytesDone) * 1000.0 / double(elapsedMs);
    // With 50 MB of 200 MB done after 2000 ms, the rate is 25 MB a second and 150 / 25 = 6 seconds
    // remain. The remainder is held at zero, because a source that grew since the totals were
    // taken can push bytesDone past them.
    return {true, qint64(perSecond),
            qint64(double(std::max<qint64>(0, progress.bytes - progress.bytesDone)) / perSecond)};
}

QString importDestinationProblem(const QString& sourceFolder, const QStringList& destinations) {
    // Resolved, so that neither a link nor a second way to the same folder hides where it is.
    const QString source = folderPrefix(resolvedPath(sourceFolder));
    QStringList seen;
    for (const QString& destination : destinations) {
        if (destination.isEmpty()) return QStringLiteral("a destination needs a folder");
        const QString folder = folderPrefix(resolvedPath(destination));
        // The source folder itself counts as inside too, as the two prefixes are then equal.
        if (folder.startsWith(source))
            return QStringLiteral("the destination %1 lies inside the source %2")
                .arg(destination, sourceFolder);
        if (seen.contains(folder))
            return QStringLiteral("the destination and the backup are the same folder %1")
                .arg(destination);
        seen.append(folder);
    }
    return QString();
}

// The run's id is the journal's file name without its extension, so both come from the same `now`.
std::shared_ptr<RunJournal> newImportJournal(const QString& nameTemplate,
                                             const QString& sourceFolder) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString file = newRunJournalPath(now);
    return std::make_shared<RunJournal>(
        RunHeader{
            withoutExtension(lastComponent(file)), now, nameTemplate, {absolutePath(sourceFolder)}},
        QStringList{file});
}

// Resolves links even when the end of the path does not exist yet: the nearest existing folder
// goes through realpath and the missing parts are put back after it. If /mnt/card links to
// /media/a, then /mnt/card/new/x becomes /media/a/new/x although "new" is still to be made.
QString resolvedPath(const QString& path) {
    QString existing = absolutePath(path);
    QStringList below;
    while (!statOf(existing, true) && folderOf(existing) != existing) {
        below.prepend(lastComponent(existing));
        existing = folderOf(existing);
    }
    // Given a null buffer, realpath allocates the result, which has to be freed here. When it
    // fails, the unresolved absolute path is the answer.
    char* real = ::realpath(encodePath(existing).constData(), nullptr);
    if (real == nullptr) return absolutePath(path);
    QString resolved = decodePath(QByteArray(real));
    std::free(real);
    for (const QString& part : std::as_const(below))
        resolved = joinPath(resolved, part);
    return resolved;
}

// Fills `_outcomes` with one list per set and destination, destinations varying fastest, the order
// _copySet's index relies on. The totals count a file once for each destination. Files of refused
// sets get an outcome but are left out of the totals, and a source that cannot be statted adds a
// file but no bytes.
Import::Import(QList<ImportSet> sets, QStringList destinations, std::shared_ptr<RunJournal> journal,
               const QString& sourceFolder)
    : _source(folderPrefix(resolvedPath(sourceFolder))), _sets(std::move(sets)),
      _destinations(std::move(destinations)), _journal(std::move(journal)) {
    for (qsizetype s = 0; s < _sets.size(); ++s)
        for (qsizetype d = 0; d < _destinations.size(); ++d) {
            QList<CopyOutcome> outcomes;
            for (const ImportFile& file : std::as_const(_sets.at(s).files)) {
                outcomes.append({file.source, QString(), CopyOutcome::Status::NotTried, {}});
                if (_sets.at(s).refused.isEmpty()) {
                    ++_progress.files;
                    if (const std::optional<struct stat> info = statOf(file.source))
                        _progress.bytes += qint64(info->st_size);
                }
            }
            _outcomes.append(outcomes);
        }
}

// Adds up what the copies need on each file system and holds it against what is free there,
// returning the first problem found or an empty text. Nothing is written, so the answer is an
// estimate from this moment.
QString Import::spaceProblem() const {
    struct Need {
        QString folder;
        qint64 bytes = 0;
    };
    // By file system: two destinations on one disk share its free space.
    QHash<dev_t, Need> needs;
    for (const QString& destination : _destinations) {
        // The destination may not exist yet; the folder it would be made in then tells the disk
        // and the permission.
        const QString folder = nearestFolder(absolutePath(destination));
        const std::optional<struct stat> info = statOf(folder, true);
        if (!info || !S_ISDIR(info->st_mode))
            return QStringLiteral("%1 is no folder").arg(displayPath(folder));
        // Making an entry in a folder takes both write and search permission.
        if (::access(encodePath(folder).constData(), W_OK | X_OK) != 0)
            return QStringLiteral("cannot write in %1: %2")
                .arg(displayPath(folder), QString::fromLocal8Bit(std::strerror(errno)));
        // Two destinations on one device add to the same entry: 10 GB of photographs then need 20
        // GB. The first folder met stands for the disk in messages.
        Need& need = needs[info->st_dev];
        if (need.folder.isEmpty()) need.folder = folder;
        for (const ImportSet& set : _sets) {
            if (!set.refused.isEmpty()) continue;
            for (const ImportFile& file : set.files) {
                const std::optional<struct stat> source = statOf(file.source);
                if (!source) continue;
                // A file of the same size under its name is most likely its copy from an
                // earlier import: asking room for it again would refuse a resumed import.
                const std::optional<struct stat> there =
                    statOf(joinPath(absolutePath(destination), file.relative));
                if (!there || there->st_size != source->st_size) need.bytes += source->st_size;
            }
        }
    }
    for (const Need& need : std::as_const(needs)) {
        struct statvfs space {};
        if (::statvfs(encodePath(need.folder).constData(), &space) != 0)
            return QStringLiteral("cannot tell the free space of %1: %2")
                .arg(displayPath(need.folder), QString::fromLocal8Bit(std::strerror(errno)));
        // f_bavail counts the blocks open to ordinary users, leaving out those reserved for root,
        // in units of f_frsize.
        const qint64 free = qint64(space.f_bavail) * qint64(space.f_frsize);
        if (need.bytes > free)
            return QStringLiteral("not enough space on the disk of %1: the copies need %2, and "
                                  "%3 is free")
                .arg(displayPath(need.folder), sizeText(need.bytes), sizeText(free));
    }
    return QString();
}

// Blocks until every set is handled or `_stopped` is filled; `progress` is called on this thread.
// Outcomes not reached keep the status NotTried.
void Import::run(const std::function<void(const ImportProgress&)>& progress) {
    _tellProgress = progress;
    _tell();
    for (qsizetype s = 0; s < _sets.size() && _stopped.isEmpty(); ++s) {
        // The next set is announced while this one is copied, so the card can already be read for
        // it.
        if (s + 1 < _sets.size())
            for (const ImportFile& file : _sets.at(s + 1).files)
                readAhead(file.source);
        for (qsizetype d = 0; d < _destinations.size() && _stopped.isEmpty(); ++d)
            _copySet(s, d);
    }
}

// The one place where a request to stop becomes `_stopped`, so a stop takes effect only when
// progress is told. An earlier reason, such as a journal that failed, is not overwritten.
void Import::_tell() {
    if (_stopRequested && _stopped.isEmpty())
        _stopped = QStringLiteral("the import was stopped before its end");
    if (_tellProgress) _tellProgress(_progress);
}

// Handles one set for one destination. The checks on where the copies would land come before any
// writing and fail the set as a whole, so that its files are not split up; past them, each file
// has its own outcome.
void Import::_copySet(qsizetype s, qsizetype d) {
    const ImportSet& set = _sets.at(s);
    // With two destinations, set 3 and destination 1 are at 3 * 2 + 1 = 7.
    QList<CopyOutcome>& outcomes = _outcomes[s * _destinations.size() + d];
    const QString destination = absolutePath(_destinations.at(d));
    // These files were never in the totals, so filesDone stays as it is.
    if (!set.refused.isEmpty()) {
        for (CopyOutcome& outcome : outcomes) {
            outcome.status = CopyOutcome::Status::Failed;
            outcome.error = set.refused;
        }
        return;
    }
    // Both paths are resolved, so a link or a ".." in the template's folder cannot hide that the
    // target is in the source. One such file fails the whole set.
    for (const ImportFile& file : set.files) {
        // A template's folder may lead back into the card when the destination holds it.
        if (!folderPrefix(resolvedPath(joinPath(destination, file.relative))).startsWith(_source))
            continue;
        for (qsizetype i = 0; i < outcomes.size(); ++i) {
            outcomes[i].target = joinPath(destination, set.files.at(i).relative);
            outcomes[i].status = CopyOutcome::Status::Failed;
            outcomes[i].error =
                QStringLiteral("the copy would land in the folder it is copied from");
        }
        _progress.filesDone += outcomes.size();
        _tell();
        return;
    }
    for (const ImportFile& file : set.files) {
        const QString link =
            linkOnTheWay(destination, folderOf(joinPath(destination, file.relative)));
        if (link.isEmpty()) continue;
        for (qsizetype i = 0; i < outcomes.size(); ++i) {
            outcomes[i].target = joinPath(destination, set.files.at(i).relative);
            outcomes[i].status = CopyOutcome::Status::Failed;
            outcomes[i].error = QStringLiteral("%1 is a symbolic link, which would take the copy "
                                               "out of the destination")
                                    .arg(displayPath(link));
        }
        _progress.filesDone += outcomes.size();
        _tell();
        return;
    }
    // The files of a set share their folder and base, and keep doing so: a counter goes on
    // the base, for all of them.
    const NameParts first = partsOf(set.files.first().relative);
    const QString base = withoutExtension(first.name);
    QStringList tails;
    // `tails` and `shared` run in step: tails[t] belongs to file shared[t]. For "IMG_1.CR3" and
    // "IMG_1.CR3.xmp" the base is "IMG_1" and the tails are ".CR3" and ".CR3.xmp". A file in
    // another folder or with another base is in neither list.
    QList<qsizetype> shared;
    for (qsizetype i = 0; i < set.files.size(); ++i) {
        const NameParts parts = partsOf(set.files.at(i).relative);
        if (parts.folder == first.folder && parts.name.startsWith(base)) {
            tails.append(parts.name.mid(base.size()));
            shared.append(i);
        }
    }
    const QString folder =
        first.folder.isEmpty() ? destination : joinPath(destination, first.folder);
    QList<bool> present;
    const QString chosen = _chooseBase(set, folder, base, tails, shared, &present);
    for (qsizetype i = 0; i < set.files.size() && _stopped.isEmpty(); ++i) {
        const ImportFile& file = set.files.at(i);
        CopyOutcome& outcome = outcomes[i];
        // The file's place in `tails` and `present`, or -1 when it does not share the base.
        const qsizetype at = shared.indexOf(i);
        const std::optional<struct stat> sourceInfo = statOf(file.source);
        const qint64 size = sourceInfo ? qint64(sourceInfo->st_size) : 0;
        // Remembered because _copy moves bytesDone forward while it works; the sum is set afresh
        // after the file.
        const qint64 bytesBefore = _progress.bytesDone;
        if (at < 0) {
            // A file whose name does not follow the photograph's takes its own, or nothing.
            outcome.target = joinPath(destination, file.relative);
            if (statOf(outcome.target) && !_holdsSource(outcome.target, file.source)) {
                outcome.status = CopyOutcome::Status::Failed;
                outcome.error = QStringLiteral("%1 is taken").arg(displayPath(outcome.target));
            } else if (statOf(outcome.target)) {
                outcome.status = CopyOutcome::Status::AlreadyCopied;
            } else {
                outcome = _copy(file.source, outcome.target);
            }
        } else if (chosen.isEmpty()) {
            outcome.target = joinPath(folder, base + tails.at(at));
            outcome.status = CopyOutcome::Status::Failed;
            outcome.error = QStringLiteral("no free name: %1 and its numbered names up to (%2) "
                                           "are taken")
                                .arg(displayPath(outcome.target))
                                .arg(lastCounter);
        } else {
            outcome.target = joinPath(folder, chosen + tails.at(at));
            // `present` is in step with `tails` only when a base was chosen, which the branch
            // above has made sure of.
            if (present.at(at))
                outcome.status = CopyOutcome::Status::AlreadyCopied;
            else
                outcome = _copy(file.source, outcome.target);
        }
        // _copy leaves NotTried only when the journal refused an entry. The file is then not
        // counted as done, and `_stopped` already ends the loops outside.
        if (outcome.status == CopyOutcome::Status::NotTried) return;
        ++_progress.filesDone;
        // Counts the source's size exactly once, whether the file was copied, was already there or
        // failed halfway.
        _progress.bytesDone = bytesBefore + size;
        _tell();
    }
}

// Tries the base, then "base (2)", "base (3)" and so on, until each tail is either free or already
// held by this set's own file. With "IMG_1.CR3" taken by another photograph, both files of the set
// become "IMG_1 (2)". A half-finished earlier import is found again under the same base, and
// `present` tells which files to skip. Empty when no counter will do.
QString Import::_chooseBase(const ImportSet& set, const QString& folder, const QString& base,
                            const QStringList& tails, const QList<qsizetype>& members,
                            QList<bool>* present) {
    for (int counter = 1; counter <= lastCounter; counter = counter == 1 ? 2 : counter + 1) {
        const QString candidate =
            counter == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(counter);
        present->clear();
        // The first name held by something else ends the search for this candidate and leaves
        // `present` short; it is whole only when a base is returned.
        bool free = true;
        for (qsizetype t = 0; t < tails.size() && free; ++t) {
            const QString path = joinPath(folder, candidate + tails.at(t));
            if (!statOf(path)) {
                present->append(false);
                continue;
            }
            const bool same = _holdsSource(path, set.files.at(members.at(t)).source);
            present->append(same);
            free = same;
        }
        if (free) return candidate;
    }
    return QString();
}

// Whether `target` is already a copy of `source`. Type, size and time are compared first, as they
// cost no reading; only a file that passes them has its contents digested. Times 2 seconds apart
// still pass, times further apart do not, even if the bytes are equal.
bool Import::_holdsSource(const QString& target, const QString& source) {
    const std::optional<struct stat> there = statOf(target);
    const std::optional<struct stat> from = statOf(source);
    if (!there || !from || !S_ISREG(there->st_mode) || there->st_size != from->st_size ||
        std::llabs(mtimeNs(*there) - mtimeNs(*from)) > timeSlackNs)
        return false;
    // A source's digest is kept, so that further candidates and destinations do not read the card
    // again. A failed read is not kept and may be tried again.
    auto known = _sourceDigests.find(source);
    if (known == _sourceDigests.end()) {
        const std::optional<QByteArray> digest = digestOfFile(source);
        if (!digest) return false;
        known = _sourceDigests.insert(source, *digest);
    }
    // A target that cannot be read has no digest and so never equals the source's.
    return digestOfFile(target) == *known;
}

// Makes the missing folders from the top down. A refusal by the journal stops the whole import,
// while a mkdir that fails is the problem of this file alone; _copy tells the two apart by
// `_stopped`.
QString Import::_makeFolders(const QString& folder) {
    QStringList missing;
    for (QString above = folder; !statOf(above, true); above = folderOf(above)) {
        missing.prepend(above);
        if (folderOf(above) == above) break;
    }
    for (const QString& made : std::as_const(missing)) {
        // Journaled first, so that an undo, also after a crash, removes it once it is empty.
        if (const QString error = _journal->folder(made); !error.isEmpty()) {
            _stopped = error;
            return error;
        }
        // EEXIST is accepted, as another program may have made the folder since it was looked for.
        if (::mkdir(encodePath(made).constData(), 0777) != 0 && errno != EEXIST)
            return QStringLiteral("cannot make the folder %1: %2")
                .arg(displayPath(made), QString::fromLocal8Bit(std::strerror(errno)));
        // The new entry is recorded in the folder above, so that is the one to sync.
        syncFolder(folderOf(made));
    }
    return QString();
}

// Copies one file in steps the journal can follow: folders, intent, bytes under a temporary name,
// digest, rename, outcome. The order matters: each change on disk is announced before it is made,
// so a run cut short leaves a record of what may be lying about.
CopyOutcome Import::_copy(const QString& source, const QString& target) {
    CopyOutcome outcome{source, target, CopyOutcome::Status::Failed, {}};
    if (const QString error = _makeFolders(folderOf(target)); !error.isEmpty()) {
        if (!_stopped.isEmpty()) outcome.status = CopyOutcome::Status::NotTried;
        outcome.error = error;
        return outcome;
    }
    QString error;
    const std::optional<FileIdentity> identity = identityOf(source, &error);
    if (!identity) {
        outcome.error = QStringLiteral("cannot read the source: %1").arg(error);
        return outcome;
    }
    const QString temp = temporaryNameFor(target);
    qint64 id = 0;
    // The intent names the temporary file before it exists, and `id` ties the later entries to it.
    // Without this entry nothing may be written, so a refusal stops the import.
    if (const QString refused =
            _journal->copyIntent(absolutePath(source), target, temp, *identity, &id);
        !refused.isEmpty()) {
        _stopped = refused;
        outcome.status = CopyOutcome::Status::NotTried;
        return outcome;
    }
    // The callback returns nothing, so a stop asked for meanwhile does not break off this file: it
    // is still renamed and recorded, and the loop in _copySet ends after it.
    const VerifiedCopy copy = copyVerified(source, temp, [this](qint64 bytes) {
        _progress.bytesDone += bytes;
        _tell();
    });
    // For failures once the temporary file is whole: removes it, records why, and returns the
    // outcome as Failed. It is journaled as discarded only when it is really gone, whether removed
    // here or missing already; otherwise the journal goes on naming it.
    const auto fail = [&](const QString& why) {
        const bool removed = ::unlink(encodePath(temp).constData()) == 0 || errno == ENOENT;
        if (removed) _journal->discarded(id);
        _journal->outcome(id, why);
        outcome.error = why;
        return outcome;
    };
    if (!copy.error.isEmpty()) {
        // Discarded is recorded only if the copy reports that it made nothing; else the entry
        // stays open for the file that may remain.
        if (!copy.made) _journal->discarded(id);
        _journal->outcome(id, copy.error);
        outcome.error = copy.error;
        return outcome;
    }
    // The copy had to read the source anyway; its digest spares _holdsSource that reading for the
    // next destination.
    _sourceDigests.insert(source, copy.digest);
    // The digest is journaled before the rename, so no file stands under its final name without a
    // record of its contents.
    if (const QString refused = _journal->copied(id, copy.digest); !refused.isEmpty()) {
        _stopped = refused;
        return fail(refused);
    }
    // The name was free when _chooseBase looked, but another program may have taken it during the
    // copy. The rename then refuses, and the file found at `target` is left alone.
    if (const QString refused = renameNoReplace(temp, target); !refused.isEmpty())
        return fail(
            statOf(target)
                ? QStringLiteral("%1 was taken while it was copied").arg(displayPath(target))
                : refused);
    // The folder is synced before success is journaled, so the journal does not run ahead of the
    // disk.
    syncFolder(folderOf(target));
    _journal->outcome(id, QString());
    outcome.status = CopyOutcome::Status::Copied;
    return outcome;
}

} // namespace brindle
