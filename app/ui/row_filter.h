// Which rows the table shows, and the kinds of row the keyboard jumps between: the cards, where the
// groups begin, and the problems, the rows that need the person before their files are named.
#pragma once

#include "core/record/ui_file.h"

namespace brindle {

enum class RowFilter { All, Cards, Problems };

// A row to look at before trusting the run: its card could not be read (and no code was typed
// for it), its group is held, the plan or the disk refused it a name, or a warning points at it
// (a card that may be missing or misread). Every kind of problem is decided here, so a new one is
// added in one place.
inline bool isProblem(const UIFile& file) {
    const bool unreadable =
        (file.readStatus == ReadStatus::Undecodable || file.readStatus == ReadStatus::Failed) &&
        file.qr().isEmpty();
    return unreadable || file.planKind == PlanKind::Held || file.planKind == PlanKind::Refused ||
           file.diskRename == DiskRename::Failed || file.renameRefused() || !file.warning.isEmpty();
}

inline bool isCard(const UIFile& file) {
    return file.startsGroup();
}

inline bool passes(RowFilter filter, const UIFile& file) {
    switch (filter) {
    case RowFilter::Cards:
        return isCard(file);
    case RowFilter::Problems:
        return isProblem(file);
    case RowFilter::All:
        break;
    }
    return true;
}

} // namespace brindle
