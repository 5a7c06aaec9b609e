#include "core/free_path.h"

#include "core/native_path.h"
#include "core/paths.h"

namespace brindle {

QString freePath(const QString& folder, const QString& name,
                 const std::function<bool(const QString&)>& taken) {
    const QString stem = withoutExtension(name);
    const QString extension = extensionOf(name);
    QString candidate = joinPath(folder, name);
    for (qint64 n = 2; taken(candidate); ++n)
        candidate =
            joinPath(folder, QStringLiteral("%1 (%2)%3").arg(stem, QString::number(n), extension));
    return candidate;
}

bool existsOnDisk(const QString& path) {
    return pathFacts(path).exists;
}

} // namespace brindle
