// The guard in front of Run: which templates it refuses, why, and which "{...}" it marks; and the
// token table that both it and the expansion read.
#include "core/naming/roster.h"
#include "core/naming/template_guard.h"
#include "core/naming/template_tokens.h"

#include <QTest>

using brindle::UIFile;

// Checks the guard from both sides: `verdict` compares its answer with a table of templates and
// file names, and `expansionFollowsTheTable` builds a template from the token table itself, so
// that guard and expansion cannot drift apart unnoticed. `unknownTokensMarked` covers the
// positions it reports, and the last test covers how a token is added to a template.
class TestTemplateGuard : public QObject {
    Q_OBJECT
  private slots:
    void verdict_data();
    void verdict();
    void unknownTokensMarked();
    void expansionFollowsTheTable();
    void chipTokenKeepsItsDistance_data();
    void chipTokenKeepsItsDistance();
};

namespace {

// The paths are made up and nothing is written to disk; the names are all these tests supply.
QList<std::shared_ptr<UIFile>> filesNamed(const QStringList& names) {
    QList<std::shared_ptr<UIFile>> files;
    for (const QString& name : names)
        files.append(std::make_shared<UIFile>("/shoot/" + name));
    return files;
}

} // namespace

void TestTemplateGuard::verdict_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("problem"); // a part of the reason; empty when the template may run

    const QStringList numbered{"IMG_0001.JPG", "IMG_0002.JPG"};
    QTest::newRow("default") << "{qr} {file-name}" << numbered << "";
    QTest::newRow("code alone") << "{qr}" << numbered << "";
    // A template needs no token at all, even though both files would then ask for the same name.
    QTest::newRow("text only") << "Session" << numbered << "";
    QTest::newRow("number, every file numbered") << "{file-number}" << numbered << "";
    QTest::newRow("empty") << "" << numbered << "The template is empty";
    // Blanks and tabs alone count as empty.
    QTest::newRow("blank") << "  \t " << numbered << "The template is empty";
    // The whole list of tokens is spelled out, so a change to the token table has to be followed
    // here.
    QTest::newRow("unknown token") << "{qr} {filename}" << numbered
                                   << "Unknown token {filename}. Tokens are {qr}, {file-name}, "
                                      "{file-number}, {seq}, {seq:…}, {group}, {group:…}, "
                                      "{date}, {date:…}, {roster:…}.";
    // Tokens are case-sensitive, so {QR} is unknown although {qr} is not. It is used twice but
    // named once, in order of first use.
    QTest::newRow("two unknown tokens")
        << "{QR}-{day}-{QR}" << numbered << "Unknown tokens {QR}, {day}.";
    // The quoted part runs from the opening brace to the end of the template.
    QTest::newRow("unclosed") << "{qr} {file-name" << numbered
                              << "“{file-name” is not closed with “}”.";
    // IMG_0001.JPG has a number and passes; the first file without one is named, and cover.JPG is
    // the "1 more".
    QTest::newRow("number without digits")
        << "{file-number}" << QStringList{"IMG_0001.JPG", "card.JPG", "cover.JPG"}
        << "The template leaves “card.JPG” without a name (and 1 more files)";
    // With no number in "card", the template shrinks to "..", which does not count as a name.
    QTest::newRow("only dots left")
        << "..{file-number}" << QStringList{"card.JPG"} << "leaves “card.JPG” without a name";
    // Here ".jpg" is what remains: an extension with no name in front of it.
    QTest::newRow("extension alone")
        << "{file-number}.jpg" << QStringList{"card.JPG"} << "leaves “card.JPG” without a name";
    // With no files, no name can come out empty, so the template passes.
    QTest::newRow("number token, no files yet") << "{file-number}" << QStringList{} << "";
}

void TestTemplateGuard::verdict() {
    QFETCH(QString, nameTemplate);
    QFETCH(QStringList, files);
    QFETCH(QString, problem);
    const brindle::TemplateCheck check = brindle::checkTemplate(nameTemplate, filesNamed(files));
    QCOMPARE(check.ok(), problem.isEmpty());
    // An empty `problem` is contained in any text, so for accepted templates the check of `ok`
    // above is the one that decides.
    QVERIFY2(check.problem.contains(problem), qPrintable(check.problem));
}

void TestTemplateGuard::unknownTokensMarked() {
    // In "{{y}" the mark must start at the inner brace: position 20, length 3, leaving the stray
    // brace at 19 out.
    const QString nameTemplate = "{qr}{x} {file-name}{{y}";
    const brindle::TemplateCheck check = brindle::checkTemplate(nameTemplate, {});
    QStringList marked;
    for (const brindle::TokenUse& use : check.unknown)
        marked.append(nameTemplate.mid(use.start, use.length));
    QCOMPARE(marked, QStringList({"{x}", "{y}"}));
}

void TestTemplateGuard::expansionFollowsTheTable() {
    // Every token of the table is known to the guard and filled in by the expansion.
    QStringList all;
    for (const brindle::TemplateToken& token : brindle::templateTokens())
        all.append(token.takesArgument ? "{" + token.name + ":3}" : "{" + token.name + "}");
    // The bar keeps neighbouring values apart, so that the start of the expansion can be read off
    // below.
    const QString nameTemplate = all.join(u'|');
    // "3" is an argument every token takes: a width, a date format, and this roster's column.
    const auto roster = brindle::Roster::parse("Code,3\nK,x\n", "roster.csv", nullptr);
    const brindle::TemplateCheck check =
        brindle::checkTemplate(nameTemplate, filesNamed({"IMG_7.jpg"}), roster.get());
    QVERIFY2(check.ok(), qPrintable(check.problem));
    const QString expanded = brindle::expandTemplate(nameTemplate, {"IMG_7.jpg", "7", "K"});
    // A brace left over shows a token that the expansion did not fill in.
    QVERIFY2(!expanded.contains(u'{'), qPrintable(expanded));
    // These nine characters are the code, the file name without its extension and the number, so
    // the table must begin with those three tokens in that order.
    QCOMPARE(expanded.left(9), QString("K|IMG_7|7"));
}

void TestTemplateGuard::chipTokenKeepsItsDistance_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QString>("appended"); // with "{file-name}" added

    // Nothing stands before the token, so no blank is added.
    QTest::newRow("empty") << ""
                           << "{file-name}";
    QTest::newRow("after a token") << "{qr}"
                                   << "{qr} {file-name}";
    QTest::newRow("after a word") << "Session"
                                  << "Session {file-name}";
    QTest::newRow("after a number") << "2024"
                                    << "2024 {file-name}";
    // A test for ASCII letters alone would miss this one and run the token into the word.
    QTest::newRow("after a letter not ASCII") << "Zoë"
                                              << "Zoë {file-name}";
    QTest::newRow("after a blank") << "{qr} "
                                   << "{qr} {file-name}";
    QTest::newRow("after a dash") << "{qr}-"
                                  << "{qr}-{file-name}";
    QTest::newRow("after an underscore") << "{qr}_"
                                         << "{qr}_{file-name}";
    // A blank after the slash would become the first character of the file name.
    QTest::newRow("after a folder") << "{qr}/"
                                    << "{qr}/{file-name}";
    QTest::newRow("after an opening bracket") << "{qr} ("
                                              << "{qr} ({file-name}";
}

// A chip's token never runs into the text before it ("{qr}{file-name}"), and adds nothing where
// the user already put a separator of their own.
void TestTemplateGuard::chipTokenKeepsItsDistance() {
    QFETCH(QString, nameTemplate);
    QFETCH(QString, appended);
    QCOMPARE(brindle::withTokenAppended(nameTemplate, "{file-name}"), appended);
}

QTEST_GUILESS_MAIN(TestTemplateGuard)
#include "tst_template_guard.moc"
