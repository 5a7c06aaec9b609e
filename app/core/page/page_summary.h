// What the summary line under the file table says: the page's counts in one walk over the list,
// the phase the page is in, and how long a run has left.
#pragma once

#include <QList>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace brindle {

class PageState;
class UIFile;

struct PageSummary {
    qint64 photos = 0;
    qint64 cards = 0;           // files with a code, read or typed
    qint64 firstCard = -1;      // row of the first card; -1 while none is known
    qint64 beforeFirstCard = 0; // files listed before the first card: they keep their names
    qint64 read = 0;            // files whose read is in
    qint64 previewed = 0;       // renames the plan shows and Run would make
    qint64 renamed = 0;         // renames the file system confirmed
    qint64 pending = 0;         // renames asked for and not answered yet
    // Renames the file system refused, and files the plan can give no name (or the disk would
    // refuse it)
    qint64 failed = 0;
    qint64 undoFailed = 0;       // renames back it refused
    qint64 companionsFailed = 0; // companions it refused to rename with their photograph
    qint64 heldCards = 0;        // cards found but not read, each holding its group
    // Of those, the cards read well with several codes, held until the one to use is typed.
    qint64 severalCodesCards = 0;
    qint64 held = 0;        // the other files of held groups, a roster's held card included
    QList<qint64> cardRows; // where the groups begin, ascending
};

PageSummary summarize(const QList<std::shared_ptr<UIFile>>& files);

// Where the page stands, which decides what the summary line says.
enum class PagePhase {
    Empty,    // nothing listed
    Listed,   // files listed, none read
    Running,  // a run is in progress
    Stopped,  // a run was stopped before every file was read
    Finished, // every file was read: the plan is whole
    Restored, // Undo gave the files their names back
    Watching, // a watch session renames the photographs as they land
};

PagePhase phaseOf(const PageState& state, const PageSummary& summary);

// Whole seconds a run has left at the pace it has kept so far; none until the pace means
// something (a second and a half, and one file done).
std::optional<qint64> secondsLeft(qint64 elapsedMs, qint64 done, qint64 total);

} // namespace brindle
