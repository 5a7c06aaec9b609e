// brindle-cli's commands over the user's history of runs: --undo and --history.
#pragma once

#include <QString>

namespace cli {

// Undoes the runs recorded in the journal `fileName`, or the user's last run when it is empty
// (an import with the attempts at it that were cut short just before), and writes one line per
// rename: new path, old path, and "restored", "in place" or "failed: " and the reason; per copy:
// the copy, its source, and "removed", "already gone" or "failed: " and the reason. Returns the
// exit status: 0 when nothing was left behind.
int undoCommand(const QString& fileName);

// Before a real run or an apply: removes the empty placeholders that runs stopped in the middle
// of a rename left, saying so on stderr, and warns of those it must leave.
void clearLeftPlaceholders();

// Lists the runs of the history, oldest first: time, folder, files renamed, state and journal,
// as tab-separated lines or, with `json`, as a JSON array.
int historyCommand(bool json);

} // namespace cli
