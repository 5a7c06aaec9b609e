// The name template turned into a record's new name, cleaned for the folder it will be written in.
#pragma once

#include "core/naming/name_target.h"
#include "core/naming/template_tokens.h"

#include <QString>
#include <QStringList>

namespace brindle {

struct ComposedName {
    enum class Kind {
        Name,  // `stem` + `extension`, not yet given a " (n)" or fitted to the target's limit
        Empty, // nothing usable is left of the name once cleaned; it must not be written
    };
    Kind kind = Kind::Name;
    QString stem;
    QString extension;
    // The folders below the photograph's folder that the template's "/" puts it in, outermost
    // first, each cleaned by the naming rule; empty for the photograph's own folder.
    QStringList folders{};
};

// `nameTemplate` cut at each "/" outside a token: the folder parts, then the file name's part. A
// "/" inside a token's argument, such as a date format's, belongs to the token.
QStringList templateParts(const QString& nameTemplate);

// The new name for a file called `name` with the number text `fileNumber`, in a group whose QR
// text is `qr`, on `target`. The tokens are filled in from the token table; the file's extension
// is added unless the expanded text already ends with it in any letter case; the part before the
// extension goes through the naming rule (cleanStem).
ComposedName composeName(const QString& nameTemplate, const QString& name,
                         const QString& fileNumber, const QString& qr, const NameTarget& target);
// The same with every token's source: the file's place in its group, the group's in the run,
// its capture time and the roster.
ComposedName composeName(const QString& nameTemplate, const NameContext& context,
                         const NameTarget& target);

// One template, cut into its parts and read once, composing the names of many files: what a plan
// uses, since it names every file with the same template.
class NameComposer {
  public:
    explicit NameComposer(const QString& nameTemplate);

    // As composeName(nameTemplate, context, target).
    ComposedName compose(const NameContext& context, const NameTarget& target) const;
    // Whether the template uses the token called `name`, with or without an argument.
    bool uses(const QString& name) const;
    // The arguments the template gives the token called `name`, in any of its parts.
    QStringList arguments(const QString& name) const;

  private:
    QList<ParsedTemplate> _folders; // the parts before the last "/" outside a token
    ParsedTemplate _file;
};

} // namespace brindle
