// Renames on disk that never replace a file: one call that asks the kernel to refuse an existing
// target, and a queue that runs such renames off the UI thread and reports each outcome back.
#pragma once

#include "core/reply_channel.h"

#include <QString>
#include <functional>

namespace brindle {

// Renames `from` to `to` unless something already stands at `to`. The kernel makes the check
// and the rename one step, so no other writer can slip in between. Returns the empty text on
// success, else the reason, as the system words it.
QString renameNoReplace(const QString& from, const QString& to);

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
