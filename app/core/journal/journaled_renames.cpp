#include "core/journal/journaled_renames.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/disk_rename.h"
#include "core/fs/file_identity.h"
#include "core/journal/run_journal.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace brindle {

namespace {

// Makes `folder` and the folders above it that are missing, each journaled before it is made.
RenameAnswer makeFolders(RunJournal& journal, const QString& folder) {
    QStringList missing;
    for (QString above = folder; !pathFacts(above).exists; above = folderOf(above)) {
        missing.prepend(above);
        if (folderOf(above) == above) break;
    }
    for (const QString& made : std::as_const(missing)) {
        if (const QString error = journal.folder(absolutePath(made)); !error.isEmpty())
            return {error, true};
        // Another rename of this run may have made it a moment ago.
        if (::mkdir(encodePath(made).constData(), 0777) != 0 && errno != EEXIST)
            return {QStringLiteral("cannot make the folder %1: %2")
                        .arg(displayPath(made), QString::fromLocal8Bit(std::strerror(errno)))};
    }
    return {};
}

} // namespace

RenameAnswer renameJournaled(RunJournal& journal, const QString& from, const QString& to) {
    QString error;
    const std::optional<FileIdentity> identity = identityOf(from, &error);
    // Nothing there to rename, so nothing to journal, and nothing renamed without its line.
    if (!identity) return {error};
    if (const RenameAnswer made = makeFolders(journal, folderOf(to)); !made.error.isEmpty())
        return made;
    qint64 id = 0;
    error = journal.intent(absolutePath(from), absolutePath(to), *identity, &id);
    if (!error.isEmpty()) return {error, true};
    error = renameNoReplace(from, to);
    journal.outcome(id, error);
    return {error};
}

QList<RenameAnswer> renameSetJournaled(RunJournal& journal, const QList<Move>& moves) {
    QList<RenameAnswer> answers;
    for (const Move& move : moves) {
        answers.append(renameJournaled(journal, move.from, move.to));
        if (!answers.last().error.isEmpty() && answers.size() == 1) break;
        // Renaming on without a way back is not what a run promises.
        if (answers.last().journalRefused) break;
    }
    return answers;
}

void JournaledRenames::rename(std::shared_ptr<RunJournal> journal, const QString& from,
                              const QString& to, std::function<void(const RenameAnswer&)> done) {
    renameSet(
        std::move(journal), {{from, to}},
        [done = std::move(done)](const QList<RenameAnswer>& answers) { done(answers.first()); });
}

void JournaledRenames::renameSet(std::shared_ptr<RunJournal> journal, QList<Move> moves,
                                 std::function<void(const QList<RenameAnswer>&)> done) {
    _replies.start([journal = std::move(journal),
                    moves = std::move(moves)] { return renameSetJournaled(*journal, moves); },
                   [done = std::move(done)](QList<RenameAnswer> answers) { done(answers); });
}

} // namespace brindle
