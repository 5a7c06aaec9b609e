/*
 * Finds the tokens in a template and replaces them with a file's values. One scanner locates the
 * braces and looks each text up in the table; the guard and the parsed template both build on its
 * result. A parsed template keeps the known uses with their arguments already cut out, so
 * expanding it for another file only fetches values and joins pieces. Expanding a template
 * directly goes through the same class, so both ways give the same text.
 */
#include "core/naming/template_tokens.h"

#include "core/base/paths.h"
#include "core/naming/roster.h"

#include <QVarLengthArray>
#include <algorithm>

namespace brindle {

namespace {

// The widest counter padding: more digits than any run has files, and a name stays readable.
constexpr int kMaxPadding = 9;

// Pads but never cuts: 7 with "3" gives 007, while 1234 stays 1234. An argument that is not a
// number counts as width 0 and adds nothing; paddingProblem is what reports it.
QString padded(qint64 number, const QString& argument) {
    return QString::number(number).rightJustified(argument.toInt(), u'0');
}

QString paddingProblem(const QString& argument) {
    bool number = false;
    const int digits = argument.toInt(&number);
    // toInt reads "+3" as 3, so the sign has to be refused separately.
    if (number && digits >= 1 && digits <= kMaxPadding && !argument.startsWith(u'+'))
        return QString();
    return QStringLiteral("the number of digits must be 1 to %1, not “%2”")
        .arg(kMaxPadding)
        .arg(argument);
}

// Only a blank format is refused; whether the text holds any date letters is not looked at.
QString dateProblem(const QString& argument) {
    if (argument.trimmed().isEmpty())
        return QStringLiteral("give a date format after the colon, such as {date:yyyyMMdd}");
    return QString();
}

QString rosterProblem(const QString& argument) {
    if (argument.trimmed().isEmpty())
        return QStringLiteral("give a roster column after the colon, such as {roster:Name}");
    return QString();
}

} // namespace

// The table is built on the first call and is not changed afterwards, so the pointers to its rows
// that findToken gives out and TokenUse keeps stay valid. The functions capture nothing, which
// lets them be stored as plain function pointers; whatever a value needs must come through the
// context.
const QList<TemplateToken>& templateTokens() {
    // A group's QR text is never empty; one that cleans to nothing is refused for its own group
    // when the run names it.
    static const QList<TemplateToken> tokens{
        {QStringLiteral("qr"), false, true,
         [](const NameContext& c, const QString&) { return c.qr; }},
        {QStringLiteral("file-name"), false, false,
         [](const NameContext& c, const QString&) { return withoutExtension(c.name); }},
        {QStringLiteral("file-number"), false, false,
         [](const NameContext& c, const QString&) { return c.fileNumber; }},
        {QStringLiteral("seq"), false, true,
         [](const NameContext& c, const QString&) { return QString::number(c.seq); }},
        {QStringLiteral("seq"), true, true,
         [](const NameContext& c, const QString& n) { return padded(c.seq, n); }, paddingProblem},
        {QStringLiteral("group"), false, true,
         [](const NameContext& c, const QString&) { return QString::number(c.group); }},
        {QStringLiteral("group"), true, true,
         [](const NameContext& c, const QString& n) { return padded(c.group, n); }, paddingProblem},
        {QStringLiteral("date"), false, true,
         [](const NameContext& c, const QString&) {
             return c.captured.toString(QStringLiteral("yyyy-MM-dd"));
         }},
        {QStringLiteral("date"), true, true,
         [](const NameContext& c, const QString& format) { return c.captured.toString(format); },
         dateProblem},
        // A group whose code the roster lacks is held before it is named, so the value is there.
        {QStringLiteral("roster"), true, false,
         [](const NameContext& c, const QString& column) {
             return c.roster ? c.roster->value(c.qr, column) : QString();
         },
         rosterProblem},
    };
    return tokens;
}

const TemplateToken* findToken(QStringView text) {
    // Only the first colon divides name from argument, so {date:HH:mm} has the argument "HH:mm".
    const qsizetype colon = text.indexOf(u':');
    const QStringView name = colon < 0 ? text : text.left(colon);
    for (const TemplateToken& token : templateTokens())
        if (token.name == name && token.takesArgument == (colon >= 0)) return &token;
    return nullptr;
}

bool usesToken(const QString& nameTemplate, const QString& name) {
    const QList<TokenUse> uses = tokenUses(nameTemplate);
    return std::any_of(uses.cbegin(), uses.cend(), [&name](const TokenUse& use) {
        return use.token != nullptr && use.token->name == name;
    });
}

// Uses come out in order and never overlap, which expand relies on. In "{qr}-{seq}" the first runs
// from 0 with length 4, the search goes on from 4, and the second runs from 5 with length 5. A "}"
// with no "{" before it is plain text.
QList<TokenUse> tokenUses(const QString& nameTemplate) {
    QList<TokenUse> uses;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = nameTemplate.indexOf(u'{', from);
        if (open < 0) break;
        const qsizetype close = nameTemplate.indexOf(u'}', open + 1);
        if (close < 0) {
            // Nothing after this point can be closed either, so the scan ends here.
            uses.append({open, nameTemplate.size() - open, nullptr});
            break;
        }
        // "{a{qr}": the inner "{" starts the token, the outer one is plain text.
        const qsizetype inner = nameTemplate.lastIndexOf(u'{', close);
        uses.append({inner, close + 1 - inner,
                     findToken(QStringView(nameTemplate).mid(inner + 1, close - inner - 1))});
        from = close + 1;
    }
    return uses;
}

QString withTokenAppended(const QString& nameTemplate, const QString& token) {
    if (nameTemplate.isEmpty()) return token;
    const QChar last = nameTemplate.back();
    // "{qr}" followed by {seq} becomes "{qr} {seq}", while "IMG_" becomes "IMG_{seq}".
    const bool runsOn = last.isLetterOrNumber() || last == u'}';
    return runsOn ? nameTemplate + u' ' + token : nameTemplate + token;
}

QString expandTemplate(const QString& nameTemplate, const NameContext& context) {
    return ParsedTemplate(nameTemplate).expand(context);
}

ParsedTemplate::ParsedTemplate(const QString& nameTemplate) : _text(nameTemplate) {
    for (const TokenUse& use : tokenUses(nameTemplate)) {
        // Unknown uses are left out, so the other methods can follow `token` without a test, and
        // expand copies their text along with the plain text around them.
        if (use.token == nullptr) continue;
        const qsizetype nameEnd = use.token->name.size() + 2; // "{name:"
        // For {seq:3}, of length 7, nameEnd is 5, and 7 - 5 - 1 leaves one character, "3".
        _uses.append({use, use.token->takesArgument
                               ? nameTemplate.mid(use.start + nameEnd, use.length - nameEnd - 1)
                               : QString()});
    }
}

bool ParsedTemplate::uses(const QString& name) const {
    return std::any_of(_uses.cbegin(), _uses.cend(),
                       [&name](const Use& use) { return use.where.token->name == name; });
}

// Repeats are dropped, and a use without an argument adds an empty text: "{seq} {seq:3} {seq:3}"
// gives "" and "3".
QStringList ParsedTemplate::arguments(const QString& name) const {
    QStringList found;
    for (const Use& use : _uses)
        if (use.where.token->name == name && !found.contains(use.argument))
            found.append(use.argument);
    return found;
}

QString ParsedTemplate::expand(const NameContext& context) const {
    // One pass over the template as written: a value is never read again as a template, so a
    // code, a file name or a roster value that holds "{seq}" is written as it is.
    // The values first, so that the text is made in one allocation.
    QVarLengthArray<QString, 8> values;
    // Starts from the template's length and swaps each token's length for its value's:
    // "{qr}_{seq:3}" has 12 characters, and with A17 and 007 the size goes to 11 and then 7, the
    // length of A17_007.
    qsizetype size = _text.size();
    for (const Use& use : _uses) {
        values.append(use.where.token->value(context, use.argument));
        size += values.last().size() - use.where.length;
    }
    QString text;
    text.reserve(size);
    qsizetype from = 0;
    for (qsizetype i = 0; i < _uses.size(); ++i) {
        const TokenUse& use = _uses.at(i).where;
        // The plain text between the previous token and this one; it is empty when the two touch.
        text += QStringView(_text).mid(from, use.start - from);
        text += values.at(i);
        from = use.start + use.length;
    }
    // The text after the last token, or the whole template when it has none.
    text += QStringView(_text).mid(from);
    return text;
}

} // namespace brindle
