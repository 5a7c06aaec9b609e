// Tells a file that already carries the name its group would give it, so that running the same
// template again over named files renames nothing, and does not stack a second prefix on them.
#pragma once

#include "core/name_target.h"
#include "core/template_tokens.h"

#include <QString>

namespace brindle {

// Whether `name` is what `nameTemplate` makes of some file name in a group whose QR text is `qr`,
// give or take the " (n)" that kept it from colliding with a name already taken. Only templates
// with "{qr}" can tell: "{file-name}" may stand for any text, "{file-number}" for any digits.
// The name is compared as the naming rule of `target` writes it.
bool carriesGroupName(const QString& nameTemplate, const QString& name, const QString& qr,
                      const NameTarget& target);
// The same with the other tokens' values of the file in `context`.
bool carriesGroupName(const QString& nameTemplate, const NameContext& context,
                      const NameTarget& target);

} // namespace brindle
