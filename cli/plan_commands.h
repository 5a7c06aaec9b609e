// brindle-cli --apply: the renames of a plan file made, reported as a run's.
#pragma once

#include <QString>

namespace cli {

struct ApplyOptions {
    QString planFile;
    bool json = false;
    QString journal; // an extra copy of the run's journal; none when empty
    QString log;     // the CSV rename log; none when empty
};

// Exit status: 0 when the disk is as the plan says (renames made now, or by an earlier apply),
// 1 when a rename was not made or the plan holds files it cannot name, 2 for a file that is no
// plan of this version.
int applyCommand(const ApplyOptions& options);

} // namespace cli
