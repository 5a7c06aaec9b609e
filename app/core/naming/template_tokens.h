// The name template's tokens, in one table: what each is called and what it stands for. The
// template's guard and its expansion both read this table, so a new token is one new row here.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace brindle {

class Roster;

// What a token can draw on for one file of a group.
struct NameContext {
    QString name;                   // the file's current name, extension included
    QString fileNumber;             // the last digit run of its name, leading zeros kept
    QString qr;                     // the group's QR text
    qint64 seq = 1;                 // the file's 1-based position in its group
    qint64 group = 1;               // the group's 1-based index in the run
    QDateTime captured{};           // when the photograph was taken, or its file last changed
    const Roster* roster = nullptr; // the loaded roster, if any
};

struct TemplateToken {
    QString name; // written "{name}" in a template, or "{name:argument}" when it takes one
    bool takesArgument = false;
    // Its value is never empty and keeps a character that a file name can hold, so a template
    // that uses it never gives an empty name, whatever the file.
    bool neverEmpty = false;
    QString (*value)(const NameContext& context, const QString& argument) = nullptr;
    // Why `argument` cannot be used, or empty when it can; null when every argument is fine.
    QString (*argumentProblem)(const QString& argument) = nullptr;
};

// Every token. Where two rows share a name, the one that takes an argument is told apart by it.
const QList<TemplateToken>& templateTokens();

// Whether `nameTemplate` uses the token called `name`, with or without an argument.
bool usesToken(const QString& nameTemplate, const QString& name);

// The token that "{text}" names (`text` without its braces), or null.
const TemplateToken* findToken(QStringView text);

// One "{...}" of a template, known or not.
struct TokenUse {
    qsizetype start = 0;                  // index of its "{"
    qsizetype length = 0;                 // through its "}"
    const TemplateToken* token = nullptr; // null when no token has that name
};

// Every "{...}" in `nameTemplate`, left to right. A "{" with no "}" after it is reported with the
// length of the rest of the text and no token.
QList<TokenUse> tokenUses(const QString& nameTemplate);

// `nameTemplate` with `token` added at its end, as a chip adds it: after a word or another token
// with a blank between them, so that "{qr}" and "{file-name}" do not run together; after a
// blank, a dash, an underscore or any other mark as it stands. The blank is all it adds.
QString withTokenAppended(const QString& nameTemplate, const QString& token);

// `nameTemplate` with every token filled in from `context`, left to right. A value is written
// as it is, never expanded in turn: a code that reads "x{seq}y" gives "x{seq}y". Unknown tokens
// stay as they are written; the guard refuses such templates before any run.
QString expandTemplate(const QString& nameTemplate, const NameContext& context);

// A template read once, for expanding it again and again: a plan expands one template for every
// file, and finding its tokens anew each time was a fair part of the plan's cost.
class ParsedTemplate {
  public:
    ParsedTemplate() = default;
    explicit ParsedTemplate(const QString& nameTemplate);

    const QString& text() const { return _text; }
    // Whether it uses the token called `name`, with or without an argument.
    bool uses(const QString& name) const;
    // The arguments it gives the token called `name`, in the order written.
    QStringList arguments(const QString& name) const;
    // As expandTemplate(text(), context).
    QString expand(const NameContext& context) const;

  private:
    struct Use {
        TokenUse where;
        QString argument; // empty for a token that takes none
    };
    QString _text;
    QList<Use> _uses; // the known tokens only: the others stay as they are written
};

} // namespace brindle
