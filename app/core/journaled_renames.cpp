/*
 * Ties one rename on disk to its two journal entries, the intent before it and the outcome after
 * it, either directly or with the answer handed to a callback.
 */
#include "core/journaled_renames.h"

#include "core/disk_rename.h"
#include "core/file_identity.h"
#include "core/run_journal.h"

namespace brindle {

RenameAnswer renameJournaled(RunJournal& journal, const QString& from, const QString& to) {
    QString error;
    const std::optional<FileIdentity> identity = identityOf(from, &error);
    // Nothing there to rename, so nothing to journal, and nothing renamed without its line.
    if (!identity) return {error};
    qint64 id = 0;
    // Written before the rename, so a stop in between still leaves both paths and the identity on
    // record; if this entry fails, nothing is renamed.
    error = journal.intent(absolutePath(from), absolutePath(to), *identity, &id);
    if (!error.isEmpty()) return {error, true};
    error = renameNoReplace(from, to);
    journal.outcome(id, error);
    return {error};
}

void JournaledRenames::rename(std::shared_ptr<RunJournal> journal, const QString& from,
                              const QString& to, std::function<void(const RenameAnswer&)> done) {
    // The work holds its own copies of the paths and a share of the journal, so it does not depend
    // on the caller's references.
    _replies.start(
        [journal = std::move(journal), from, to] { return renameJournaled(*journal, from, to); },
        [done = std::move(done)](RenameAnswer answer) { done(answer); });
}

} // namespace brindle
