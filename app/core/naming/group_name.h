// Tells a file that already carries the name its group would give it, so that running the same
// template again over named files renames nothing, and does not stack a second prefix on them.
#pragma once

#include "core/naming/name_target.h"
#include "core/naming/name_template.h"
#include "core/naming/template_tokens.h"

#include <QRegularExpression>
#include <QString>
#include <optional>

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

// The same rule for one template over many files, as a plan asks it of every file at each
// keystroke: the template is read once, and the pattern of a group's names is composed once for
// the group's files that share an extension, not once for each file.
class GroupNameRule {
  public:
    explicit GroupNameRule(const QString& nameTemplate);
    // As carriesGroupName(nameTemplate, context, target).
    bool carries(const NameContext& context, const NameTarget& target);

  private:
    // What a group's names look like, with what it was composed from.
    struct Pattern {
        QString qr;
        qint64 group = 0;
        const Roster* roster = nullptr;
        QString extension;
        NameTarget target;
        ComposedName composed;
        bool ascii = false;                        // its own text, stand-ins aside, is ASCII
        std::optional<QRegularExpression> regex{}; // for the other names, made when first needed
    };
    bool _composedFrom(const Pattern& pattern, const NameContext& context, const QString& extension,
                       const NameTarget& target) const;

    NameComposer _composer;
    // The file's place in its group, or its capture time, is part of the pattern.
    bool _patternPerFile = false;
    std::optional<Pattern> _last;
};

} // namespace brindle
