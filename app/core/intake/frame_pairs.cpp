/*
 * Folds a raw file and a developed file of one folder and base into a single record. Indexes of
 * untouched records are grouped by folder and base, one raw and one developed member are chosen
 * per group, and the list is rebuilt without the chosen raws. The list keeps its length until that
 * last step, so the indexes stay valid throughout.
 */
#include "core/intake/frame_pairs.h"

#include "core/base/paths.h"
#include "core/intake/image_extensions.h"

#include <QHash>
#include <QSet>

namespace brindle {

namespace {

bool untouched(const UIFile& file) {
    return !file.isRead() && !file.qrEdited() && file.diskRename == DiskRename::None &&
           file.companions.isEmpty();
}

// Of a frame's developed files, JPEG first: it decodes at a reduced scale, HEIF only whole.
int developedRank(const UIFile& file) {
    const QString extension = extensionOf(file.name()).toLower();
    if (!isDevelopedExtension(extension)) return -1;
    return extension == u".jpg" || extension == u".jpeg" ? 2 : 1;
}

} // namespace

void joinRawPairs(QList<std::shared_ptr<UIFile>>& list) {
    // Folder and base, exactly as written: "IMG_1.CR2" and "img_1.jpg" are no pair.
    QHash<QString, QList<qsizetype>> byBase;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (untouched(*list.at(i)))
            byBase[joinPath(folderOf(list.at(i)->path()), withoutExtension(list.at(i)->name()))]
                .append(i);
    QSet<qsizetype> joined;
    for (const QList<qsizetype>& members : std::as_const(byBase)) {
        if (members.size() < 2) continue;
        qsizetype raw = -1, developed = -1;
        for (const qsizetype i : members) {
            const UIFile& file = *list.at(i);
            if (raw < 0 && isRawExtension(extensionOf(file.name()))) raw = i;
            // Strictly greater, so the first of equal rank stays: IMG_1.HEIC (1) yields to
            // IMG_1.JPG (2), which a later IMG_1.jpeg (2) does not replace.
            if (developedRank(file) > (developed < 0 ? 0 : developedRank(*list.at(developed))))
                developed = i;
        }
        if (raw < 0 || developed < 0) continue;
        Companion partner;
        partner.kind = Companion::Kind::Partner;
        partner.path = list.at(raw)->path();
        partner.extension = extensionOf(list.at(raw)->name());
        list.at(developed)->companions.append(partner);
        // Just the chosen raw leaves the list; a second raw or developed file of the group remains
        // a record of its own.
        joined.insert(raw);
    }
    if (joined.isEmpty()) return;
    QList<std::shared_ptr<UIFile>> kept;
    kept.reserve(list.size() - joined.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!joined.contains(i)) kept.append(list.at(i));
    list = std::move(kept);
}

} // namespace brindle
