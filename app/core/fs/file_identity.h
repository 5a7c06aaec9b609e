// What makes a file the same file before and after a rename: its device, its inode, its size and
// its modification time. A rename keeps all four; another file put in its place keeps none.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace brindle {

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0; // nanoseconds since the epoch

    bool operator==(const FileIdentity&) const = default;
};

// The identity of what stands at `path` itself (a symbolic link is not followed: a rename moves
// the link). No value when nothing can be found there; `error`, when given, gets the reason.
std::optional<FileIdentity> identityOf(const QString& path, QString* error = nullptr);

// `path` made absolute against the current folder, as a plain text without "." components or
// repeated separators: no link is resolved and no ".." is folded, so the text still names
// exactly what `path` named.
QString absolutePath(const QString& path);

} // namespace brindle
