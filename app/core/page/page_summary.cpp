/*
 * Turns the page's list and state into what a summary line needs. summarize walks the files once
 * and gathers the counts; phaseOf then weighs the photos and read counts against the page's state
 * to name one phase. secondsLeft stands apart and works from bare numbers.
 */
#include "core/page/page_summary.h"

#include "core/page/page_state.h"
#include "core/record/ui_file.h"

#include <cmath>

namespace brindle {

PageSummary summarize(const QList<std::shared_ptr<UIFile>>& files) {
    PageSummary summary;
    summary.photos = files.size();
    for (qint64 row = 0; row < summary.photos; ++row) {
        const UIFile& file = *files.at(row);
        if (file.startsGroup()) {
            // Only the first group start passes, as -1 marks that none was seen; later ones just
            // join cardRows.
            if (summary.firstCard < 0) summary.firstCard = row;
            summary.cardRows.append(row);
            if (file.qr().isEmpty()) {
                ++summary.heldCards;
                if (file.severalHeld()) ++summary.severalCodesCards;
            } else {
                ++summary.cards;
            }
        }
        if (file.held() && !file.blocksGroup()) ++summary.held;
        if (file.isRead()) ++summary.read;
        // Plan results count only while no disk rename has begun. From then on the switch below
        // counts the file by its disk state, so none is both previewed and renamed, or added to
        // failed twice.
        if (file.planKind == PlanKind::Rename && file.diskRename == DiskRename::None)
            ++summary.previewed;
        if (file.planKind == PlanKind::Refused && file.diskRename == DiskRename::None)
            ++summary.failed;
        for (const Companion& companion : file.companions)
            if (companion.diskRename == DiskRename::Failed) ++summary.companionsFailed;
        switch (file.diskRename) {
        case DiskRename::Done:
            ++summary.renamed;
            break;
        case DiskRename::Pending:
            ++summary.pending;
            break;
        case DiskRename::Failed:
            ++summary.failed;
            break;
        case DiskRename::UndoFailed:
            ++summary.undoFailed;
            break;
        case DiskRename::None:
            break;
        }
    }
    summary.beforeFirstCard = summary.firstCard < 0 ? 0 : summary.firstCard;
    return summary;
}

// The order of the tests decides. Restored comes before the read counts, which would otherwise
// call the list Finished or Stopped, and restoredNames of 0 already counts as restored.
PagePhase phaseOf(const PageState& state, const PageSummary& summary) {
    if (state.running) return PagePhase::Running;
    if (state.watching()) return PagePhase::Watching;
    if (summary.photos == 0) return PagePhase::Empty;
    if (state.restoredNames >= 0) return PagePhase::Restored;
    if (summary.read == summary.photos) return PagePhase::Finished;
    if (summary.read > 0) return PagePhase::Stopped;
    return PagePhase::Listed;
}

std::optional<qint64> secondsLeft(qint64 elapsedMs, qint64 done, qint64 total) {
    // The first test also keeps the division from meeting zero. Example: 2 of 5 files in 3000 ms
    // is 1500 ms each, so 4500 ms remain, rounded up to 5 seconds.
    if (done <= 0 || elapsedMs < 1500 || done >= total) return std::nullopt;
    const double perFile = double(elapsedMs) / double(done);
    return static_cast<qint64>(std::ceil(perFile * double(total - done) / 1000.0));
}

} // namespace brindle
