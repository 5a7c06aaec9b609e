// The run's disk renames, each one journaled write-ahead: on a worker thread the file's identity
// is taken, the intent made durable, the file renamed without replacing anything, and the
// outcome written; then the answer comes back to the owner's thread.
#pragma once

#include "core/base/reply_channel.h"
#include "core/journal/journaled_metadata.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace brindle {

class RunJournal;

struct RenameAnswer {
    QString error;               // empty when the file system confirmed the rename
    bool journalRefused = false; // not renamed, because its intent could not be written
    MetadataAnswer metadata{};   // the set's, on its photograph's answer
};

// The subject a renamed set gets in its XMP, once the set is renamed.
struct SetMetadata {
    MetadataMode mode = MetadataMode::Off;
    SubjectMetadata subject;
};

// Renames `from` to `to` once `journal` holds the intent; a journal that refuses it leaves the
// file where it is. Blocking: for a worker thread.
RenameAnswer renameJournaled(RunJournal& journal, const QString& from, const QString& to);

struct Move {
    QString from;
    QString to;
};

// Renames a photograph and then its companions, each a journaled rename of its own, so that a
// crash between two is settled like any other intent. When the photograph is not renamed, its
// companions are left where they are too. One answer a move, in order; a move not tried has none.
// Then, when the photograph was renamed, writes `metadata` (see writeSubjectJournaled).
QList<RenameAnswer> renameSetJournaled(RunJournal& journal, const QList<Move>& moves,
                                       const SetMetadata& metadata = {});

class JournaledRenames {
  public:
    // Renames a photograph and its companions (the photograph first) on a worker thread, as
    // renameSetJournaled does. `done` runs on this thread with the answers, unless this object is
    // destroyed first; the renames and their journal lines are then still made.
    void renameSet(std::shared_ptr<RunJournal> journal, QList<Move> moves,
                   std::function<void(const QList<RenameAnswer>&)> done, SetMetadata metadata = {});

    qsizetype pending() const { return _replies.pendingCount(); }

  private:
    ReplyChannel<QList<RenameAnswer>> _replies;
};

} // namespace brindle
