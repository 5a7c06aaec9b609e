/*
 * Writes a path into JSON as plain text or as display text plus base64 bytes, and prefers the
 * bytes on reading.
 */
#include "core/base/json_path.h"

#include "core/base/native_path.h"

namespace brindle {

void putJsonPath(QJsonObject& object, const QString& key, const QString& path) {
    // A lone surrogate does not survive UTF-8, so a path with an escaped byte compares unequal.
    if (QString::fromUtf8(path.toUtf8()) == path) {
        object.insert(key, path);
        return;
    }
    object.insert(key, displayPath(path));
    object.insert(key + QStringLiteral("Bytes"), QString::fromLatin1(encodePath(path).toBase64()));
}

QString takeJsonPath(const QJsonObject& object, const QString& key) {
    const QJsonValue bytes = object.value(key + QStringLiteral("Bytes"));
    if (bytes.isString()) return decodePath(QByteArray::fromBase64(bytes.toString().toLatin1()));
    return object.value(key).toString();
}

} // namespace brindle
