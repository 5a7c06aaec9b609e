/*
 * Carries out a saved rename plan and tells the caller how each file fared. Control runs through
 * applyCommand: it checks that the journal and log can be written, loads the plan, applies it, and
 * then turns each applied file into a FileReport through reportOf. Report rows go to stdout, while
 * warnings go to stderr, so the two can be redirected apart. The failed and held flags set on the
 * rows also decide the exit status at the end.
 */
#include "plan_commands.h"

#include "cli_run.h"
#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/naming/printable.h"
#include "core/plan/plan_apply.h"
#include "report.h"

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

using brindle::AppliedMove;
using brindle::PlanKind;

// The message is passed as an argument and not as the format, so a percent sign in a path prints
// as it stands.
void warn(const QString& message) {
    std::fprintf(stderr, "brindle-cli: %s\n", qPrintable(brindle::escapeControls(message)));
}

QString statusOf(const AppliedMove& move) {
    switch (move.outcome) {
    case AppliedMove::Outcome::Renamed:
        return QStringLiteral("renamed");
    case AppliedMove::Outcome::RenamedBefore:
        return QStringLiteral("already renamed");
    // Leaves the switch so that the shared return below can attach the error text.
    case AppliedMove::Outcome::Failed:
        break;
    }
    return QStringLiteral("failed: ") + move.error;
}

// A rename of the plan, as a run reports a rename: the companions of a photograph left where it
// is stay with it, unchanged.
void addRename(FileReport& report, const brindle::AppliedFile& applied) {
    // Needs applied.photo to be set; reportOf comes here just for entries of kind Rename.
    const AppliedMove& photo = *applied.photo;
    report.newPath = brindle::displayPath(photo.newPath);
    report.status = statusOf(photo);
    report.failed = photo.outcome == AppliedMove::Outcome::Failed;
    QStringList problems;
    for (qsizetype i = 0; i < applied.entry.companions.size(); ++i) {
        const brindle::PlanFileMove& planned = applied.entry.companions.at(i);
        // Applied companions pair with planned ones by index and may be fewer. With three planned
        // and two applied, the third is listed as unchanged with an empty new path.
        if (i >= applied.companions.size()) {
            report.companions.append(
                {brindle::displayPath(planned.path), QString(), QStringLiteral("unchanged")});
            continue;
        }
        const AppliedMove& move = applied.companions.at(i);
        report.companions.append(
            {brindle::displayPath(move.path), brindle::displayPath(move.newPath), statusOf(move)});
        if (move.outcome == AppliedMove::Outcome::Failed)
            problems.append(QStringLiteral("%1: %2").arg(
                brindle::displayPath(brindle::lastComponent(move.path)), move.error));
    }
    // A failed photo without failed companions leaves here with an empty reason, since its status
    // already holds the error. A failed companion marks the whole row failed even where the
    // photo's own status is "renamed".
    if (problems.isEmpty()) return;
    report.failed = true;
    report.reason = problems.join(QStringLiteral("; "));
}

FileReport reportOf(const brindle::AppliedFile& applied) {
    const brindle::PlanFileEntry& entry = applied.entry;
    // Starts as "unchanged" with no new path, which is already the full answer for NoGroup, Kept
    // and Moved.
    FileReport report{brindle::displayPath(entry.path), entry.code(), QString(),
                      QStringLiteral("unchanged"), QString()};
    switch (entry.kind) {
    case PlanKind::Rename:
        addRename(report, applied);
        break;
    case PlanKind::Held:
    case PlanKind::Unread:
        report.held = true;
        report.reason = entry.reason;
        // Held and Unread share this branch, so the read status, not the kind, picks the word
        // shown.
        report.status =
            entry.readStatus == brindle::ReadStatus::Undecodable ? QStringLiteral("unreadable")
            : entry.readStatus == brindle::ReadStatus::Failed    ? QStringLiteral("read-failed")
                                                                 : QStringLiteral("held");
        break;
    case PlanKind::Refused:
        report.status = QStringLiteral("failed: ") + entry.reason;
        report.failed = true;
        break;
    case PlanKind::NoGroup:
    case PlanKind::Kept:
    case PlanKind::Moved:
        break;
    }
    return report;
}

} // namespace

int applyCommand(const ApplyOptions& options) {
    // Runs before the plan is applied, so an unwritable journal or log ends the command with no
    // file renamed. An empty path means there is nothing to check.
    for (const QString& file : {options.journal, options.log}) {
        const QString problem = file.isEmpty() ? QString() : appendProblem(file);
        if (problem.isEmpty()) continue;
        warn(QStringLiteral("cannot write %1: %2").arg(file, problem));
        return 1;
    }
    QString problem;
    // Separates a plan file that can't be read (exit 1) from one whose content can't be used
    // (usageError).
    bool unreadable = false;
    const std::optional<brindle::PlanFile> plan =
        brindle::loadPlanFile(options.planFile, &problem, &unreadable);
    if (!plan) {
        warn(QStringLiteral("%1 %2: %3")
                 .arg(unreadable ? QStringLiteral("cannot read")
                                 : QStringLiteral("cannot use the plan"),
                      options.planFile, problem));
        return unreadable ? 1 : usageError;
    }

    brindle::ApplyRequest request;
    if (!options.journal.isEmpty()) request.journalCopies.append(options.journal);
    request.renameLog = options.log;
    const brindle::PlanApplication application = brindle::applyPlan(*plan, request);

    QList<FileReport> reports;
    qsizetype renamed = 0;
    qsizetype renamedBefore = 0;
    for (const brindle::AppliedFile& applied : application.files) {
        reports.append(reportOf(applied));
        // Entries without a photo move still get their row above, but stay out of the rename
        // counts.
        if (!applied.photo) continue;
        if (applied.photo->outcome == AppliedMove::Outcome::Renamed) ++renamed;
        if (applied.photo->outcome == AppliedMove::Outcome::RenamedBefore) ++renamedBefore;
        if (applied.photo->outcome == AppliedMove::Outcome::Failed)
            warn(QStringLiteral("not renaming %1 to %2: %3")
                     .arg(brindle::displayPath(applied.photo->path),
                          brindle::displayPath(applied.photo->newPath), applied.photo->error));
    }
    // Written even when the run stopped early, so the rows for application.files are not lost.
    writeStdout(options.json ? asJson(reports) : asTabLines(reports));
    reportHeldGroups(reports);
    if (!application.runError.isEmpty())
        warn(application.runError +
             QStringLiteral(" - the run stopped, and nothing more was renamed"));
    // Covers a plan applied a second time: with 0 renamed and 5 renamed before, it explains why
    // nothing happened, without changing the exit status.
    if (renamed == 0 && renamedBefore > 0)
        warn(QStringLiteral("nothing renamed: %1 file(s) of the plan have their new names already")
                 .arg(renamedBefore));
    // A held file counts like a failed one here, so a run whose renames all succeeded still exits
    // 1 if one entry was held.
    const bool anyFailed = std::any_of(reports.cbegin(), reports.cend(),
                                       [](const auto& r) { return r.failed || r.held; });
    return anyFailed || !application.runError.isEmpty() ? 1 : 0;
}

} // namespace cli
