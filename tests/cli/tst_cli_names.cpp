// brindle-cli and the names it writes: a template that cannot name the files is refused with exit
// status 2 before anything is read or renamed; hostile codes give names that stay in the folder,
// and neither the report, the JSON nor the warnings pass a control character to the terminal.
#include "cli_process.h"
#include "disk_fixture.h"
#include "fake_decoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace disk_fixture;

class TestCliNames : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void refusedTemplate_data();
    void refusedTemplate();
    void hostileCodes();

  private:
    cli_process::Result cli(const QStringList& arguments);

    fake_decoder::Folder _decoder;
    QTemporaryDir _config;
};

namespace {

const QString urlCode = "https://example.com/lot?7";
// Rings the bell, moves the cursor; nothing of it can stand in a name.
const QString escapeCode = QString("\x1b\x07 ..\x7f") + QChar(0x85) + "\x1b\x08/";
const QString escapedName = "IMG_3\x1b[2J.jpg";

// The control characters of `bytes` other than the tab and line feed that separate its fields.
QByteArray controlBytes(const QByteArray& bytes) {
    QByteArray found;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes.at(i + 1)) : 0;
        if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7f ||
            (b == 0xc2 && next >= 0x80 && next <= 0x9f))
            found.append(char(b));
    }
    return found;
}

} // namespace

void TestCliNames::initTestCase() {
    fake_decoder::answer({{"IMG_1.jpg", 0, urlCode}, {escapedName, 0, escapeCode}});
}

cli_process::Result TestCliNames::cli(const QStringList& arguments) {
    QProcessEnvironment env = fake_decoder::withStandIn(cli_process::environment(_config.path()));
    return cli_process::run(arguments, env);
}

void TestCliNames::refusedTemplate_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty") << ""
                           << "The template is empty";
    QTest::newRow("blank") << "   "
                           << "The template is empty";
    QTest::newRow("unknown token") << "{qr} {filename}"
                                   << "Unknown token {filename}.";
    QTest::newRow("not closed") << "{qr"
                                << "“{qr” is not closed";
    QTest::newRow("no name left") << "..{file-number}"
                                  << "leaves “card.jpg” without a name";
}

void TestCliNames::refusedTemplate() {
    QFETCH(QString, nameTemplate);
    QFETCH(QString, reason);
    QTemporaryDir photos;
    for (const QString& name : QStringList{"IMG_1.jpg", "IMG_2.jpg", "card.jpg"})
        writeFile(photos.filePath(name), name.toUtf8());
    fake_decoder::answer({{"IMG_1.jpg", 0, urlCode}});

    const cli_process::Result result = cli({"--template", nameTemplate, photos.path()});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(reason.toUtf8()), result.err.constData());
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(names(photos.path()), QStringList({"IMG_1.jpg", "IMG_2.jpg", "card.jpg"}));
    QVERIFY(fake_decoder::calls().isEmpty()); // refused before any read
}

void TestCliNames::hostileCodes() {
    QTemporaryDir photos;
    for (const QString& name : {QString("IMG_1.jpg"), QString("IMG_2.jpg"), escapedName})
        writeFile(photos.filePath(name), name.toUtf8());
    fake_decoder::answer({{"IMG_1.jpg", 0, urlCode}, {escapedName, 0, escapeCode}});

    // The dry run names what the run then writes.
    const cli_process::Result preview =
        cli({"--dry-run", "--json", "--template", "{qr}", photos.path()});
    QCOMPARE(controlBytes(preview.out), QByteArray());
    QCOMPARE(controlBytes(preview.err), QByteArray());
    const QJsonArray planned = QJsonDocument::fromJson(preview.out).array();
    QCOMPARE(planned.size(), 3);
    QCOMPARE(planned[0]["qr"].toString(), urlCode);
    QCOMPARE(planned[0]["newPath"].toString(), photos.filePath("https:--example.com-lot?7.jpg"));
    QCOMPARE(planned[2]["qr"].toString(), escapeCode);
    QCOMPARE(planned[2]["path"].toString(), photos.filePath(escapedName));

    const cli_process::Result run = cli({"--template", "{qr}", photos.path()});
    // The escape code's group is held in plain view: nothing usable is left of its code.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(controlBytes(run.out), QByteArray());
    QCOMPARE(controlBytes(run.err), QByteArray());
    QVERIFY2(run.err.contains("IMG_3\\x1b[2J.jpg"), run.err.constData());
    const QList<QByteArray> lines = cli_process::lines(run.out);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[2].startsWith(photos.filePath("IMG_3\\x1b[2J.jpg").toUtf8()),
             lines[2].constData());
    QVERIFY2(lines[2].endsWith("\theld"), lines[2].constData());
    QVERIFY2(run.err.contains("the code gives no usable name; 1 file(s) held"),
             run.err.constData());
    QCOMPARE(names(photos.path()), QStringList({escapedName, "https:--example.com-lot?7 (2).jpg",
                                                "https:--example.com-lot?7.jpg"}));
    for (qsizetype i = 0; i < 2; ++i)
        QCOMPARE(planned[i]["newPath"].toString(), QString::fromUtf8(lines[i].split('\t')[2]));
}

QTEST_GUILESS_MAIN(TestCliNames)
#include "tst_cli_names.moc"
