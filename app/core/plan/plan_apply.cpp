/*
 * Carries out a plan one entry at a time, in the plan's order, and reports what became of it.
 * applyPlan builds an Application for a single run. Its _apply takes a rename through checks that
 * go from the plan's text to the disk, then hands the photograph and its companions to
 * renameSetJournaled as one set. The first set to get that far opens the journal, and later sets
 * share it. A journal refusal is kept in _runError; it stops the renames after it, but the walk
 * goes on, so that each planned rename still gets an answer.
 */
#include "core/plan/plan_apply.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/file_identity.h"
#include "core/journal/journaled_renames.h"
#include "core/journal/rename_log.h"
#include "core/journal/run_history.h"
#include "core/journal/run_journal.h"
#include "core/naming/free_path.h"
#include "core/plan/rename_plan.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace brindle {

namespace {

// An absolute path spelled out plainly: no empty, "." or ".." component could make it name a
// place other than the one its text shows.
bool plainAbsolute(const QString& path) {
    // A lone "/" is refused too. The leading slash is cut off before the split, so "/a/b" gives
    // "a" and "b", while "/a//b" and "/a/" each give an empty component and fail.
    if (!path.startsWith(u'/') || path.size() < 2) return false;
    const QStringList components = path.mid(1).split(u'/');
    return std::none_of(components.cbegin(), components.cend(), [](const QString& component) {
        return component.isEmpty() || component == u"." || component == u"..";
    });
}

bool inOrBelow(const QString& path, const QString& folder) {
    // The added slash keeps "/photos" from matching "/photos2/a.jpg". The root already ends in
    // one; a second would make "//", which no plain path starts with.
    return path.startsWith(folder == u"/" ? folder : folder + u'/');
}

AppliedMove failed(const QString& path, const QString& newPath, const QString& error) {
    return {path, newPath, AppliedMove::Outcome::Failed, error};
}

class Application {
  public:
    Application(const PlanFile& plan, const ApplyRequest& request)
        : _plan(plan), _request(request) {}

    PlanApplication run() {
        PlanApplication result;
        for (const PlanFileEntry& entry : _plan.files) {
            AppliedFile applied{entry, std::nullopt, {}};
            if (entry.kind == PlanKind::Rename) _apply(applied);
            result.files.append(applied);
        }
        // Without a journal no set got as far as being renamed, and the result names none.
        if (_journal) {
            _journal->end();
            if (_journal->written()) result.journal = _journal->historyFile();
        }
        result.runError = _runError;
        return result;
    }

  private:
    void _apply(AppliedFile& applied) {
        const PlanFileEntry& entry = applied.entry;
        // The plan's text is judged before the disk is asked anything, so a path that is not plain
        // is never looked up.
        if (const QString problem = planEntryProblem(entry); !problem.isEmpty()) {
            applied.photo = failed(entry.path, entry.newPath, problem);
            return;
        }
        // The comparison below dereferences the identity, and _settleGone relies on it too.
        // parsePlanFile refuses a rename without one, but planFileOf copies whatever the record
        // has.
        if (!entry.identity) {
            applied.photo = failed(entry.path, entry.newPath,
                                   QStringLiteral("the plan does not say which file it is"));
            return;
        }
        if (!_runError.isEmpty()) {
            applied.photo =
                failed(entry.path, entry.newPath, QStringLiteral("not renamed: ") + _runError);
            return;
        }
        const std::optional<FileIdentity> now = identityOf(entry.path);
        if (!now) return _settleGone(applied);
        if (*now != *entry.identity) {
            applied.photo =
                failed(entry.path, entry.newPath, QStringLiteral("changed since the plan"));
            return;
        }
        // planEntryProblem compares text only, and a folder below the photograph's own could be a
        // link that leads elsewhere.
        if (const QString link = linkOnTheWay(folderOf(entry.path), folderOf(entry.newPath));
            !link.isEmpty()) {
            applied.photo = failed(
                entry.path, entry.newPath,
                QStringLiteral("its new path goes through the link %1").arg(displayPath(link)));
            return;
        }
        // The set goes together or not at all, so that a raw file never parts from its JPEG.
        QList<Move> moves{{entry.path, entry.newPath}};
        for (const PlanFileMove& companion : entry.companions)
            moves.append({companion.path, companion.newPath});
        // Every target is checked before the first rename, so one taken companion name leaves the
        // whole set where it is.
        for (const Move& move : std::as_const(moves))
            if (existsOnDisk(move.to)) {
                applied.photo = failed(entry.path, entry.newPath,
                                       QStringLiteral("%1 is taken since the plan")
                                           .arg(displayPath(lastComponent(move.to))));
                return;
            }
        const QList<RenameAnswer> answers = renameSetJournaled(_journalOf(), moves);
        // The photograph is at index 0. There can be fewer answers than moves: with three moves
        // and one answer, the photograph gets its own result and both companions are reported as
        // not renamed because of it.
        for (qsizetype i = 0; i < moves.size(); ++i) {
            const Move& move = moves.at(i);
            AppliedMove result =
                i < answers.size()
                    ? AppliedMove{move.from, move.to,
                                  answers.at(i).error.isEmpty() ? AppliedMove::Outcome::Renamed
                                                                : AppliedMove::Outcome::Failed,
                                  answers.at(i).error}
                    : failed(move.from, move.to,
                             QStringLiteral("not renamed, as its photograph was not"));
            if (i < answers.size() && answers.at(i).journalRefused) {
                result.error = QStringLiteral("not renamed: ") + result.error;
                // Kept without the prefix, since the check near the top of _apply puts "not
                // renamed: " before it for later entries; storing result.error would double those
                // words.
                if (_runError.isEmpty()) _runError = answers.at(i).error;
            }
            if (result.outcome == AppliedMove::Outcome::Renamed && _log)
                _log->append(move.from, move.to, entry.code());
            if (i == 0)
                applied.photo = result;
            else
                applied.companions.append(result);
        }
    }

    // Nothing stands at the planned path: moved there by an earlier apply of this plan, which is
    // no failure, or gone some other way.
    void _settleGone(AppliedFile& applied) {
        const PlanFileEntry& entry = applied.entry;
        // With no file at the new path the left side is empty and differs from the planned
        // identity, which _apply has made sure is set. Were both empty, they would compare equal
        // and a lost file would pass as moved.
        if (identityOf(entry.newPath) != entry.identity) {
            applied.photo =
                failed(entry.path, entry.newPath, QStringLiteral("gone since the plan"));
            return;
        }
        applied.photo = {entry.path, entry.newPath, AppliedMove::Outcome::RenamedBefore, {}};
        for (const PlanFileMove& companion : entry.companions) {
            // The plan holds no identity for a companion, so its move is judged by names alone:
            // the old one free and the new one present.
            const bool moved = !existsOnDisk(companion.path) && existsOnDisk(companion.newPath);
            applied.companions.append(
                moved ? AppliedMove{companion.path,
                                    companion.newPath,
                                    AppliedMove::Outcome::RenamedBefore,
                                    {}}
                      : failed(companion.path, companion.newPath,
                               QStringLiteral("not where its photograph went")));
        }
    }

    // Opens the journal on first use, so a plan whose renames all fail the checks starts none. The
    // header's folders come from the whole plan, each once, because later entries share this
    // journal and their outcome is not known yet.
    RunJournal& _journalOf() {
        if (_journal) return *_journal;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString file = newRunJournalPath(now);
        QStringList folders;
        for (const PlanFileEntry& entry : _plan.files)
            if (entry.kind == PlanKind::Rename && !folders.contains(folderOf(entry.path)))
                folders.append(folderOf(entry.path));
        _journal = std::make_unique<RunJournal>(
            RunHeader{QFileInfo(file).completeBaseName(), now, _plan.nameTemplate, folders},
            QStringList{file} + _request.journalCopies);
        if (!_request.renameLog.isEmpty()) _log = std::make_unique<RenameLog>(_request.renameLog);
        return *_journal;
    }

    const PlanFile& _plan;
    const ApplyRequest& _request;
    std::unique_ptr<RunJournal> _journal;
    std::unique_ptr<RenameLog> _log;
    QString _runError;
};

} // namespace

QString planEntryProblem(const PlanFileEntry& entry) {
    const auto display = [](const QString& path) {
        return QStringLiteral("\"%1\"").arg(displayPath(path));
    };
    // Both paths must be known to be plain before folders are compared, or "/p/../q/a.jpg" would
    // pass as lying below "/p".
    if (!plainAbsolute(entry.path))
        return QStringLiteral("the plan's path %1 is not a plain absolute path")
            .arg(display(entry.path));
    if (!plainAbsolute(entry.newPath))
        return QStringLiteral("the plan's new path %1 is not a plain absolute path")
            .arg(display(entry.newPath));
    const QString folder = folderOf(entry.path);
    if (!inOrBelow(entry.newPath, folder))
        return QStringLiteral("the plan's new path %1 leaves the folder %2")
            .arg(display(entry.newPath), display(folder));
    // Companions are held tighter than the photograph: they start directly in its folder and end
    // directly beside its new name. When /p/a.jpg goes to /p/X/a.jpg, its companion may go to
    // /p/X/a.raw, but not to /p/a.raw or /p/X/Y/a.raw.
    for (const PlanFileMove& companion : entry.companions) {
        if (!plainAbsolute(companion.path) || folderOf(companion.path) != folder)
            return QStringLiteral("the plan's companion %1 is not in the folder %2")
                .arg(display(companion.path), display(folder));
        if (!plainAbsolute(companion.newPath) ||
            folderOf(companion.newPath) != folderOf(entry.newPath))
            return QStringLiteral("the plan's new path %1 of a companion is not beside %2")
                .arg(display(companion.newPath), display(entry.newPath));
    }
    return QString();
}

PlanApplication applyPlan(const PlanFile& plan, const ApplyRequest& request) {
    return Application(plan, request).run();
}

} // namespace brindle
