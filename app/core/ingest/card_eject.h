// Ejecting the card once its photographs are safely copied: unmounted, and its reader powered
// off where it can be, through udisks2's own tool so that no privileges are needed.
#pragma once

#include <QString>

namespace brindle {

struct EjectOutcome {
    bool unmounted = false; // the card may be pulled out
    QString message;        // what was done, or why the card is still mounted
};

// Unmounts the disk that holds `folder` and powers off its drive. Refuses, unmounting nothing,
// when that disk is the one the system runs from, is not a block device, or is one that udisks
// counts as the system's (HintSystem).
EjectOutcome ejectCard(const QString& folder);

} // namespace brindle
