// The files that travel with a photograph: the other half of a RAW+JPEG frame, and the sidecars
// that editors and cameras write beside it (edits, a voice memo). They are renamed with it, to
// the same new base, and are never read for codes nor listed as rows of their own.
#pragma once

#include "core/record/ui_file.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace brindle {

// Whether a file with this extension (dot included, any letter case) can be a sidecar: ".xmp"
// (Lightroom, Bridge, Capture One, darktable), ".pp3" (RawTherapee), ".dop" (DxO), ".on1" (ON1),
// ".wav" (a camera's voice memo).
bool isSidecarExtension(const QString& extension);

// What a sidecar is named after: a frame's base ("IMG_1" for "IMG_1.xmp") or a photograph's
// whole name ("IMG_1.CR2" for "IMG_1.CR2.xmp"). Empty when `name` is no sidecar's.
QString sidecarOwner(const QString& name);

// The sidecars of one folder, found by name from one listing, each given to one photograph
// only.
class SidecarIndex {
  public:
    SidecarIndex() = default;
    SidecarIndex(const QString& folder, const QStringList& names);

    // Takes the sidecars of a frame: those named after `base` (the frame's name without its
    // extension), and those named after a whole name in `photoNames` (its photographs). A file
    // that is no regular file (a link, a folder) is left out.
    QList<Companion> take(const QString& base, const QStringList& photoNames);

  private:
    QString _folder;
    QHash<QString, QStringList> _byOwner; // owner's name → sidecar names
};

} // namespace brindle
