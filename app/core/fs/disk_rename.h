// Renames on disk that never replace a file: one call that refuses an existing target on every
// file system. Blocking: for a worker thread.
#pragma once

#include <QString>

namespace brindle {

struct FileIdentity;

// Where a rename makes a placeholder, the journal hears of it before it is made and after: a
// program stopped between the placeholder and the rename onto it leaves an empty file under the
// new name, which only the journal can tell from someone's file.
class PlaceholderNotes {
  public:
    virtual ~PlaceholderNotes() = default;
    // Before the placeholder is made at `path`; a reason refuses the rename, and nothing is made.
    virtual QString beforeMaking(const QString& path) = 0;
    // Once it is made, with its identity.
    virtual void made(const QString& path, const FileIdentity& identity) = 0;
};

// Renames `from` to `to` unless something already stands at `to`. Where the kernel takes the
// no-replace flag, the check and the rename are one step. Where it refuses the flag (exFAT, FAT,
// NFS, most FUSE file systems), renameWithoutFlag does the work. Returns the empty text on
// success, else the reason. Used for renames and for renames back alike.
QString renameNoReplace(const QString& from, const QString& to, PlaceholderNotes* notes = nullptr);

// The ways that still cannot replace a file where the flag is refused, tried in this order:
// a hard link made at `to` (the kernel refuses it if `to` exists) and `from` unlinked after;
// where the file system has no hard links, renameThroughPlaceholder, which tells `notes`.
QString renameWithoutFlag(const QString& from, const QString& to,
                          PlaceholderNotes* notes = nullptr);
// Creates an empty file at `to` that only we can have made (O_CREAT | O_EXCL), then renames
// `from` onto that placeholder of ours; never onto anything else, and removes it again if the
// rename fails (the reason says so when it cannot).
QString renameThroughPlaceholder(const QString& from, const QString& to,
                                 PlaceholderNotes* notes = nullptr);

} // namespace brindle
