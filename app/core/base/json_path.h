// Paths in JSON files that people and programs read alike (the journal, a plan): a path whose
// bytes are not UTF-8 cannot be a JSON text as it is, so it is written for the reader and again,
// exactly, as base64 of its bytes.
#pragma once

#include <QJsonObject>
#include <QString>

namespace brindle {

// Puts `path` under `key`; a name whose bytes are not UTF-8 is written there with each odd byte
// read as Latin-1, and its bytes as base64 under "<key>Bytes", which is what is renamed by.
void putJsonPath(QJsonObject& object, const QString& key, const QString& path);

// The path under `key`, taken from "<key>Bytes" when that is there; empty when neither is.
QString takeJsonPath(const QJsonObject& object, const QString& key);

} // namespace brindle
