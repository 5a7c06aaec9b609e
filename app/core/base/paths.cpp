/*
 * Takes paths and file names apart and joins them as text only, never asking the disk.
 * lastComponent and folderOf first drop trailing separators, so both agree on where the last
 * component starts; extensionOf and withoutExtension share one search for the dot, so their
 * results always add up to the whole name.
 */
#include "core/base/paths.h"

namespace brindle {

namespace {

// `path` without trailing separators; a path made only of separators stays "/".
QString trimTrailingSeparators(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    return path.left(end);
}

qsizetype extensionDot(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? dot : -1;
}

} // namespace

QString lastComponent(const QString& path) {
    const QString trimmed = trimTrailingSeparators(path);
    if (trimmed == u"/") return QString();
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

QString extensionOf(const QString& name) {
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? QString() : name.mid(dot);
}

QString withoutExtension(const QString& name) {
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

CounterSplit splitCounter(const QString& stem) {
    // " (" digits ")" at the very end, with at least one digit and no leading zero: the form the
    // free-name chooser writes, from 2 on.
    if (!stem.endsWith(u')')) return {stem, 0};
    // The last " (" counts, so "A (2) (3)" loses only " (3)".
    const qsizetype open = stem.lastIndexOf(QStringLiteral(" ("));
    if (open < 0) return {stem, 0};
    // For "Alpha (12)" the size is 10 and `open` is 5, so 2 digits are taken from index 7.
    const QString digits = stem.mid(open + 2, stem.size() - open - 3);
    if (digits.isEmpty() || digits.startsWith(u'0')) return {stem, 0};
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') return {stem, 0};
    bool fits = false;
    const qint64 counter = digits.toLongLong(&fits);
    // A number too large for qint64 stays part of the stem.
    if (!fits) return {stem, 0};
    return {stem.left(open), counter};
}

QString folderOf(const QString& path) {
    const QString trimmed = trimTrailingSeparators(path);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    if (slash < 0) return QStringLiteral(".");
    if (slash == 0) return QStringLiteral("/");
    // Doubled separators leave one behind: "/a//b" is cut to "/a/", then to "/a".
    return trimTrailingSeparators(trimmed.left(slash));
}

QString joinPath(const QString& folder, const QString& name) {
    return folderPrefix(folder) + name;
}

QString folderPrefix(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace brindle
