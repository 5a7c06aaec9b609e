/*
 * Sorts the names of one folder into sidecars keyed by what each is named after, then hands them
 * out frame by frame. The constructor works on names alone; take() looks at the disk and keeps
 * just the regular files. Taking an entry removes it from the index, so a second request for the
 * same owner finds nothing.
 */
#include "core/intake/companion_files.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"

namespace brindle {

bool isSidecarExtension(const QString& extension) {
    static const QStringList kinds{".xmp", ".pp3", ".dop", ".on1", ".wav"};
    return kinds.contains(extension.toLower());
}

QString sidecarOwner(const QString& name) {
    return isSidecarExtension(extensionOf(name)) ? withoutExtension(name) : QString();
}

SidecarIndex::SidecarIndex(const QString& folder, const QStringList& names) : _folder(folder) {
    for (const QString& name : names) {
        const QString owner = sidecarOwner(name);
        if (!owner.isEmpty()) _byOwner[owner].append(name);
    }
}

QList<Companion> SidecarIndex::take(const QString& base, const QStringList& photoNames) {
    QList<Companion> found;
    const auto takeNamedAfter = [this, &found](const QString& owner, Companion::Kind kind) {
        // Removes the owner's whole list, so a name skipped below is gone from the index too and
        // is not offered to a later call.
        const QStringList names = _byOwner.take(owner);
        for (const QString& name : names) {
            const QString extension = extensionOf(name);
            // A voice memo carries the frame's base only; "IMG_1.CR2.wav" is no camera's.
            if (kind == Companion::Kind::NameSidecar && extension.toLower() == u".wav") continue;
            const QString path = joinPath(_folder, name);
            const PathFacts facts = pathFacts(path);
            // A link would be renamed and its target left behind under the old name.
            if (!facts.regularFile || facts.symlink) continue;
            Companion companion;
            companion.kind = kind;
            companion.path = path;
            companion.extension = extension;
            if (kind == Companion::Kind::NameSidecar) companion.ofName = owner;
            found.append(companion);
        }
    };
    takeNamedAfter(base, Companion::Kind::FrameSidecar);
    // A photograph whose whole name equals the base had its sidecars taken above, as the frame's
    // own.
    for (const QString& photo : photoNames)
        if (photo != base) takeNamedAfter(photo, Companion::Kind::NameSidecar);
    return found;
}

} // namespace brindle
