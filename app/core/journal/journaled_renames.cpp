#include "core/journal/journaled_renames.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/disk_rename.h"
#include "core/fs/file_identity.h"
#include "core/intake/companion_files.h"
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

// The placeholder of one journaled rename, announced in its run's journal.
class RunPlaceholder : public PlaceholderNotes {
  public:
    RunPlaceholder(RunJournal& journal, qint64 id) : _journal(journal), _id(id) {}
    QString beforeMaking(const QString&) override { return _journal.placeholder(_id); }
    void made(const QString&, const FileIdentity& identity) override {
        _journal.placed(_id, identity);
    }

  private:
    RunJournal& _journal;
    qint64 _id;
};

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
    RunPlaceholder placeholder(journal, id);
    error = renameNoReplace(from, to, &placeholder);
    journal.outcome(id, error);
    // A journal that could not take the placeholder's announcement stops the run as a refused
    // intent does.
    return {error, !error.isEmpty() && !journal.brokenReason().isEmpty()};
}

QList<RenameAnswer> renameSetJournaled(RunJournal& journal, const QList<Move>& moves,
                                       const SetMetadata& metadata) {
    QList<RenameAnswer> answers;
    for (const Move& move : moves) {
        answers.append(renameJournaled(journal, move.from, move.to));
        if (!answers.last().error.isEmpty() && answers.size() == 1) break;
        // Renaming on without a way back is not what a run promises.
        if (answers.last().journalRefused) return answers;
    }
    if (metadata.mode == MetadataMode::Off || !answers.first().error.isEmpty()) return answers;
    QStringList images;
    QStringList sidecars;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const Move& move = moves.at(i);
        const bool xmp = extensionOf(move.to).toLower() == u".xmp";
        if (xmp && !answers.at(i).error.isEmpty()) {
            // Its subject would go to a new sidecar beside the old one, left under the old name.
            answers.first().metadata.error =
                QStringLiteral("its sidecar %1 was not renamed").arg(displayPath(move.from));
            return answers;
        }
        if (!answers.at(i).error.isEmpty() || (isSidecarExtension(extensionOf(move.to)) && !xmp))
            continue;
        (xmp ? sidecars : images).append(move.to);
    }
    answers.first().metadata =
        writeSubjectJournaled(journal, metadata.mode, metadata.subject, images, sidecars);
    return answers;
}

void JournaledRenames::renameSet(std::shared_ptr<RunJournal> journal, QList<Move> moves,
                                 std::function<void(const QList<RenameAnswer>&)> done,
                                 SetMetadata metadata) {
    _replies.start(
        [journal = std::move(journal), moves = std::move(moves), metadata = std::move(metadata)] {
            return renameSetJournaled(*journal, moves, metadata);
        },
        [done = std::move(done)](QList<RenameAnswer> answers) { done(answers); });
}

} // namespace brindle
