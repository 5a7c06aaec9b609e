/*
 * Decides whether a template may be used for a run, and words the reason when it may not. The
 * checks go from the text alone to the files: blank text, unknown tokens, bad arguments, bad
 * folder parts, and last the names the files would get. The first check that fails ends the work,
 * so a person sees one problem at a time. The order matters, because the later checks rely on
 * every token being known.
 */
#include "core/naming/template_guard.h"

#include "core/naming/name_template.h"
#include "core/naming/roster.h"

#include <algorithm>

namespace brindle {

namespace {

// A token with two rows in the table is listed in both forms, as {seq}, {seq:…}.
QString knownTokens() {
    QStringList names;
    for (const TemplateToken& token : templateTokens())
        names.append(u'{' + token.name +
                     (token.takesArgument ? QStringLiteral(":…}") : QStringLiteral("}")));
    return names.join(QStringLiteral(", "));
}

QString unknownProblem(const QString& nameTemplate, const QList<TokenUse>& unknown) {
    QStringList written;
    for (const TokenUse& use : unknown)
        written.append(nameTemplate.mid(use.start, use.length));
    // tokenUses reports an unclosed "{" as the rest of the text, so a missing "}" at the end tells
    // it from an unknown name. This sentence is used only when it is the sole problem; otherwise
    // the piece is listed with the unknown tokens.
    if (written.size() == 1 && !written.first().endsWith(u'}'))
        return QStringLiteral("“%1” is not closed with “}”.").arg(written.first());
    // Done before the wording is chosen: "{x} {x}" is one unknown token, not two.
    written.removeDuplicates();
    return QStringLiteral("Unknown %1 %2. Tokens are %3.")
        .arg(written.size() == 1 ? QStringLiteral("token") : QStringLiteral("tokens"),
             written.join(QStringLiteral(", ")), knownTokens());
}

// A stand-in for a group's code: it survives the naming rule and is in no file's name.
const QString sampleCode = QStringLiteral("\u2063");

// The files whose base name the template would leave empty; none are looked at when the template
// uses a token that is never empty.
QStringList filesWithEmptyNames(const QString& nameTemplate,
                                const QList<std::shared_ptr<UIFile>>& files) {
    const QList<TokenUse> uses = tokenUses(nameTemplate);
    if (std::any_of(uses.cbegin(), uses.cend(),
                    [](const TokenUse& use) { return use.token && use.token->neverEmpty; }))
        return {};
    // Each file's name is composed in full just to see whether anything is left of it, so the cost
    // grows with the number of files.
    QStringList names;
    for (const std::shared_ptr<UIFile>& file : files)
        if (composeName(nameTemplate, file->name(), file->fileNumber(), sampleCode, NameTarget())
                .kind == ComposedName::Kind::Empty)
            names.append(file->name());
    return names;
}

// Why a token's argument cannot be used: a bad counter width or date format, or a roster column
// that no roster, or not the loaded one, has.
QString argumentProblem(const QString& nameTemplate, const QList<TokenUse>& uses,
                        const Roster* roster) {
    // `use.token` is followed without a test: the caller must have turned away templates with
    // unknown tokens.
    for (const TokenUse& use : uses) {
        if (!use.token->takesArgument) continue;
        const QString written = nameTemplate.mid(use.start, use.length);
        // Cuts off the brace, the name and the colon, then the closing brace: for {seq:3} that is
        // 3 + 2 characters, leaving "3}", and then "3".
        const QString argument = written.mid(use.token->name.size() + 2).chopped(1);
        QString problem = use.token->argumentProblem ? use.token->argumentProblem(argument) : "";
        // The token's own check comes first, so a blank column name is reported as such and not as
        // a column the roster lacks.
        if (problem.isEmpty() && use.token->name == u"roster") {
            if (roster == nullptr)
                problem = QStringLiteral("load a roster first");
            else if (!roster->columns().contains(argument.trimmed()))
                problem = QStringLiteral("the roster has no column “%1”; its columns are %2")
                              .arg(argument.trimmed(), roster->columns().join(", "));
        }
        if (!problem.isEmpty()) return QStringLiteral("%1: %2.").arg(written, problem);
    }
    return QString();
}

// Folders are made only below the photograph's own folder: no absolute path, no way up, and no
// part left out.
QString folderProblem(const QString& nameTemplate) {
    const QStringList parts = templateParts(nameTemplate);
    // No "/" outside a token means no folders, and nothing to check.
    if (parts.size() == 1) return QString();
    if (parts.first().trimmed().isEmpty())
        return QStringLiteral("The template starts with “/”: folders are made only inside the "
                              "photograph's folder, so start with a folder's name.");
    if (parts.last().trimmed().isEmpty())
        return QStringLiteral("The template ends with “/”: add the file's name after it.");
    // The first and last parts are known to hold text by now, so an empty one here lies between
    // two slashes, as in "a//b". The file's own part goes through the loop too, so "a/.." is
    // refused as well.
    for (const QString& part : parts) {
        // Trimmed so that blanks cannot hide a ".." from the comparison below.
        const QString folder = part.trimmed();
        if (folder.isEmpty())
            return QStringLiteral("The template has “//”: give each folder a name.");
        if (folder == u".." || folder == u".")
            return QStringLiteral("The template has the folder “%1”: folders are made only "
                                  "inside the photograph's folder.")
                .arg(folder);
    }
    return QString();
}

} // namespace

TemplateCheck checkTemplate(const QString& nameTemplate,
                            const QList<std::shared_ptr<UIFile>>& files, const Roster* roster) {
    TemplateCheck check;
    if (nameTemplate.trimmed().isEmpty()) {
        check.problem =
            QStringLiteral("The template is empty: type one, such as {qr} {file-name}.");
        return check;
    }
    // All the unknown tokens are gathered before returning, so that the field can mark each of
    // them, not just the first.
    for (const TokenUse& use : tokenUses(nameTemplate))
        if (use.token == nullptr) check.unknown.append(use);
    if (!check.unknown.isEmpty()) {
        check.problem = unknownProblem(nameTemplate, check.unknown);
        return check;
    }
    // Only reached once every token is known, which argumentProblem depends on.
    check.problem = argumentProblem(nameTemplate, tokenUses(nameTemplate), roster);
    if (!check.ok()) return check;
    check.problem = folderProblem(nameTemplate);
    if (!check.ok()) return check;
    const QStringList empty = filesWithEmptyNames(nameTemplate, files);
    if (empty.isEmpty()) return check;
    // The sentence is built in pieces; for three files it reads: The template leaves “a.jpg”
    // without a name (and 2 more files): add {qr} or some text.
    check.problem = QStringLiteral("The template leaves “%1” without a name").arg(empty.first());
    if (empty.size() > 1)
        check.problem += QStringLiteral(" (and %1 more files)").arg(empty.size() - 1);
    check.problem += QStringLiteral(": add {qr} or some text.");
    return check;
}

} // namespace brindle
