// One file copied so that the copy can be trusted: written to a temporary file of its own, made
// durable, read back from the disk and compared with what was read from the source. The source is
// only read.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace brindle {

struct VerifiedCopy {
    QByteArray digest; // of the source, and of the copy read back; empty when it failed
    QString error;     // why there is no good copy; the temporary file is then removed
    qint64 bytes = 0;  // copied
    bool made = false; // the temporary file was made (and is ours to remove)
};

// Copies `source` to `temp`, which must not exist yet, and gives the copy the source's
// modification time. `copied` hears of each piece written, by its size. On failure the
// temporary file is removed again where it can be; `made` says whether it existed.
VerifiedCopy copyVerified(const QString& source, const QString& temp,
                          const std::function<void(qint64)>& copied = {});

// Asks the kernel to read `source` into memory in the background, so that a card is read while
// the copy before it is synced and read back. A hint only: nothing is reported.
void readAhead(const QString& source);

// A name in the folder of `target` for the temporary file of its copy: hidden, marked as
// Brindle's, unique to this process and copy, and short enough for any file system.
QString temporaryNameFor(const QString& target);

// Makes the entries of `folder` durable: a new name, after a rename into it.
void syncFolder(const QString& folder);

} // namespace brindle
