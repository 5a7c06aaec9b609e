// The names files had before Brindle's runs renamed them, from the history of runs. A folder
// listed again after a run is put in the order of those names, so that a run of any template
// over it, counters included, sees the groups and the places in them that the first run saw.
#pragma once

#include "core/fs/file_identity.h"
#include "core/journal/journal_format.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace brindle {

class EarlierNames {
  public:
    // The renames into `folders` (or folders below them, which a template may have made) of
    // every run in the history.
    static EarlierNames fromHistory(const QStringList& folders);

    // Takes the renames of `run` that may have left a file at their new name.
    void add(const JournalRun& run);
    bool isEmpty() const { return _arrivals.isEmpty(); }
    // Whether a run renamed a file to `path`.
    bool renamedTo(const QString& path) const { return _arrivals.contains(path); }

    // The path the file at `path`, which is `identity`, had before the first of the runs that
    // brought it there; `path` itself when no run did.
    QString pathBeforeRuns(const QString& path, const FileIdentity& identity) const;

  private:
    struct Arrival {
        QString from;
        FileIdentity identity;
    };
    QHash<QString, QList<Arrival>> _arrivals; // by the path renamed to, the oldest first
};

} // namespace brindle
