#include "core/intake/image_extensions.h"

#include "core/base/paths.h"

namespace brindle {

namespace {

// Camera raw formats that LibRaw 0.20 reads and that cameras still in use write. Sigma's X3F is
// left out: Debian's LibRaw is built without it, so such a file could never be read.
const QStringList& rawExtensions() {
    static const QStringList list{"3fr", "ari", "arw", "cr2", "cr3", "crw", "dcr", "dcs", "dng",
                                  "erf", "fff", "iiq", "kdc", "mef", "mos", "mrw", "nef", "nrw",
                                  "orf", "pef", "raf", "raw", "rw2", "rwl", "sr2", "srf", "srw"};
    return list;
}

const QStringList& developedExtensions() {
    static const QStringList list{"jpg", "jpeg", "heic", "heif"};
    return list;
}

QString bare(const QString& extension) {
    return (extension.startsWith(u'.') ? extension.mid(1) : extension).toLower();
}

} // namespace

const QStringList& acceptedExtensions() {
    static const QStringList list =
        developedExtensions() +
        QStringList{"avif", "png", "tif", "tiff", "webp", "bmp", "gif", "tga"} + rawExtensions();
    return list;
}

bool hasExtensionIn(const QString& name, const QStringList& extensions) {
    const QString extension = extensionOf(name).mid(1).toLower();
    return !extension.isEmpty() && extensions.contains(extension);
}

bool isRawExtension(const QString& extension) {
    return rawExtensions().contains(bare(extension));
}

bool isDevelopedExtension(const QString& extension) {
    return developedExtensions().contains(bare(extension));
}

} // namespace brindle
