// Renames on disk that never replace a file: one call that refuses an existing target on every
// file system, and a queue that runs such renames off the UI thread and reports each outcome back.
#pragma once

#include "core/base/reply_channel.h"

#include <QString>
#include <functional>

namespace brindle {

// Renames `from` to `to` unless something already stands at `to`. Where the kernel takes the
// no-replace flag, the check and the rename are one step. Where it refuses the flag (exFAT, FAT,
// NFS, most FUSE file systems), renameWithoutFlag does the work. Returns the empty text on
// success, else the reason. Used for renames and for renames back alike.
QString renameNoReplace(const QString& from, const QString& to);

// The ways that still cannot replace a file where the flag is refused, tried in this order:
// a hard link made at `to` (the kernel refuses it if `to` exists) and `from` unlinked after;
// where the file system has no hard links, renameThroughPlaceholder.
QString renameWithoutFlag(const QString& from, const QString& to);
// Creates an empty file at `to` that only we can have made (O_CREAT | O_EXCL), then renames
// `from` onto that placeholder of ours; never onto anything else, and removes it again if the
// rename fails.
QString renameThroughPlaceholder(const QString& from, const QString& to);

class DiskRenames {
  public:
    // `done` runs on this thread with renameNoReplace's answer, unless this object is destroyed
    // first; the rename itself is then still made, and its outcome is dropped.
    void rename(const QString& from, const QString& to, std::function<void(const QString&)> done);

    qsizetype pending() const { return _replies.pendingCount(); }

  private:
    ReplyChannel<QString> _replies;
};

} // namespace brindle
