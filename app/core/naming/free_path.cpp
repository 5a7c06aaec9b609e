#include "core/naming/free_path.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/naming/file_name_rules.h"

#include <algorithm>
#include <sys/stat.h>

namespace brindle {

namespace {

QString reservationKey(const QString& path, const NameTarget& target) {
    return target.caseInsensitive ? path.toCaseFolded() : path;
}

// The length of `text` in bytes of UTF-8, as toUtf8() writes it, without writing it for the
// ASCII that extensions almost always are.
qsizetype utf8Size(const QString& text) {
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? text.size() : text.toUtf8().size();
}

} // namespace

QString FreeNames::choose(const QString& folder, const QString& stem, const QString& extension,
                          const NameTarget& target,
                          const std::function<bool(const QString&)>& onDisk) {
    const QString base = chooseBase(folder, stem, {extension}, target, onDisk);
    return base.isEmpty() ? QString() : joinPath(folder, base + extension);
}

QString FreeNames::chooseBase(const QString& folder, const QString& stem, const QStringList& tails,
                              const NameTarget& target,
                              const std::function<bool(const QString&)>& onDisk) {
    QString longest;
    qsizetype longestBytes = 0;
    for (const QString& tail : tails)
        if (const qsizetype bytes = utf8Size(tail); bytes > longestBytes) {
            longest = tail;
            longestBytes = bytes;
        }
    // The same text as joinPath(folder, name), built in place: a plan asks this for every file
    // it renames, and each string made here is one more allocation for each file.
    const bool slash = !folder.endsWith(u'/');
    const auto pathOf = [&folder, slash](std::initializer_list<QStringView> name) {
        qsizetype size = folder.size() + 1;
        for (const QStringView part : name)
            size += part.size();
        QString path;
        path.reserve(size);
        path.append(folder);
        if (slash) path.append(u'/');
        for (const QStringView part : name)
            path.append(part);
        return path;
    };
    // The tails as tails.join(u'\n') writes them, without making that string too.
    QString counterKey = pathOf({stem, u"\n"});
    counterKey.reserve(counterKey.size() + tails.size() * (longest.size() + 1));
    for (qsizetype i = 0; i < tails.size(); ++i) {
        if (i > 0) counterKey.append(u'\n');
        counterKey.append(tails.at(i));
    }
    qint64& next = _nextCounter[reservationKey(counterKey, target)];
    for (qint64 n = std::max<qint64>(next, 1);; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral(" (%1)").arg(n);
        const std::optional<QString> base = fitBase(stem, suffix, longest, target);
        // Nothing of the name is left.
        if (!base || (base->isEmpty() && longest.isEmpty())) return QString();
        const bool taken = std::any_of(tails.cbegin(), tails.cend(), [&](const QString& tail) {
            const QString path = pathOf({*base, tail});
            return isReserved(path, target) || onDisk(path);
        });
        if (taken) continue;
        next = n + 1;
        return *base;
    }
}

void FreeNames::reserve(const QString& path, const NameTarget& target) {
    _reserved.insert(reservationKey(path, target));
}

bool FreeNames::isReserved(const QString& path, const NameTarget& target) const {
    return _reserved.contains(reservationKey(path, target));
}

void FreeNames::expect(qsizetype files) {
    _reserved.reserve(2 * files);
    _nextCounter.reserve(files);
}

void FreeNames::clear() {
    _reserved.clear();
    _nextCounter.clear();
}

bool existsOnDisk(const QString& path) {
    // Asked of every name a plan gives, most of them free: the reason pathFacts words for a
    // missing path is not wanted here.
    struct stat facts {};
    return ::lstat(encodePath(path).constData(), &facts) == 0;
}

} // namespace brindle
