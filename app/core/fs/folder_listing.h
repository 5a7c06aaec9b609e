// One level of a folder, exactly as the file system names its entries.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace brindle {

// The names in `folder` (not "." and ".."), in the order the file system gives them, each exactly
// as its bytes are (see native_path.h). Nothing, with the system's reason in `error`, when the
// folder cannot be listed: QDir would say nothing of that and give an empty list.
std::optional<QStringList> listFolder(const QString& folder, QString* error);

} // namespace brindle
