#include "core/ingest/import_sets.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/file_identity.h"
#include "core/fs/folder_listing.h"
#include "core/intake/companion_files.h"

#include <QHash>

namespace brindle {

namespace {

// The path of `path` below `folderPath`, or nothing when it is not below it.
QString below(const QString& folderPath, const QString& path) {
    const QString prefix = folderPrefix(folderPath);
    const QString absolute = absolutePath(path);
    return absolute.startsWith(prefix) ? absolute.mid(prefix.size()) : QString();
}

} // namespace

QString escapeProblem(const QString& relative) {
    if (relative.isEmpty()) return QStringLiteral("it has no name in the destination");
    if (relative.startsWith(u'/'))
        return QStringLiteral("its new name %1 is an absolute path").arg(displayPath(relative));
    for (const QString& part : relative.split(u'/'))
        if (part.isEmpty() || part == u'.' || part == QStringLiteral(".."))
            return QStringLiteral("its new name %1 would leave the destination")
                .arg(displayPath(relative));
    return QString();
}

QList<ImportSet> importSets(const QList<std::shared_ptr<UIFile>>& files,
                            const QString& sourceFolder) {
    const QString root = absolutePath(sourceFolder);
    // The plan finds the sidecars of the files it names; those of the others are found here, so
    // that a file copied under its own name keeps them too.
    QHash<QString, SidecarIndex> sidecarsByFolder;
    const auto sidecarsOf = [&](const UIFile& file) {
        const QString folder = folderOf(file.path());
        auto found = sidecarsByFolder.find(folder);
        if (found == sidecarsByFolder.end()) {
            QString error;
            found = sidecarsByFolder.insert(
                folder, SidecarIndex(folder, listFolder(folder, &error).value_or(QStringList())));
        }
        QStringList photoNames{file.name()};
        if (const Companion* partner = file.partner())
            photoNames.append(lastComponent(partner->path));
        return found->take(withoutExtension(file.name()), photoNames);
    };
    QList<ImportSet> sets;
    sets.reserve(files.size());
    for (const std::shared_ptr<UIFile>& file : files) {
        ImportSet set;
        set.record = file;
        const bool renamed = file->planKind == PlanKind::Rename && !file->newPath().isEmpty();
        set.ownName = !renamed && file->planKind != PlanKind::Kept;
        const auto add = [&](const QString& source, const QString& newPath) {
            const QString relative = below(root, renamed ? newPath : source);
            if (const QString problem = escapeProblem(relative);
                !problem.isEmpty() && set.refused.isEmpty())
                set.refused = problem;
            set.files.append({source, relative});
        };
        add(file->path(), file->newPath());
        // A file not named takes the files that travel with it under their own names too; the
        // plan lists the partner from the start and the sidecars once named.
        QList<Companion> companions = file->companions;
        if (!renamed) {
            companions.clear();
            if (const Companion* partner = file->partner()) companions.append(*partner);
            companions += sidecarsOf(*file);
        }
        for (const Companion& companion : std::as_const(companions))
            add(companion.path, companion.newPath.isEmpty() ? companion.path : companion.newPath);
        sets.append(std::move(set));
    }
    return sets;
}

} // namespace brindle
