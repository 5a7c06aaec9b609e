// The guard in front of Run: a template that is blank, holds a token nobody knows, or would give a
// file an empty name is refused, with a sentence that says why.
#pragma once

#include "core/naming/template_tokens.h"
#include "core/record/ui_file.h"

#include <QList>
#include <QString>
#include <memory>

namespace brindle {

class Roster;

struct TemplateCheck {
    QString problem;         // empty when the template may run
    QList<TokenUse> unknown; // the "{...}" no token answers to, for the field to mark
    bool ok() const { return problem.isEmpty(); }
};

// Checks `nameTemplate` for a run over `files`, with `roster` for its {roster:COLUMN} tokens.
TemplateCheck checkTemplate(const QString& nameTemplate,
                            const QList<std::shared_ptr<UIFile>>& files,
                            const Roster* roster = nullptr);

} // namespace brindle
