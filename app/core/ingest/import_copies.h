// An import: every file of the sets copied into each destination under its name from the plan,
// each copy verified and journaled like a rename, so that it is undone like one. A name already
// taken by another file gives the set the next free " (n)"; a name that holds this very file
// already (an import cut short and started again) is no copy to make.
#pragma once

#include "core/ingest/import_sets.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace brindle {

class RunJournal;

// `path` made absolute, with every symbolic link of the part of it that exists resolved: where
// a file would land, whichever way the path goes there.
QString resolvedPath(const QString& path);

struct CopyOutcome {
    enum class Status {
        Copied,        // the file system holds the verified copy under `target`
        AlreadyCopied, // `target` held a file with the source's size, time and contents
        Failed,        // no copy under `target`; `error` says why
        NotTried,      // the import stopped before it
    };
    QString source;
    QString target; // where it is, or would have been
    Status status = Status::NotTried;
    QString error;
};

struct ImportProgress {
    qint64 files = 0; // copies to make, over every destination
    qint64 filesDone = 0;
    qint64 bytes = 0;
    qint64 bytesDone = 0;
};

// The speed so far and the time left at that speed, once there is enough to tell: after half a
// second and the first bytes.
struct ImportRate {
    bool known = false;
    qint64 bytesPerSecond = 0;
    qint64 secondsLeft = 0;
};
ImportRate importRate(const ImportProgress& progress, qint64 elapsedMs);

// Why copies of `sourceFolder` cannot go to `destinations` (a destination inside the source, for
// the card is only ever read, or the same folder twice); empty when they can.
QString importDestinationProblem(const QString& sourceFolder, const QStringList& destinations);

// A new run in the history for an import of `sourceFolder` named by `nameTemplate`.
std::shared_ptr<RunJournal> newImportJournal(const QString& nameTemplate,
                                             const QString& sourceFolder);

class Import {
  public:
    // Copies `sets` into each of `destinations`, journaled in `journal`; never into
    // `sourceFolder`, the folder the sets were listed from, or a folder below it.
    Import(QList<ImportSet> sets, QStringList destinations, std::shared_ptr<RunJournal> journal,
           const QString& sourceFolder);

    // Why the destinations cannot hold what is to be copied (the sum of the sizes against the
    // free space of each file system, a file already in place counted as such), or cannot be
    // written at all; empty when they can.
    QString spaceProblem() const;

    // Makes the copies, one after the other, telling `progress` after each piece. Stops where the
    // journal refuses a line: nothing is copied without it.
    void run(const std::function<void(const ImportProgress&)>& progress = {});
    // Asks a run on another thread to stop after the copy under way, which is finished and
    // journaled as any other; `stopped` then says so.
    void requestStop() { _stopRequested = true; }

    const QList<ImportSet>& sets() const { return _sets; }
    const QStringList& destinations() const { return _destinations; }
    // For set `set` in destination `destination`: one outcome per file of the set, in order.
    const QList<CopyOutcome>& outcomes(qsizetype set, qsizetype destination) const {
        return _outcomes.at(set * _destinations.size() + destination);
    }
    // Why the import stopped before its end; empty when it did not.
    const QString& stopped() const { return _stopped; }
    const ImportProgress& progress() const { return _progress; }

  private:
    void _copySet(qsizetype set, qsizetype destination);
    // The base name the set takes in `folder`: its own, else the first " (n)" at which every
    // file of the set is free or holds its source already.
    // `tails[i]` ends the name of file `members[i]` of the set; `present[i]` tells whether that
    // file is in place already under the base chosen.
    QString _chooseBase(const ImportSet& set, const QString& folder, const QString& base,
                        const QStringList& tails, const QList<qsizetype>& members,
                        QList<bool>* present);
    bool _holdsSource(const QString& target, const QString& source);
    CopyOutcome _copy(const QString& source, const QString& target);
    QString _makeFolders(const QString& folder);
    void _tell();

    QString _source; // resolved, as a folder prefix
    QList<ImportSet> _sets;
    QStringList _destinations;
    std::shared_ptr<RunJournal> _journal;
    QList<QList<CopyOutcome>> _outcomes;
    QHash<QString, QByteArray> _sourceDigests;
    ImportProgress _progress;
    std::function<void(const ImportProgress&)> _tellProgress;
    QString _stopped;
    std::atomic<bool> _stopRequested{false};
};

} // namespace brindle
