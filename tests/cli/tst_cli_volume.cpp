// brindle-cli over a shoot of several subjects: names from a roster given with --roster, a group
// whose code the roster lacks held with its reason and exit 1, a roster refused on load with exit
// 2, the capture date's source in the JSON, and a real run into folders that --undo takes back.
#include "cli_process.h"
#include "fake_decoder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Runs the command-line program as a child process on six small files whose codes are fixed in
// advance, and checks exit codes, output and the folder. The files and the table of codes are made
// once and shared by the tests. Dry runs leave those files alone, and the one real run works on
// copies, so the tests do not disturb each other. Calls to the program share an environment built
// on one settings folder, which matters for --undo, as it is given no path.
class TestCliVolume : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void rosterNamesAndHolds();
    void refusedRoster();
    void captureDateSource();
    void foldersAndUndo();

  private:
    cli_process::Result cli(const QStringList& arguments);
    QString writeFile(const QString& name, const QByteArray& bytes);

    fake_decoder::Folder _decoder;
    QTemporaryDir _config;
    QTemporaryDir _photos;
};

void TestCliVolume::initTestCase() {
    QVERIFY(_photos.isValid());
    const QStringList names{"01.jpg", "02.jpg", "03.jpg", "04.jpg", "05.jpg", "06.jpg"};
    const QStringList codes{"A1", "", "Z9", "", "B2", ""};
    QList<fake_decoder::Answer> table;
    // An empty code puts a file in the group of the last code before it: 01 and 02 go under A1, 03
    // and 04 under Z9, 05 and 06 under B2.
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Each file holds its own name, so its bytes still tell which file it was after a rename.
        writeFile(names[i], names[i].toUtf8());
        table.append({names[i], 0, codes[i]});
    }
    fake_decoder::answer(table);
}

// Returns the full path, or an empty string when the file cannot be opened or is written short.
QString TestCliVolume::writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(_photos.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
    return file.fileName();
}

cli_process::Result TestCliVolume::cli(const QStringList& arguments) {
    QProcessEnvironment env = fake_decoder::withStandIn(cli_process::environment(_config.path()));
    return cli_process::run(arguments, env);
}

void TestCliVolume::rosterNamesAndHolds() {
    QTemporaryDir dir;
    QFile roster(dir.filePath("roster.csv"));
    QVERIFY(roster.open(QIODevice::WriteOnly));
    // The byte \xeb is ë in Windows-1252 but not valid UTF-8 before a line break, so the expected
    // "Zoë" shows that the encoding was recognised. Z9 is left out on purpose.
    roster.write("Code;Last;First\nA1;Brandt;Zo\xeb\nB2;Jones;Al\n"); // Windows-1252
    // Closing flushes the rows to disk before the child process reads them.
    roster.close();

    const auto result = cli({"--dry-run", "--json", "--roster", roster.fileName(), "--template",
                             "{roster:Last} {roster:First} {seq:3}", _photos.path()});
    QCOMPARE(result.exitCode, 1);
    const QJsonArray rows = QJsonDocument::fromJson(result.out).array();
    // Also guards the loop below, which indexes newNames by row.
    QCOMPARE(rows.size(), 6);
    // The sequence restarts with each code, so B2 begins at 001 again. The empty entries are 03
    // and its follower 04, held together.
    const QStringList newNames{"Brandt Zoë 001.jpg", "Brandt Zoë 002.jpg", "", "",
                               "Jones Al 001.jpg",   "Jones Al 002.jpg"};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        const bool held = newNames[i].isEmpty();
        QCOMPARE(row["newPath"].toString(), held ? QString() : _photos.filePath(newNames[i]));
        QCOMPARE(row["status"].toString(), held ? "held" : "dry run");
        QCOMPARE(row["reason"].toString(), held ? "code not in the roster" : "");
    }
    QVERIFY2(result.err.contains("03.jpg: code \"Z9\" not in the roster; 2 file(s) held"),
             result.err.constData());
}

void TestCliVolume::refusedRoster() {
    QTemporaryDir dir;
    QFile roster(dir.filePath("twice.csv"));
    QVERIFY(roster.open(QIODevice::WriteOnly));
    // The heading counts as row 1, which puts the two A1 lines in rows 2 and 3.
    roster.write("Code,Last\nA1,Brandt\nA1,Jones\n");
    roster.close();
    const auto twice = cli({"--dry-run", "--roster", roster.fileName(), "--template",
                            "{roster:Last}", _photos.path()});
    QCOMPARE(twice.exitCode, 2);
    QVERIFY2(twice.err.contains("the code “A1” is in rows 2 and 3"), twice.err.constData());
    QVERIFY(twice.out.isEmpty());

    // A roster that cannot be read at all ends with 1, unlike one that is read and refused.
    const auto gone = cli({"--dry-run", "--roster", dir.filePath("gone.csv"), _photos.path()});
    QCOMPARE(gone.exitCode, 1);
    QVERIFY2(gone.err.contains("cannot read"), gone.err.constData());
}

void TestCliVolume::captureDateSource() {
    // None of these files has EXIF: every date is the file's modification time, and says so.
    const auto result =
        cli({"--dry-run", "--json", "--template", "{date:yyyy} {qr} {seq}", _photos.path()});
    QCOMPARE(result.exitCode, 0);
    const QJsonObject first = QJsonDocument::fromJson(result.out).array().first().toObject();
    QCOMPARE(first["capturedFrom"].toString(), "file-modified");
    // The files were written at the start of this test program, hence the current year. A plain
    // {seq} is not padded: 1, not 001.
    QVERIFY(first["newPath"].toString().endsWith(QString::number(QDate::currentDate().year()) +
                                                 " A1 1.jpg"));
    QVERIFY2(result.err.contains("6 file(s) have no capture date"), result.err.constData());
}

void TestCliVolume::foldersAndUndo() {
    QTemporaryDir shoot;
    QFile roster(shoot.filePath("roster.csv"));
    QVERIFY(roster.open(QIODevice::WriteOnly));
    // Z9 is listed this time, so no group is held and the run can end with 0.
    roster.write("Code,Class,Last\nA1,5B,Brandt\nB2,6A,Jones\nZ9,6A,Weiss\n");
    roster.close();
    QDir(shoot.path()).mkdir("photos");
    const QStringList names{"01.jpg", "02.jpg", "03.jpg", "04.jpg", "05.jpg", "06.jpg"};
    for (const QString& name : names)
        QVERIFY(QFile::copy(_photos.filePath(name), shoot.filePath("photos/" + name)));

    const auto run = cli({"--roster", roster.fileName(), "--template",
                          "{roster:Class}/{roster:Last} {seq:3}", shoot.filePath("photos")});
    QCOMPARE(run.exitCode, 0);
    // Numbering follows the code, not the folder: Weiss and Jones share 6A, yet each starts at
    // 001.
    const QStringList placed{"5B/Brandt 001.jpg", "5B/Brandt 002.jpg", "6A/Weiss 001.jpg",
                             "6A/Weiss 002.jpg",  "6A/Jones 001.jpg",  "6A/Jones 002.jpg"};
    for (const QString& path : placed)
        QVERIFY2(QFile::exists(shoot.filePath("photos/" + path)), qPrintable(path));

    const auto undo = cli({"--undo"});
    QCOMPARE(undo.exitCode, 0);
    for (const QString& name : names) {
        QFile file(shoot.filePath("photos/" + name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), name.toUtf8());
    }
    // Undo must also remove 5B and 6A, which the run created.
    QCOMPARE(QDir(shoot.filePath("photos")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(TestCliVolume)
#include "tst_cli_volume.moc"
