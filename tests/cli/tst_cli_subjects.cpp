// brindle-cli over a shoot of subjects: --order time over two cameras and a counter that wrapped,
// the warnings of a forgotten card on stderr and in the JSON, card frames moved into a folder, and
// the subject report.
#include "cli_process.h"
#include "exif_photo.h"
#include "fake_decoder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Builds photographs with a chosen capture time and camera serial, has the fake decoder answer
// their codes, and checks what the program makes of them. init() gives each test new folders;
// shoot() fills the photographs' folder and must come before cli(), since it also sets the
// decoder's answers. One test reads only the report of a dry run, another renames, moves and
// undoes on disk, and the last passes options that must be refused.
class TestCliSubjects : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void twoCamerasInCaptureOrder();
    void cardFramesAndReport();
    void badOptions_data();
    void badOptions();

  private:
    cli_process::Result cli(const QStringList& arguments);
    // Writes each (name, code, seconds after the start, camera serial) into the photographs'
    // folder, with the decoder answering the cards' codes.
    void shoot(const QList<std::tuple<QString, QString, int, QString>>& shots);

    fake_decoder::Folder _decoder;
    std::unique_ptr<QTemporaryDir> _work;
    std::unique_ptr<QTemporaryDir> _photos;
};

void TestCliSubjects::init() {
    _work = std::make_unique<QTemporaryDir>();
    _photos = std::make_unique<QTemporaryDir>();
    QVERIFY(_work->isValid() && _photos->isValid());
}

cli_process::Result TestCliSubjects::cli(const QStringList& arguments) {
    // The settings folder stays the same within a test, so --undo finds the run made just before
    // it.
    return cli_process::run(
        arguments, fake_decoder::withStandIn(cli_process::environment(_work->filePath("config"))));
}

void TestCliSubjects::shoot(const QList<std::tuple<QString, QString, int, QString>>& shots) {
    // A fixed start keeps the times the same on each run; the tests depend only on the seconds
    // between shots.
    const QDateTime start(QDate(2024, 5, 31), QTime(9, 0));
    QList<fake_decoder::Answer> answers;
    for (const auto& [name, code, seconds, camera] : shots) {
        // The capture time has to be in the photograph itself: the files are written moments
        // apart, so their times on disk say nothing of the seconds given here.
        QVERIFY(exif_photo::write(_photos->filePath(name), {start.addSecs(seconds), camera}));
        // Shots without a card are answered too, with an empty code.
        answers.append({name, 0, code});
    }
    fake_decoder::answer(answers);
}

void TestCliSubjects::twoCamerasInCaptureOrder() {
    // Camera X wrapped from 9999 to 0001 inside the first subject; camera Y shot its own cards.
    // X's third subject forgot its card: its six frames follow "X-B" after a pause.
    QList<std::tuple<QString, QString, int, QString>> shots{
        {"X_9998.jpg", "X-A", 0, "X"},  {"X_9999.jpg", "", 3, "X"},  {"X_0001.jpg", "", 6, "X"},
        {"X_0002.jpg", "X-B", 70, "X"}, {"X_0003.jpg", "", 73, "X"}, {"X_0004.jpg", "", 76, "X"},
        {"Y_0100.jpg", "Y-A", 2, "Y"},  {"Y_0101.jpg", "", 5, "Y"},  {"Y_0102.jpg", "Y-B", 68, "Y"},
        {"Y_0103.jpg", "", 71, "Y"}};
    // Gives X_0005 to X_0010 at 140, 143 and so on to 155 seconds. The width of 4 with zeros keeps
    // the form of the camera's names.
    for (int i = 0; i < 6; ++i)
        shots.append(
            {QStringLiteral("X_%1.jpg").arg(5 + i, 4, 10, QChar(u'0')), "", 140 + 3 * i, "X"});
    shoot(shots);

    const cli_process::Result result = cli({"--dry-run", "--json", "--order", "time", "--template",
                                            "{qr} {file-name}", _photos->path()});
    // Warnings do not change the exit code.
    QCOMPARE(result.exitCode, 0);
    QMap<QString, QString> codeOf; // by file name: the new name's code
    QStringList warned;
    const QJsonArray files = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(files.size(), shots.size());
    for (const QJsonValue& value : files) {
        const QJsonObject file = value.toObject();
        const QString name = QFileInfo(file["path"].toString()).fileName();
        // The template puts the code first and the codes hold no blank, so the part before the
        // first blank is the code: "X-A X_9998.jpg" gives "X-A".
        codeOf.insert(name, QFileInfo(file["newPath"].toString()).fileName().section(u' ', 0, 0));
        QCOMPARE(file["capturedFrom"].toString(), QStringLiteral("camera"));
        // Name and kind are joined into one string, such as "X_0005.jpg:long-pause", so that a
        // warning can be looked up together with its file.
        for (const QJsonValue& warning : file["warnings"].toArray())
            warned.append(name + u':' + warning.toObject()["kind"].toString());
    }
    for (const char* name : {"X_9998.jpg", "X_9999.jpg", "X_0001.jpg"})
        QCOMPARE(codeOf.value(name), QStringLiteral("X-A"));
    // X_0005 stays in "X-B" despite the pause: the warning points out the doubt but does not split
    // the group.
    for (const char* name : {"X_0002.jpg", "X_0003.jpg", "X_0004.jpg", "X_0005.jpg"})
        QCOMPARE(codeOf.value(name), QStringLiteral("X-B"));
    for (const char* name : {"Y_0100.jpg", "Y_0101.jpg"})
        QCOMPARE(codeOf.value(name), QStringLiteral("Y-A"));
    for (const char* name : {"Y_0102.jpg", "Y_0103.jpg"})
        QCOMPARE(codeOf.value(name), QStringLiteral("Y-B"));
    // The forgotten card: the pause before X_0005 puts it and the frames after it in doubt.
    QVERIFY2(warned.contains("X_0005.jpg:long-pause"), qPrintable(warned.join(u',')));
    // X_0010 comes only 3 seconds after the frame before it. It is warned of because it follows
    // the pause within the same group, and it is the last to do so.
    QVERIFY2(warned.contains("X_0010.jpg:long-pause"), qPrintable(warned.join(u',')));
    QVERIFY(!warned.contains("X_0004.jpg:long-pause"));
    // X_0004 was taken at 76 seconds and X_0005 at 140, which makes 64 seconds, or 1 min 4 s. The
    // gap before X_0002 is as long, but that frame is a card and begins its own group.
    QVERIFY2(result.err.contains("brindle-cli: warning: a pause of 1 min 4 s in group “X-B” "
                                 "before X_0005.jpg"),
             result.err.constData());
}

void TestCliSubjects::cardFramesAndReport() {
    shoot({{"IMG_0001.jpg", "A1", 0, ""},
           {"IMG_0002.jpg", "", 3, ""},
           {"IMG_0003.jpg", "", 6, ""},
           {"IMG_0004.jpg", "B2", 60, ""},
           {"IMG_0005.jpg", "", 63, ""}});
    QFile roster(_work->filePath("roster.csv"));
    QVERIFY(roster.open(QIODevice::WriteOnly));
    // C3 is in the roster but on no card, so it must appear as a subject without photographs.
    roster.write("Code,Name\nA1,Ann\nB2,Bo\nC3,Cy\n");
    // Closed before the program starts, because QFile buffers what is written and the program
    // might otherwise read an incomplete roster.
    roster.close();
    // Kept in the work folder, so that the report does not turn up among the photographs listed
    // below.
    const QString report = _work->filePath("subjects.csv");

    const cli_process::Result result =
        cli({"--cards", "folder:cards", "--roster", roster.fileName(), "--report", report,
             "--template", "{roster:Name}-{seq}", _photos->path()});
    // A roster row without photographs is only a warning and leaves the exit code at 0.
    QCOMPARE(result.exitCode, 0);
    // The card frames take no number: IMG_0002, the first frame after the card, becomes
    // "Ann-1.jpg". QDir::Files leaves the folder "cards" out of the list.
    QCOMPARE(QDir(_photos->path()).entryList(QDir::Files, QDir::Name),
             QStringList({"Ann-1.jpg", "Ann-2.jpg", "Bo-1.jpg"}));
    // The card frames are moved but keep their own names; the template does not apply to them.
    QCOMPARE(QDir(_photos->filePath("cards")).entryList(QDir::Files, QDir::Name),
             QStringList({"IMG_0001.jpg", "IMG_0004.jpg"}));
    QVERIFY2(result.err.contains("brindle-cli: warning: 1 roster row has no photographs: C3"),
             result.err.constData());
    QFile csv(report);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString folder = _photos->path();
    // The frame counts leave the cards out: A1 has three files but 2 frames. C3 gets a row with 0
    // and empty fields. The empty string at the end of the list comes from the line break that
    // closes the last row.
    QCOMPARE(QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n")),
             QStringList({"\"code\",\"Name\",\"frames\",\"first\",\"last\",\"folder\"",
                          "\"A1\",\"Ann\",\"2\",\"Ann-1.jpg\",\"Ann-2.jpg\",\"" + folder + u'"',
                          "\"B2\",\"Bo\",\"1\",\"Bo-1.jpg\",\"Bo-1.jpg\",\"" + folder + u'"',
                          "\"C3\",\"Cy\",\"0\",\"\",\"\",\"\"", ""}));

    // The history's undo brings the card frames back from their folder.
    QCOMPARE(cli({"--undo"}).exitCode, 0);
    QCOMPARE(QDir(_photos->path()).entryList(QDir::Files, QDir::Name),
             QStringList(
                 {"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0004.jpg", "IMG_0005.jpg"}));
}

void TestCliSubjects::badOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("unknown order") << QStringList{"--order", "name"} << QByteArray("--order takes");
    QTest::newRow("card folder above")
        << QStringList{"--cards", "folder:.."} << QByteArray("one folder name");
    QTest::newRow("card word") << QStringList{"--cards", "drop"} << QByteArray("not \"drop\"");
    // Both options are valid by themselves; it is their combination that must be refused.
    QTest::newRow("report with --undo")
        << QStringList{"--undo", "--report", "r.csv"} << QByteArray("--undo takes");
}

void TestCliSubjects::badOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    // The folder is added last and is empty, so the refusal cannot come from a photograph.
    const cli_process::Result result = cli(arguments + QStringList{_photos->path()});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), result.err.constData());
}

QTEST_GUILESS_MAIN(TestCliSubjects)
#include "tst_cli_subjects.moc"
