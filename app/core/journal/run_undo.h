// Undo from the journal: the one way back for the window's Undo, Undo after a restart and
// brindle-cli --undo. A file goes back only while it is still the very file that was renamed,
// and never over another file.
#pragma once

#include "core/journal/journal_format.h"
#include "core/journal/metadata_undo.h"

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

class PlaceholderNotes;

// Brings one journaled rename back, looking at the disk for what the journal cannot say. Where the
// rename back needs a placeholder under the old name, `notes` hears of it.
RestoreResult restoreRename(const JournalRename& rename, PlaceholderNotes* notes = nullptr);

// What became of a placeholder that a journal names.
struct PlaceholderFate {
    enum class Kind {
        Gone,        // nothing of it stands any more: nothing there, or a file with contents
        Removed,     // it stood, empty and the very one recorded, and is removed now
        Unreachable, // its folder is not there (a card taken out): nothing can be said
        Left,        // an empty file stands there that cannot be shown to be it; `reason` says
    };
    Kind kind = Kind::Gone;
    QString reason;
};

// Removes the placeholder `recorded` at `path` if it is still there: only an empty regular file,
// and only the one the journal recorded (its identity; or, when the program stopped before the
// identity was written, made within moments of the announcement). Never anything with contents.
PlaceholderFate clearPlaceholder(const QString& path, const JournalPlaceholder& recorded);

// What an undo did with one copy an import made. The copy's source is never touched.
struct CopyRemoval {
    enum class Kind {
        Removed, // the copy stood there, unchanged, and is removed
        Gone,    // nothing stands at its name any more
        Refused, // left where it is; `reason` says why
    };
    QString copy;   // where the import put it
    QString source; // what it was copied from
    Kind kind = Kind::Refused;
    QString reason;
};

// Removes the copy `copy` made, only while the file at its name still holds the bytes that were
// verified; never anything else.
CopyRemoval removeCopy(const JournalCopy& copy);

struct UndoReport {
    QList<RestoreResult> results;    // the last rename first
    QList<CopyRemoval> copies;       // the last copy first
    QList<MetadataRestore> metadata; // the last write first
    // With the journal itself, and whatever the undo had to leave unsettled besides the files,
    // such as an empty placeholder it cannot show to be the run's
    QStringList problems;
    QStringList removedPlaceholders; // empty files the run, or an undo, was stopped from replacing
    QStringList removedTemporaries;  // partial copies that a stopped import left

    qint64 count(RestoreResult::Kind kind) const;
    bool ok() const;
};

// Brings back every rename of every run in `fileName` that is not undone yet, the last first,
// and notes in the journal each one that is settled, so that the history knows. Refuses a
// journal that a run is still writing.
// Also removes the placeholders the journal names that are still there.
UndoReport undoJournal(const QString& fileName);

struct PlaceholderSweep {
    QStringList removed; // their paths
    QStringList left;    // what stands where a placeholder was, and why it stays
};

// For the start of a real run: removes the placeholders that runs of the history which were cut
// short (their program stopped) left under a new name, so that no empty file is listed as a
// photograph or takes a name. Journals of runs still under way are not touched.
PlaceholderSweep clearLeftPlaceholders();

// For the start of an import: removes the temporary files that copies of imports of the history
// which were cut short left beside their destinations. Only a regular file at a temporary name
// that a journal recorded before making it, and never larger than its source, is removed.
PlaceholderSweep clearLeftCopies();

} // namespace brindle
