// The file steps of writing metadata safely: whole reads, new files made only where nothing
// stands and on the disk before anything refers to them, and the one replacement that puts a
// verified file in its place. Paths are the application's (see native_path.h). Blocking.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace brindle {

// The whole of the regular file at `path`; no value, with the reason, when it cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path, QString* error);

// Makes the new file `path` (never over an existing one) holding `bytes`, synced to the disk with
// its name. Returns the reason it cannot; empty on success.
QString writeNewFile(const QString& path, const QByteArray& bytes);

// Syncs the file at `path` and gives it the modification time `mtimeNs` (none when 0).
QString syncFile(const QString& path, qint64 mtimeNs = 0);

// Gives the file `to` the permission bits of the file `from`, so that a file put in another's
// place is as readable and writable as it was.
QString copyMode(const QString& from, const QString& to);

// Renames `from` over `to`, replacing it, and syncs their folder.
QString replaceFile(const QString& from, const QString& to);

// The name beside `path` where a file meant for it is written first: hidden, and plainly ours.
QString temporaryBeside(const QString& path);

} // namespace brindle
