#include "core/group_name.h"

#include "core/name_template.h"
#include "core/paths.h"

#include <QRegularExpression>

namespace brindle {

namespace {

// Stand-ins from the private use area: no QR text or file name the template machinery
// rewrites holds them, so where they land in the composed name the tokens were.
const QString kAnyName = QStringLiteral("\uE000");
const QString kAnyNumber = QStringLiteral("\uE001");

} // namespace

bool carriesGroupName(const QString& nameTemplate, const QString& name, const QString& qr,
                      const NameTarget& target) {
    NameContext context;
    context.name = name;
    context.qr = qr;
    return carriesGroupName(nameTemplate, context, target);
}

bool carriesGroupName(const QString& nameTemplate, const NameContext& context,
                      const NameTarget& target) {
    const QString& name = context.name;
    if (!nameTemplate.contains(QStringLiteral("{qr}")) || context.qr.isEmpty()) return false;
    const QString extension = extensionOf(name);
    NameContext standIns = context;
    standIns.name = kAnyName + extension;
    standIns.fileNumber = kAnyNumber;
    const ComposedName pattern = composeName(nameTemplate, standIns, target);
    // A template with folders moves the photograph, however it is called where it lies.
    if (pattern.kind != ComposedName::Kind::Name || !pattern.folders.isEmpty()) return false;

    QString expression = QRegularExpression::escape(pattern.stem);
    expression.replace(QRegularExpression::escape(kAnyName), QStringLiteral("(?:.*)"));
    expression.replace(QRegularExpression::escape(kAnyNumber), QStringLiteral("(?:[0-9]*)"));
    // The collision counter sits between the stem and the extension.
    expression +=
        QStringLiteral("(?: \\([0-9]+\\))?") + QRegularExpression::escape(pattern.extension);
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (target.caseInsensitive) options |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression matcher(QRegularExpression::anchoredPattern(expression), options);
    return matcher.match(name).hasMatch();
}

} // namespace brindle
