// The path rules that every part of the run agrees on: plain POSIX texts, taken apart by hand so
// that no file-system lookup or platform convention changes a name.
#pragma once

#include <QString>

namespace brindle {

// Last component of `path`, trailing separators ignored ("/a/b.jpg/" gives "b.jpg").
QString lastComponent(const QString& path);

// Extension of a file name, from its last "." to its end, dot included. A name without a dot, or
// whose only dot is its first character (".42"), has none.
QString extensionOf(const QString& name);

// The name without its extension.
QString withoutExtension(const QString& name);

// A name's stem without the " (n)" that a rename adds to avoid a name already taken, and n (0
// when there is none): "Alpha (3)" gives "Alpha" and 3.
struct CounterSplit {
    QString stem;
    qint64 counter = 0;
};
CounterSplit splitCounter(const QString& stem);

// All of `path` but its last component: "/a/b.jpg" gives "/a", "/b.jpg" gives "/", and a bare
// name gives ".".
QString folderOf(const QString& path);

// `folder` and `name` with one "/" between them.
QString joinPath(const QString& folder, const QString& name);
// `folder` ending in one "/": how every path inside it starts.
QString folderPrefix(const QString& folder);

} // namespace brindle
