// A second run of brindle-cli over the names a first run gave changes nothing, whatever the
// template, counters included and names that are not UTF-8: the history puts renamed files back
// in the order of the names they were shot with. A code or a roster value that gives no name
// holds its group, and every file that keeps its name says why.
#include "cli_process.h"
#include "fake_decoder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Writes small shoots whose files carry their own codes, runs the program over them and reads its
// JSON report. A Cli object holds the home folder and the roster, and both runs of a test go
// through the same object, so the second can draw on the history left by the first. One test
// compares the folder's names after each run; the other sets a group with a good code beside one
// without a usable name, to show that only the latter is held.
class TestCliRerun : public QObject {
    Q_OBJECT
  private slots:
    void secondRunChangesNothing_data();
    void secondRunChangesNothing();
    void noUsableName_data();
    void noUsableName();
};

namespace {

// The fake decoder reads each card's code from its first line.
void writeShot(const QString& folder, const QByteArray& name, const QByteArray& code) {
    // The name comes as bytes because the Latin-1 rows use "\xe9" before a dot, which is not valid
    // UTF-8 and could not be written as ordinary text.
    QFile file(QFile::decodeName(QFile::encodeName(folder) + '/' + name));
    // A shot without a code holds "photo " and its name, and so has no "code:" line that would
    // make it a card.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(code.isEmpty() ? "photo " + name : "code:" + code + '\n') < 0)
        qFatal("cannot write %s", name.constData());
}

// The names in `folder` as bytes, sorted.
QList<QByteArray> names(const QString& folder) {
    QList<QByteArray> list;
    // Hidden files are listed too, so a name that came to begin with a dot would not drop out of
    // the comparison.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        list.append(QFile::encodeName(name));
    // Sorted again as bytes, because QDir sorts the decoded names and its order need not be that
    // of the bytes.
    std::sort(list.begin(), list.end());
    return list;
}

struct Cli {
    // Created before the constructor's body runs, which needs it for the roster's path, and
    // deleted with its contents when the Cli object goes.
    QTemporaryDir home;
    QString roster;

    Cli() {
        roster = home.filePath("roster.csv");
        QFile file(roster);
        // The column Empty differs by row on purpose: nothing for Anna, two dots for Ben, and a
        // usable "C" for Carl.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(
                "Code,Name,Empty\nAnna,Anna A,\nBen,Ben B,..\nCarl,Carl C,C\n12,Dora D,D\n") < 0)
            qFatal("cannot write the roster");
    }
    cli_process::Result run(QStringList arguments) const {
        QProcessEnvironment env = fake_decoder::withStandIn(cli_process::environment(home.path()));
        arguments.prepend(roster);
        // Prepended after its value, so that the command line reads "--roster", the path, then the
        // caller's arguments.
        arguments.prepend("--roster");
        return cli_process::run(arguments, env);
    }
};

} // namespace

void TestCliRerun::secondRunChangesNothing_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QByteArray>("tail"); // of the names after the cards: "\xe9" is Latin-1

    // The templates differ in what they keep of the old name. With "{file-name} done" a careless
    // second run would turn "IMG_0002 done" into "IMG_0002 done done"; "{group:2}-{seq:3}" keeps
    // nothing of the old name from which the order could be read.
    const QStringList templates{"{qr} {file-name}",
                                "{qr}",
                                "{qr} {file-number}",
                                "{qr}-{seq:3}",
                                "{qr} {seq}",
                                "{group:2}-{seq:3}",
                                "{roster:Name} {seq:3}",
                                "{qr} {roster:Name} {seq:2}",
                                "Class 5B {group:2}-{seq:3}",
                                "{file-name} done"};
    for (const QString& nameTemplate : templates) {
        // Each template gives two rows, one with plain names and one with the Latin-1 tail.
        QTest::addRow("%s", qPrintable(nameTemplate)) << nameTemplate << QByteArray();
        QTest::addRow("%s, Latin-1", qPrintable(nameTemplate))
            << nameTemplate << QByteArray("_caf\xe9");
    }
}

void TestCliRerun::secondRunChangesNothing() {
    QFETCH(QString, nameTemplate);
    QFETCH(QByteArray, tail);

    const Cli cli;
    QTemporaryDir folder;
    // Three children with four photographs each; "12" is a code that the digits of the camera's
    // names hold.
    int number = 1;
    // The number runs on through the children, so the cards are IMG_0001, IMG_0005 and IMG_0009,
    // and the last of the twelve files is IMG_0012.
    for (const QByteArray& child : {QByteArray("Anna"), QByteArray("Ben"), QByteArray("12")}) {
        writeShot(folder.path(),
                  "IMG_" + QByteArray::number(number++).rightJustified(4, '0') + ".JPG", child);
        for (int i = 0; i < 3; ++i)
            writeShot(folder.path(),
                      "IMG_" + QByteArray::number(number++).rightJustified(4, '0') + tail + ".JPG",
                      QByteArray());
    }
    const QStringList command{"--template", nameTemplate, folder.path()};
    cli_process::Result first = cli.run(command);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(cli_process::lines(first.out).count(QByteArray()), 0);
    const QList<QByteArray> named = names(folder.path());
    // Makes sure that the first run did rename. Without this, a program that never renames would
    // pass the comparison below.
    QVERIFY(!named.contains("IMG_0002" + tail + ".JPG"));

    // The same command apart from --json, so a changed name could not be put down to another
    // template.
    const cli_process::Result second = cli.run(QStringList{"--json"} + command);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(names(folder.path()), named);
    const QJsonArray report = QJsonDocument::fromJson(second.out).array();
    QCOMPARE(report.size(), 12);
    for (const QJsonValue& entry : report) {
        QCOMPARE(entry["status"].toString(), "unchanged");
        QCOMPARE(entry["reason"].toString(), "already named");
    }
    QVERIFY2(second.err.contains("12 file(s) keep their names: already named"),
             second.err.constData());
}

void TestCliRerun::noUsableName_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("reason");

    const QString noName = "the code gives no usable name";
    QTest::newRow("dots") << "{qr}" << QByteArray("..") << noName;
    // The counter alone would still make the whole name non-empty. The group is held because the
    // code itself gives nothing, whatever else the template adds.
    QTest::newRow("dots, with a counter") << "{qr}-{seq:3}" << QByteArray("...") << noName;
    QTest::newRow("blanks") << "{qr} {file-name}" << QByteArray("   ") << noName;
    QTest::newRow("control characters") << "{qr}-{seq:3}" << QByteArray("\x01\x02") << noName;
    QTest::newRow("roster column empty") << "{roster:Empty} {seq:3}" << QByteArray("Anna")
                                         << "roster column Empty is empty for this code";
    // Ben's value is two dots, not nothing, but is reported as empty all the same; the usable code
    // from {qr} does not save the name.
    QTest::newRow("roster column dots") << "{qr} {roster:Empty}" << QByteArray("Ben")
                                        << "roster column Empty is empty for this code";
}

void TestCliRerun::noUsableName() {
    QFETCH(QString, nameTemplate);
    QFETCH(QByteArray, code);
    QFETCH(QString, reason);

    const Cli cli;
    QTemporaryDir folder;
    // Carl has a usable code and a usable value in the column Empty, so this group can be named
    // with the template of any row.
    writeShot(folder.path(), "IMG_0001.JPG", "Carl");
    writeShot(folder.path(), "IMG_0002.JPG", QByteArray());
    writeShot(folder.path(), "IMG_0003.JPG", code);
    writeShot(folder.path(), "IMG_0004.JPG", QByteArray());

    const cli_process::Result run = cli.run({"--json", "--template", nameTemplate, folder.path()});
    // One held group is enough for exit code 1, though the first group was renamed.
    QCOMPARE(run.exitCode, 1);
    const QJsonArray report = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(report.size(), 4);
    // Entries 2 and 3 are the card with the bad code and the photograph after it: both are held,
    // with the same reason and no new path.
    for (qsizetype i = 2; i < 4; ++i) {
        QCOMPARE(report[i]["status"].toString(), "held");
        QCOMPARE(report[i]["reason"].toString(), reason);
        QVERIFY(report[i]["newPath"].toString().isEmpty());
    }
    QVERIFY2(run.err.contains(": " + reason.toUtf8() + "; 2 file(s) held"), run.err.constData());
    // The other group is named; the held one keeps its names.
    QVERIFY(QFile::exists(folder.filePath("IMG_0003.JPG")));
    QVERIFY(QFile::exists(folder.filePath("IMG_0004.JPG")));
    QCOMPARE(report[0]["status"].toString(), "renamed");
}

QTEST_GUILESS_MAIN(TestCliRerun)
#include "tst_cli_rerun.moc"
