// What in a plan looks like a card that was forgotten or misread: a subject may carry another's
// name. Found from the plan, the capture times and the roster; shown and reported, never blocking
// a run, since each can also be what the photographer meant.
#pragma once

#include "core/intake/capture_order.h"
#include "core/plan/rename_plan.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace brindle {

class Roster;

struct WarningLimits {
    // A group is large when it has more than `groupSizeFactor` times the median group's frames,
    // and at least `groupSizeFloor` frames.
    double groupSizeFactor = 2.0;
    qsizetype groupSizeFloor = 8;
    // A pause inside a group is long when it lasts `pauseFactor` times the median pause between
    // frames of a group, and at least `shortestPauseSeconds`, and half the median pause between
    // groups where there is one.
    double pauseFactor = 4.0;
    qint64 shortestPauseSeconds = 20;
};

struct SubjectWarning {
    enum class Kind {
        LargeGroup,    // many more frames than the other groups: two subjects in one?
        LongPause,     // a long pause inside a group: the next subject without a card?
        CodeAgain,     // a code that starts two groups apart: a card seen again later
        NumberTwice,   // two files with one number, interleaved in number order
        NotInRoster,   // a group's code that the roster lacks
        RosterWithout, // roster rows no group has: subjects without photographs
    };
    Kind kind = Kind::LargeGroup;
    qsizetype row = -1; // the list index it points at: the group's card, or a file; -1 for none
    qsizetype end = -1; // one past the last file whose name it puts in doubt
    QString text;
    QStringList codes{}; // RosterWithout: every code without photographs
};

// "large-group", "long-pause", "code-again", "number-twice", "not-in-roster",
// "roster-without-photos": as the command line writes the kind.
QString warningKindName(SubjectWarning::Kind kind);

// The warnings for `files` in list order, planned as `plan` says, with the roster loaded (null
// when none is) and the order the list is in.
QList<SubjectWarning> subjectWarnings(const QList<std::shared_ptr<UIFile>>& files,
                                      const QList<PlannedFile>& plan, const Roster* roster,
                                      const WarningLimits& limits, ListOrder order);

} // namespace brindle
