/*
 * Passes ordinary characters through and spells out each control character, one UTF-16 unit at a
 * time.
 */
#include "core/naming/printable.h"

#include "core/naming/file_name_rules.h"

namespace brindle {

QString escapeControls(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!isControl(u)) {
            escaped += c;
        } else if (u == u'\t') {
            escaped += QStringLiteral("\\t");
        } else if (u == u'\n') {
            escaped += QStringLiteral("\\n");
        } else if (u == u'\r') {
            escaped += QStringLiteral("\\r");
        } else {
            escaped += (u < 0x80 ? QStringLiteral("\\x%1") : QStringLiteral("\\u%1"))
                           .arg(uint(u), u < 0x80 ? 2 : 4, 16, QChar(u'0'));
        }
    }
    return escaped;
}

} // namespace brindle
