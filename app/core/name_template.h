// The name template: "{qr}", "{file-name}" and "{file-number}" turned into a record's new name.
#pragma once

#include <QString>
#include <optional>

namespace brindle {

// The new file name (no folder) for a file called `name` with the number text `fileNumber`, in a
// group whose QR text is `qr`. No value means the file keeps its name: the template has no "{qr}"
// and the name already holds the QR text (it was renamed before), or the template has "{qr}" and
// the QR text holds a "/", which would lead the file out of its folder; or the template expands to
// nothing at all.
std::optional<QString> composeName(const QString& format, const QString& name,
                                   const QString& fileNumber, const QString& qr);

} // namespace brindle
