/*
 * Chooses names that collide neither with reserved paths nor with what `onDisk` reports, trying
 * the plain stem first and then counters from 2. choose is chooseBase with a single tail;
 * chooseBase needs one base that is free with every tail at once. Choosing does not reserve the
 * path: that takes a call to reserve, and clear forgets reservations and counters together.
 */
#include "core/free_path.h"

#include "core/file_name_rules.h"
#include "core/native_path.h"
#include "core/paths.h"

#include <algorithm>
#include <sys/stat.h>

namespace brindle {

namespace {

// Reserving and looking up must use the same case rule: when case is ignored, "A.JPG" and "a.jpg"
// share one key.
QString reservationKey(const QString& path, const NameTarget& target) {
    return target.caseInsensitive ? path.toCaseFolded() : path;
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
    for (const QString& tail : tails)
        if (tail.toUtf8().size() > longest.toUtf8().size()) longest = tail;
    // The tails are part of the key, so each list of tails counts separately for the same stem.
    const QString counterKey =
        reservationKey(joinPath(folder, stem) + u'\n' + tails.join(u'\n'), target);
    qint64& next = _nextCounter[counterKey];
    // A new key holds 0 and starts at 1, the name without a suffix; once " (3)" was given, `next`
    // is 4 and lower numbers are not tried again until clear.
    for (qint64 n = std::max<qint64>(next, 1);; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral(" (%1)").arg(n);
        const QString name = fitName(stem, suffix, longest, target);
        if (name.isEmpty()) return QString();
        const QString base = name.left(name.size() - longest.size());
        const bool taken = std::any_of(tails.cbegin(), tails.cend(), [&](const QString& tail) {
            const QString path = joinPath(folder, base + tail);
            return isReserved(path, target) || onDisk(path);
        });
        if (taken) continue;
        next = n + 1;
        return base;
    }
}

void FreeNames::reserve(const QString& path, const NameTarget& target) {
    _reserved.insert(reservationKey(path, target));
}

bool FreeNames::isReserved(const QString& path, const NameTarget& target) const {
    return _reserved.contains(reservationKey(path, target));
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
