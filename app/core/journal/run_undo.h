// Undo from the journal: the one way back for the window's Undo, Undo after a restart and
// brindle-cli --undo. A file goes back only while it is still the very file that was renamed,
// and never over another file.
#pragma once

#include "core/journal/journal_format.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace brindle {

struct RestoreResult {
    enum class Kind {
        Restored, // renamed back
        InPlace,  // already at its old name: never renamed, or brought back before
        Refused,  // left where it is; `reason` says why
    };

    QString from; // the name it had before the run
    QString to;   // the name the run gave it
    Kind kind = Kind::Refused;
    QString reason;
};

// Brings one journaled rename back, looking at the disk for what the journal cannot say.
RestoreResult restoreRename(const JournalRename& rename);

struct UndoReport {
    QList<RestoreResult> results; // the last rename first
    QStringList problems;         // with the journal itself

    qint64 count(RestoreResult::Kind kind) const;
    bool ok() const;
};

// Brings back every rename of every run in `fileName` that is not undone yet, the last first,
// and notes in the journal each one that is settled, so that the history knows. Refuses a
// journal that a run is still writing.
UndoReport undoJournal(const QString& fileName);

} // namespace brindle
