// The user's history of runs: one journal file per real run in the user's state folder, where
// the window and brindle-cli both find the last run, whichever of them made it.
#pragma once

#include "core/journal/journal_format.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace brindle {

// $XDG_STATE_HOME/brindle/runs, else ~/.local/state/brindle/runs; on macOS
// ~/Library/Application Support/Brindle/runs.
QString runsFolder();

// A file name in `runsFolder()` for a run that starts at `time`, unique to this process and
// later in name order than every earlier run's.
QString newRunJournalPath(const QDateTime& time);

// The runs' journals, oldest first.
QStringList runJournals();

// A journal's size and last change. A journal is only ever added to, so while its stamp stays the
// same, what was once read of it still holds: the history's readers keep that instead of reading
// every journal again each time.
struct JournalStamp {
    qint64 size = 0;
    qint64 changedNs = 0;
    bool operator==(const JournalStamp&) const = default;
};
std::optional<JournalStamp> journalStamp(const QString& fileName);

struct RunSummary {
    QString journal;
    QDateTime time;
    QStringList folders;
    QString nameTemplate;
    qint64 renamed = 0;      // renames confirmed, or cut short with the outcome unknown
    qint64 toUndo = 0;       // of those, the ones no undo has settled
    qint64 copied = 0;       // an import's copies that took their names, or may have
    qint64 copiesToUndo = 0; // of those, the ones no undo has settled
    bool live = false;       // a program is writing the journal now
    bool cutShort = false;   // the run neither ended nor is running: its program was stopped
    QStringList problems;

    bool undone() const { return renamed + copied > 0 && toUndo == 0 && copiesToUndo == 0; }
};

// The last run of `fileName`, which holds one run in the history and perhaps several in a copy.
RunSummary summarizeRun(const QString& fileName);

// The newest run of the history that renamed or copied something or is still going; none when
// there is none.
std::optional<RunSummary> lastRun();

// Whether a program holds `fileName` open as the journal of a run under way.
bool journalInUse(const QString& fileName);

// What `--history` and the window say of a run: its folder, or "N folders".
QString folderText(const QStringList& folders);

} // namespace brindle
