#include "core/free_path.h"

#include "core/file_name_rules.h"
#include "core/native_path.h"
#include "core/paths.h"

namespace brindle {

namespace {

QString reservationKey(const QString& path, const NameTarget& target) {
    return target.caseInsensitive ? path.toCaseFolded() : path;
}

} // namespace

QString FreeNames::choose(const QString& folder, const QString& stem, const QString& extension,
                          const NameTarget& target,
                          const std::function<bool(const QString&)>& onDisk) {
    const QString counterKey = reservationKey(joinPath(folder, stem) + u'\n' + extension, target);
    qint64& next = _nextCounter[counterKey];
    for (qint64 n = std::max<qint64>(next, 1);; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral(" (%1)").arg(n);
        const QString name = fitName(stem, suffix, extension, target);
        if (name.isEmpty()) return QString();
        const QString path = joinPath(folder, name);
        if (isReserved(path, target) || onDisk(path)) continue;
        next = n + 1;
        return path;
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
    return pathFacts(path).exists;
}

} // namespace brindle
