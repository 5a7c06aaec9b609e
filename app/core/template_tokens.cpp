/*
 * Finds the tokens in a name template and replaces them with one file's values. A static table
 * holds each token's name, whether it takes an argument, how its value comes from a NameContext
 * and, for forms with an argument, a check that returns a problem text or an empty string.
 * tokenUses and usesToken inspect a template through findToken, while expandTemplate makes a
 * replacement pass per table entry, so both sides follow the same table.
 */
#include "core/template_tokens.h"

#include "core/paths.h"
#include "core/roster.h"

#include <algorithm>

namespace brindle {

namespace {

// The widest counter padding: more digits than any run has files, and a name stays readable.
constexpr int kMaxPadding = 9;

// The argument is a minimum width: 7 with "3" becomes "007", while 1234 with "3" stays "1234", as
// rightJustified does not truncate by default.
QString padded(qint64 number, const QString& argument) {
    return QString::number(number).rightJustified(argument.toInt(), u'0');
}

QString paddingProblem(const QString& argument) {
    bool number = false;
    const int digits = argument.toInt(&number);
    // toInt accepts a leading plus, so "+3" has to be turned away separately; an empty argument
    // already fails the conversion.
    if (number && digits >= 1 && digits <= kMaxPadding && !argument.startsWith(u'+'))
        return QString();
    return QStringLiteral("the number of digits must be 1 to %1, not “%2”")
        .arg(kMaxPadding)
        .arg(argument);
}

QString dateProblem(const QString& argument) {
    if (argument.trimmed().isEmpty())
        return QStringLiteral("give a date format after the colon, such as {date:yyyyMMdd}");
    return QString();
}

QString rosterProblem(const QString& argument) {
    // Whether the roster has such a column is not checked here.
    if (argument.trimmed().isEmpty())
        return QStringLiteral("give a roster column after the colon, such as {roster:Name}");
    return QString();
}

} // namespace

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

// The colon picks between the two forms of a name: "seq" and "seq:3" find different entries, and
// "qr:x" finds none. Only the first colon splits, so "date:hh:mm" still has the name "date". The
// pointer stays valid because the table is static.
const TemplateToken* findToken(QStringView text) {
    const qsizetype colon = text.indexOf(u':');
    const QStringView name = colon < 0 ? text : text.left(colon);
    for (const TemplateToken& token : templateTokens())
        if (token.name == name && token.takesArgument == (colon >= 0)) return &token;
    return nullptr;
}

// Either form counts: "date" is found in both "{date}" and "{date:yyyy}".
bool usesToken(const QString& nameTemplate, const QString& name) {
    const QList<TokenUse> uses = tokenUses(nameTemplate);
    return std::any_of(uses.cbegin(), uses.cend(), [&name](const TokenUse& use) {
        return use.token != nullptr && use.token->name == name;
    });
}

QList<TokenUse> tokenUses(const QString& nameTemplate) {
    QList<TokenUse> uses;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = nameTemplate.indexOf(u'{', from);
        if (open < 0) break;
        const qsizetype close = nameTemplate.indexOf(u'}', open + 1);
        if (close < 0) {
            // An unclosed brace is reported through to the template's end with no token; without a
            // further "}" no later token can be complete.
            uses.append({open, nameTemplate.size() - open, nullptr});
            break;
        }
        // "{a{qr}": the inner "{" starts the token, the outer one is plain text.
        const qsizetype inner = nameTemplate.lastIndexOf(u'{', close);
        // For "{a{qr}", inner is 2 and close is 5, giving a use at 2 of length 4 whose text is
        // "qr".
        uses.append({inner, close + 1 - inner,
                     findToken(QStringView(nameTemplate).mid(inner + 1, close - inner - 1))});
        from = close + 1;
    }
    return uses;
}

namespace {

// Every "{name}" (or "{name:argument}") of `token`, which `opening` starts, in `text` replaced
// by its value.
QString fillIn(const QString& text, const TemplateToken& token, const QString& opening,
               const NameContext& context) {
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(opening, from);
        if (start < 0) break;
        qsizetype end = start + opening.size();
        QString argument;
        if (token.takesArgument) {
            const qsizetype close = text.indexOf(u'}', end);
            // An argument that is never closed stays in the text as written.
            if (close < 0) break;
            argument = text.mid(end, close - end);
            end = close + 1;
        }
        result += QStringView(text).mid(from, start - from);
        result += token.value(context, argument);
        from = end;
    }
    // Each replacement moves `from` past a non-empty opening, so zero means that nothing was
    // replaced.
    if (from == 0) return text;
    result += QStringView(text).mid(from);
    return result;
}

} // namespace

QString expandTemplate(const QString& nameTemplate, const NameContext& context) {
    // A plan expands the template twice for every file.
    static const QStringList openings = [] {
        QStringList texts;
        for (const TemplateToken& token : templateTokens())
            texts.append(u'{' + token.name + (token.takesArgument ? u':' : u'}'));
        return texts;
    }();
    QString text = nameTemplate;
    const QList<TemplateToken>& tokens = templateTokens();
    // openings runs parallel to the table, so index i serves both. With qr "A1" and seq 7,
    // "{qr}_{seq:3}" becomes "A1_{seq:3}", then "A1_007", and the loop ends early as no brace is
    // left.
    for (qsizetype i = 0; i < tokens.size() && text.contains(u'{'); ++i)
        text = fillIn(text, tokens.at(i), openings.at(i), context);
    return text;
}

} // namespace brindle
