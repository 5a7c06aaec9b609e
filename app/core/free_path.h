// Picks the first free name for a rename, so that no rename ever targets a path already in use.
#pragma once

#include <QString>
#include <functional>

namespace brindle {

// `name` in `folder` if `taken` says that path is free, else the first free one of
// "name (2).ext", "name (3).ext", ... in the same folder.
QString freePath(const QString& folder, const QString& name,
                 const std::function<bool(const QString&)>& taken);

// Whether anything, a dangling symbolic link included, stands at `path`.
bool existsOnDisk(const QString& path);

} // namespace brindle
