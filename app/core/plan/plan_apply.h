// Applying a plan file: each rename it holds made as a run of its own, journaled like any run so
// that Undo takes it back, and only where the plan can still be trusted: the file at its path is
// the file planned, its new path lies in its folder (or the folders the template makes below it),
// and no new name of its set is taken. Synchronous: for the command line's main thread.
#pragma once

#include "core/plan/plan_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace brindle {

struct ApplyRequest {
    QStringList journalCopies; // files that get every line of the run's journal too
    QString renameLog;         // a CSV file for people, of the confirmed renames; none when empty
};

struct AppliedMove {
    enum class Outcome {
        Renamed,       // the file system confirmed it
        RenamedBefore, // the file stands at its new path already: an earlier apply moved it
        Failed,        // not renamed; `error` says why
    };
    QString path;
    QString newPath;
    Outcome outcome = Outcome::Failed;
    QString error;
};

struct AppliedFile {
    PlanFileEntry entry;
    std::optional<AppliedMove> photo; // for a rename of the plan: what became of it
    QList<AppliedMove> companions;    // those tried, or found moved before
};

struct PlanApplication {
    QList<AppliedFile> files; // in the plan's order
    QString journal;          // the run's file in the history; empty when nothing was renamed
    QString runError;         // why renaming stopped (its journal could not be written)
};

// Why the moves of `entry` are not to be made whatever the disk says: a path that is not absolute
// or holds an empty, "." or ".." component, a new path outside the folder of its path, or a
// companion outside the photograph's folders. Empty when they can be tried.
QString planEntryProblem(const PlanFileEntry& entry);

PlanApplication applyPlan(const PlanFile& plan, const ApplyRequest& request);

} // namespace brindle
