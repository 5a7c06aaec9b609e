// The one rule that turns a composed name into a name the target folder can hold. The dry run and
// the real run both go through it, so the names shown are the names written.
#pragma once

#include "core/naming/name_target.h"

#include <QString>
#include <optional>

namespace brindle {

// What stands in for a character that the target cannot hold: "/" everywhere, and on Windows-family
// targets also : * ? " < > | and backslash.
inline constexpr char16_t nameSubstitute = u'-';

// `stem` (a name without its extension) made safe for `target`: refused characters become
// `nameSubstitute`; control characters (NUL included) become blanks; a run of blanks becomes one
// space; leading dots, dashes and blanks and trailing dots and blanks are removed, so the name is
// neither hidden nor taken for an option. May be empty: nothing usable was left.
QString cleanStem(const QString& stem, const NameTarget& target);

// `stem` + `suffix` + `extension`, with `stem` cut at a character boundary (and cleaned of
// trailing dots and blanks again) so that the whole fits the target's limit in bytes of UTF-8.
// Empty when the cut leaves no stem.
QString fitName(const QString& stem, const QString& suffix, const QString& extension,
                const NameTarget& target);
// The same name without its `extension`: the fitted stem and `suffix`; nothing when the cut
// leaves no stem.
std::optional<QString> fitBase(const QString& stem, const QString& suffix, const QString& extension,
                               const NameTarget& target);

// Whether `c` is a control character: C0, DEL or C1.
inline bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace brindle
