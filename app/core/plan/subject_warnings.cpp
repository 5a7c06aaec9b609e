/*
 * Looks through a planned list for signs that a card was missed or misread, and returns them
 * sorted by list position. The plan's group numbers are first folded into index ranges; the checks
 * then walk those ranges, or the files themselves, and append to one shared list. No check needs
 * another's result, but the order of the calls settles the order of warnings on the same row. The
 * take call has to come last, because it moves the list out. Files and plan must run in step, one
 * plan entry per file.
 */
#include "core/plan/subject_warnings.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/naming/roster.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace brindle {

namespace {

// The window shows these in its own language; brindle-cli installs no translator and prints them
// as written here.
class SubjectWarningText {
    // Gives the class a static tr whose translation context is the class name, so renaming the
    // class would lose the existing translations.
    Q_DECLARE_TR_FUNCTIONS(SubjectWarningText)
};

// One group as a half-open range of list indexes, so end - start is its size with the card
// included.
struct Group {
    qsizetype start = 0; // list index of its card
    qsizetype end = 0;   // one past its last file
    qint64 number = 0;
    QString code;
};

// Folds the plan into ranges: group numbers 1, 1, 2, 2, 2 become [0, 2) and [2, 5). Entries
// without a group start no range, and the first file of a new number is taken as the card that
// gives the code.
QList<Group> groupsOf(const QList<std::shared_ptr<UIFile>>& files, const QList<PlannedFile>& plan) {
    QList<Group> groups;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const qint64 number = plan.at(i).group;
        if (number <= 0) continue;
        if (groups.isEmpty() || groups.last().number != number)
            groups.append({i, i, number, files.at(i)->qr()});
        groups.last().end = i + 1;
    }
    return groups;
}

// Takes the list by value because nth_element reorders it. For an even count it returns the upper
// of the two middle values, so 2, 4, 6, 8 gives 6; an empty list gives zero.
template <typename T> T median(QList<T> values) {
    if (values.isEmpty()) return T{};
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A group's name as the person sees it: its code, else the card's file.
QString groupLabel(const QList<std::shared_ptr<UIFile>>& files, const Group& group) {
    return group.code.isEmpty() ? files.at(group.start)->name() : u'“' + group.code + u'”';
}

// Drops what is too small to matter: 120 gives "2 min", 135 gives "2 min 15 s", and 3725 gives "1
// h 2 min" without its 5 seconds.
QString lasting(qint64 seconds) {
    if (seconds < 60) return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return seconds % 60 == 0
                   ? QStringLiteral("%1 min").arg(seconds / 60)
                   : QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

// Milliseconds from `a` to `b` when both times are the camera's own; -1 when one is not.
qint64 pause(const UIFile& a, const UIFile& b) {
    // Times from two cameras are not compared, since their clocks need not agree. The result can
    // also be negative when the list runs against the clock; callers drop every value below zero,
    // so both cases fall away together.
    if (a.captured.source != CaptureTime::Source::Camera ||
        b.captured.source != CaptureTime::Source::Camera || a.camera != b.camera)
        return -1;
    return a.captured.when.msecsTo(b.captured.when);
}

// Keeps references to the files and the limits, so both must outlive the finder.
class WarningFinder {
  public:
    WarningFinder(const QList<std::shared_ptr<UIFile>>& files, const QList<PlannedFile>& plan,
                  const WarningLimits& limits)
        : _files(files), _groups(groupsOf(files, plan)), _limits(limits) {}

    // Compares each group's size, card included, with the median size. By the default limits and a
    // median of 5, a group of 10 passes and one of 11 is reported; with a median of 3, a group of
    // 7 is over twice the median but still under the floor of 8.
    void largeGroups() {
        QList<qsizetype> sizes;
        for (const Group& group : _groups)
            sizes.append(group.end - group.start);
        const qsizetype typical = median(sizes);
        for (const Group& group : _groups) {
            const qsizetype size = group.end - group.start;
            if (size < _limits.groupSizeFloor ||
                static_cast<double>(size) <= _limits.groupSizeFactor * static_cast<double>(typical))
                continue;
            add(SubjectWarning::Kind::LargeGroup, group.start, group.end,
                SubjectWarningText::tr(
                    "group %1 has %2 frames, where groups have %3: a card may be "
                    "missing")
                    .arg(groupLabel(_files, group))
                    .arg(size)
                    .arg(typical));
        }
    }

    // Works in two passes: the first gathers the pauses inside and between groups to learn the
    // usual pace, the second reports the pauses inside groups that reach the threshold drawn from
    // it.
    void longPauses() {
        QList<qint64> inside;
        QList<qint64> between;
        for (qsizetype g = 0; g < _groups.size(); ++g) {
            const Group& group = _groups.at(g);
            for (qsizetype i = group.start + 1; i < group.end; ++i)
                if (const qint64 ms = pause(*_files.at(i - 1), *_files.at(i)); ms >= 0)
                    inside.append(ms);
            // Only groups that touch in the list count here; with ungrouped files in between, the
            // gap would not be the step from one subject to the next.
            if (g + 1 < _groups.size() && _groups.at(g + 1).start == group.end)
                if (const qint64 ms = pause(*_files.at(group.end - 1), *_files.at(group.end));
                    ms >= 0)
                    between.append(ms);
        }
        if (inside.isEmpty()) return;
        // The largest of three bounds wins. With the default limits, a median of 3 s inside groups
        // gives 12 s, the shortest pause gives 20 s, and a median of 60 s between groups gives 30
        // s, so pauses from 30 s up are reported. Without pauses between groups the third bound is
        // 0 and has no effect.
        const double threshold =
            std::max({_limits.pauseFactor * static_cast<double>(median(inside)),
                      1000.0 * static_cast<double>(_limits.shortestPauseSeconds),
                      between.isEmpty() ? 0.0 : static_cast<double>(median(between)) / 2});
        for (const Group& group : _groups)
            for (qsizetype i = group.start + 1; i < group.end; ++i) {
                const qint64 ms = pause(*_files.at(i - 1), *_files.at(i));
                if (ms < 0 || static_cast<double>(ms) < threshold) continue;
                // Points at the frame after the pause and runs to the group's end, since those are
                // the files that may belong to the next subject. One group can get several such
                // warnings.
                add(SubjectWarning::Kind::LongPause, i, group.end,
                    SubjectWarningText::tr(
                        "a pause of %1 in group %2 before %3: a card may be missing")
                        .arg(lasting(ms / 1000), groupLabel(_files, group), _files.at(i)->name()));
            }
    }

    void codesAgain() {
        // The pointers lead into _groups, which is const and so never moves its elements.
        QHash<QString, const Group*> firstWith;
        const Group* before = nullptr;
        for (const Group& group : _groups) {
            if (!group.code.isEmpty()) {
                // Groups A, B, A are reported at the third and A, A not at all. A group without a
                // code in between also sets the two apart.
                const Group* first = firstWith.value(group.code);
                // The same card shot again right after itself starts no other subject.
                if (first != nullptr && before != nullptr && before->code != group.code)
                    add(SubjectWarning::Kind::CodeAgain, group.start, group.end,
                        SubjectWarningText::tr(
                            "the code %1 starts group %2 and again group %3, at %4: a "
                            "card seen again, perhaps in another subject's photograph")
                            .arg(groupLabel(_files, group))
                            .arg(first->number)
                            .arg(group.number)
                            .arg(_files.at(group.start)->name()));
                // Only the first group with a code is kept, so each later repeat is reported
                // against that one.
                if (first == nullptr) firstWith.insert(group.code, &group);
            }
            before = &group;
        }
    }

    void numbersTwice() {
        QHash<QString, qsizetype> firstWith; // by camera and number
        qsizetype twice = 0;
        qsizetype firstRepeat = -1;
        for (qsizetype i = 0; i < _files.size(); ++i) {
            const UIFile& file = *_files.at(i);
            // Zero stands for a name without a usable number; without this check such files would
            // all count as repeats of each other.
            if (file.intFileNumber() <= 0) continue;
            // The line break keeps camera and number apart, so a camera "X1" with number 23 does
            // not share a key with "X12" and number 3.
            const QString key = file.camera + u'\n' + QString::number(file.intFileNumber());
            const auto found = firstWith.constFind(key);
            if (found == firstWith.cend()) {
                firstWith.insert(key, i);
                continue;
            }
            // Counts the repeats after the first use, so three files with one number add 2. A
            // single warning covers them all and points at the first repeat.
            if (++twice == 1) firstRepeat = i;
        }
        if (twice == 0) return;
        const UIFile& repeat = *_files.at(firstRepeat);
        const UIFile& first = *_files.at(
            firstWith.value(repeat.camera + u'\n' + QString::number(repeat.intFileNumber())));
        add(SubjectWarning::Kind::NumberTwice, firstRepeat, firstRepeat + 1,
            SubjectWarningText::tr(
                "%1 file numbers are used twice, as by %2 and %3: photographs of two "
                "cameras or folders are mixed by number; order them by capture time")
                .arg(twice)
                .arg(displayPath(first.path()), displayPath(repeat.path())));
    }

    // Checks both ways: codes of groups that the roster lacks, each at its card, then roster rows
    // no group has, gathered into one warning without a row.
    void roster(const Roster& roster) {
        QSet<QString> photographed;
        for (const Group& group : _groups) {
            if (group.code.isEmpty()) continue;
            photographed.insert(group.code.trimmed());
            if (!roster.contains(group.code))
                add(SubjectWarning::Kind::NotInRoster, group.start, group.end,
                    SubjectWarningText::tr("the code %1 of %2 is not in the roster")
                        .arg(groupLabel(_files, group), _files.at(group.start)->name()));
        }
        QStringList without;
        for (const QString& code : roster.codes())
            if (!photographed.contains(code)) without.append(code);
        if (without.isEmpty()) return;
        // Limits the names in the text only; with 7 codes it shows five and an ellipsis, while the
        // warning's codes list holds all 7.
        constexpr qsizetype named = 5;
        QString text = without.size() == 1
                           ? SubjectWarningText::tr("1 roster row has no photographs: ")
                           : SubjectWarningText::tr("%1 roster rows have no photographs: ")
                                 .arg(without.size());
        text += without.mid(0, named).join(QStringLiteral(", "));
        if (without.size() > named) text += QStringLiteral(", …");
        _warnings.append({SubjectWarning::Kind::RosterWithout, -1, -1, text, without});
    }

    QList<SubjectWarning> take() {
        // The sort must be stable, so that warnings on the same row stay in the order in which the
        // checks added them.
        std::stable_sort(_warnings.begin(), _warnings.end(), [](const auto& a, const auto& b) {
            // Those of no row come last; the others in the order of the list.
            return (a.row < 0 ? std::numeric_limits<qsizetype>::max() : a.row) <
                   (b.row < 0 ? std::numeric_limits<qsizetype>::max() : b.row);
        });
        return std::move(_warnings);
    }

  private:
    void add(SubjectWarning::Kind kind, qsizetype row, qsizetype end, const QString& text) {
        _warnings.append({kind, row, end, text});
    }

    const QList<std::shared_ptr<UIFile>>& _files;
    const QList<Group> _groups;
    const WarningLimits& _limits;
    QList<SubjectWarning> _warnings;
};

} // namespace

// The switch has no default, which lets the compiler point out a kind added without a name here.
QString warningKindName(SubjectWarning::Kind kind) {
    switch (kind) {
    case SubjectWarning::Kind::LargeGroup:
        return QStringLiteral("large-group");
    case SubjectWarning::Kind::LongPause:
        return QStringLiteral("long-pause");
    case SubjectWarning::Kind::CodeAgain:
        return QStringLiteral("code-again");
    case SubjectWarning::Kind::NumberTwice:
        return QStringLiteral("number-twice");
    case SubjectWarning::Kind::NotInRoster:
        return QStringLiteral("not-in-roster");
    case SubjectWarning::Kind::RosterWithout:
        return QStringLiteral("roster-without-photos");
    }
    return QString();
}

QList<SubjectWarning> subjectWarnings(const QList<std::shared_ptr<UIFile>>& files,
                                      const QList<PlannedFile>& plan, const Roster* roster,
                                      const WarningLimits& limits, ListOrder order) {
    WarningFinder finder(files, plan, limits);
    finder.largeGroups();
    finder.longPauses();
    finder.codesAgain();
    // Only a list in number order puts files with the same number next to each other, which is
    // what this warning is about.
    if (order == ListOrder::Number) finder.numbersTwice();
    if (roster != nullptr) finder.roster(*roster);
    return finder.take();
}

} // namespace brindle
