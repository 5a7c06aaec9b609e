/*
 * Composes a file's new name, and the folders it goes into, from a template. NameComposer splits
 * and parses the template once; compose then expands each part for one file, parts the extension
 * from the stem and cleans the results for the target. It changes nothing in the composer, so one
 * composer can serve many files, while the free functions parse anew at each call. The target's
 * length limit is not applied here.
 */
#include "core/naming/name_template.h"

#include "core/base/paths.h"
#include "core/naming/file_name_rules.h"
#include "core/naming/template_tokens.h"

#include <algorithm>

namespace brindle {

namespace {

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether `text` ends with `tail` once both are lowered. A plan asks it twice for every file;
// in ASCII the answer needs no lowered copies.
bool endsWithLowered(const QString& text, const QString& tail) {
    if (!isAscii(text) || !isAscii(tail)) return text.toLower().endsWith(tail.toLower());
    // The size is compared first because last() must not be asked for more characters than the
    // text has.
    return tail.size() <= text.size() &&
           QStringView(text).last(tail.size()).compare(tail, Qt::CaseInsensitive) == 0;
}

} // namespace

// Splits at each "/" outside braces: "a/{b/c}/d" gives "a", "{b/c}" and "d". After a "{" that is
// never closed, no later "/" splits. The list holds at least one part, which the constructor's
// takeLast() relies on.
QStringList templateParts(const QString& nameTemplate) {
    QStringList parts;
    qsizetype start = 0;
    bool inToken = false;
    for (qsizetype i = 0; i < nameTemplate.size(); ++i) {
        const QChar c = nameTemplate.at(i);
        if (c == u'{') inToken = true;
        if (c == u'}') inToken = false;
        if (c == u'/' && !inToken) {
            parts.append(nameTemplate.sliced(start, i - start));
            start = i + 1;
        }
    }
    parts.append(nameTemplate.sliced(start));
    return parts;
}

ComposedName composeName(const QString& nameTemplate, const QString& name,
                         const QString& fileNumber, const QString& qr, const NameTarget& target) {
    NameContext context;
    context.name = name;
    context.fileNumber = fileNumber;
    context.qr = qr;
    return composeName(nameTemplate, context, target);
}

ComposedName composeName(const QString& nameTemplate, const NameContext& context,
                         const NameTarget& target) {
    return NameComposer(nameTemplate).compose(context, target);
}

NameComposer::NameComposer(const QString& nameTemplate) {
    QStringList parts = templateParts(nameTemplate);
    _file = ParsedTemplate(parts.takeLast());
    for (const QString& part : std::as_const(parts))
        _folders.append(ParsedTemplate(part));
}

bool NameComposer::uses(const QString& name) const {
    return _file.uses(name) ||
           std::any_of(_folders.cbegin(), _folders.cend(),
                       [&name](const ParsedTemplate& part) { return part.uses(name); });
}

// The file part's arguments come first, then those of the folders that are not yet in the list.
QStringList NameComposer::arguments(const QString& name) const {
    QStringList found = _file.arguments(name);
    for (const ParsedTemplate& part : _folders)
        for (const QString& argument : part.arguments(name))
            if (!found.contains(argument)) found.append(argument);
    return found;
}

ComposedName NameComposer::compose(const NameContext& context, const NameTarget& target) const {
    const QString& name = context.name;
    const QString expanded = _file.expand(context);
    const QString fileExtension = extensionOf(name);
    ComposedName composed{ComposedName::Kind::Name, expanded, fileExtension};
    // For "IMG_1.JPG", an expansion of "cat.jpg" splits into "cat" and ".jpg", while plain "cat"
    // keeps the file's own ".JPG".
    if (!fileExtension.isEmpty() && endsWithLowered(expanded, fileExtension)) {
        // The template wrote the extension itself, in its own letter case.
        composed.stem = expanded.left(expanded.size() - fileExtension.size());
        composed.extension = expanded.right(fileExtension.size());
    }
    // Cleaned only once the extension is off, so blanks and dots just before it count as trailing:
    // "cat .jpg" leaves the stem "cat".
    composed.stem = cleanStem(composed.stem, target);
    if (composed.stem.isEmpty()) composed.kind = ComposedName::Kind::Empty;
    for (const ParsedTemplate& part : _folders) {
        // Cleaned as a name is: a value of "..", "." or "" leaves nothing, never a way up.
        composed.folders.append(cleanStem(part.expand(context), target));
        // One empty folder marks the whole result Empty even where the stem is good, so kind has
        // to be looked at before the other fields are used.
        if (composed.folders.last().isEmpty()) composed.kind = ComposedName::Kind::Empty;
    }
    return composed;
}

} // namespace brindle
