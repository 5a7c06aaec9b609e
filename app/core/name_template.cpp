#include "core/name_template.h"

#include "core/paths.h"

namespace brindle {

std::optional<QString> composeName(const QString& format, const QString& name,
                                   const QString& fileNumber, const QString& qr) {
    const QString qrToken = QStringLiteral("{qr}");
    const bool usesQr = format.contains(qrToken);
    if (!usesQr && name.contains(qr)) return std::nullopt;
    if (usesQr && qr.contains(u'/')) return std::nullopt;

    // Three passes in this order, so a QR text that itself holds "{file-name}" gets it filled in.
    QString expanded = format;
    expanded.replace(qrToken, qr);
    expanded.replace(QStringLiteral("{file-name}"), withoutExtension(name));
    expanded.replace(QStringLiteral("{file-number}"), fileNumber);

    const QString extension = extensionOf(name);
    if (!expanded.toLower().endsWith(extension.toLower())) expanded += extension;
    // An empty name would name the folder itself.
    if (expanded.isEmpty()) return std::nullopt;
    return expanded;
}

} // namespace brindle
