// brindle-cli and the history of runs, over the fake decoder: a journal that cannot be written
// renames nothing; the last run is undone from anywhere, relative paths included; a run killed
// at any point can always be undone to every original name.
#include "cli_process.h"
#include "disk_fixture.h"
#include "fake_decoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace disk_fixture;

class TestCliHistory : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void fullJournalRenamesNothing();
    void undoLastRunFromAnotherFolder();
    void killedRunCanBeUndone();
    void renameLog();
    void renameLogThatCannotBeWrittenFails();

  private:
    cli_process::Result cli(const QStringList& arguments, const QString& workingFolder = {});
    QProcessEnvironment environment() const;

    fake_decoder::Folder _decoder;
    std::unique_ptr<QTemporaryDir> _home; // config and state folders of the test's user
};

namespace {

// A shoot of `count` photos; every tenth holds a code.
QStringList writeShoot(const QString& folder, int count, QList<fake_decoder::Answer>* answers) {
    QDir().mkpath(folder);
    QStringList written;
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QChar(u'0'));
        writeFile(folder + u'/' + name, "photo " + name.toUtf8());
        written.append(name);
        if (answers != nullptr)
            answers->append({name, 2, i % 10 == 1 ? QStringLiteral("Card %1").arg(i) : QString()});
    }
    return written;
}

} // namespace

void TestCliHistory::init() {
    _home = std::make_unique<QTemporaryDir>();
    QVERIFY(_home->isValid());
}

QProcessEnvironment TestCliHistory::environment() const {
    QProcessEnvironment env = cli_process::environment(_home->filePath("config"));
    env.insert("XDG_STATE_HOME", _home->filePath("state"));
    return fake_decoder::withStandIn(env);
}

cli_process::Result TestCliHistory::cli(const QStringList& arguments,
                                        const QString& workingFolder) {
    return cli_process::run(arguments, environment(), [&workingFolder](QProcess& process) {
        if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    });
}

void TestCliHistory::fullJournalRenamesNothing() {
    QTemporaryDir photos;
    QList<fake_decoder::Answer> answers;
    const QStringList original = writeShoot(photos.path(), 20, &answers);
    fake_decoder::answer(answers);

    const cli_process::Result result = cli({"--journal", "/dev/full", photos.path()});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("cannot write the journal /dev/full: No space left on device"),
             result.err.constData());
    QCOMPARE(names(photos.path()), original);
    for (const QByteArray& line : cli_process::lines(result.out))
        QVERIFY2(!line.endsWith("\trenamed"), line.constData());
    // The history knows that nothing was renamed, and has nothing to undo.
    const cli_process::Result undo = cli({"--undo"});
    QCOMPARE(undo.exitCode, 1);
    QVERIFY2(undo.err.contains("no run to undo"), undo.err.constData());
    QCOMPARE(names(photos.path()), original);
}

void TestCliHistory::undoLastRunFromAnotherFolder() {
    // The run is given a relative path from one folder; the undo runs in another folder that
    // holds files of the same relative names, which must not be touched.
    QTemporaryDir root;
    QList<fake_decoder::Answer> answers;
    const QStringList original = writeShoot(root.filePath("a/shoot"), 12, &answers);
    writeShoot(root.filePath("b/shoot"), 12, nullptr);
    fake_decoder::answer(answers);
    const QStringList hashesBefore = contentHashes(root.path());

    cli_process::Result result = cli({"shoot"}, root.filePath("a"));
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!names(root.filePath("a/shoot")).contains("IMG_0001.jpg"));
    // The unrelated folder's files get the run's new names, so that a wrong undo would find them.
    for (const QString& name : names(root.filePath("a/shoot")))
        QVERIFY(QFile::rename(root.filePath("b/shoot/" + name.section(' ', -1)),
                              root.filePath("b/shoot/" + name)));
    const QStringList otherNames = names(root.filePath("b/shoot"));

    result = cli({"--undo"}, root.filePath("b"));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(cli_process::lines(result.out).size(), original.size());
    QCOMPARE(names(root.filePath("a/shoot")), original);
    QCOMPARE(names(root.filePath("b/shoot")), otherNames);
    QCOMPARE(contentHashes(root.path()), hashesBefore);

    result = cli({"--history"});
    QCOMPARE(result.exitCode, 0);
    const QList<QByteArray> runs = cli_process::lines(result.out);
    QCOMPARE(runs.size(), 1);
    QVERIFY2(
        runs[0].contains(("\t" + root.filePath("a/shoot") + "\t12 renamed\tundone\t").toUtf8()),
        runs[0].constData());
    // Nothing is left to undo, and saying so is no failure.
    result = cli({"--undo"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.err.contains("nothing left to undo"), result.err.constData());
}

void TestCliHistory::killedRunCanBeUndone() {
    QList<fake_decoder::Answer> answers;
    QTemporaryDir probe;
    writeShoot(probe.path(), 60, &answers);
    fake_decoder::answer(answers);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(cli({"--template", "{qr}", probe.path()}).exitCode, 0);
    const qint64 fullRunMs = timer.elapsed();

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u, a whole run takes %lld ms", seed, fullRunMs);
    QRandomGenerator random(seed);
    for (int round = 0; round < 12; ++round) {
        init();
        QTemporaryDir photos;
        const QStringList original = writeShoot(photos.path(), 60, nullptr);
        const QStringList hashesBefore = contentHashes(photos.path());
        const int killAfterMs = int(random.bounded(quint32(fullRunMs + 1)));

        QProcess run;
        run.setProcessEnvironment(environment());
        run.start(BRINDLE_CLI, {"--template", "{qr}", photos.path()});
        QVERIFY(run.waitForStarted());
        QTest::qSleep(killAfterMs);
        run.kill();
        run.waitForFinished();

        const cli_process::Result undo = cli({"--undo"});
        const QByteArray context = QByteArray("round ") + QByteArray::number(round) +
                                   ", killed after " + QByteArray::number(killAfterMs) +
                                   " ms: " + undo.err;
        // Killed before the first intent, there is no run in the history, and nothing moved.
        QVERIFY2(undo.exitCode == 0 || undo.err.contains("the history"), context.constData());
        QVERIFY2(names(photos.path()) == original, context.constData());
        qInfo("round %d: killed after %d ms, %lld names brought back", round, killAfterMs,
              qint64(undo.out.count("\trestored\n")));
        QCOMPARE(contentHashes(photos.path()), hashesBefore);
    }
}

void TestCliHistory::renameLog() {
    QTemporaryDir photos;
    QList<fake_decoder::Answer> answers{{"IMG_1.jpg", 0, "Zoë \"Z\", 4B"}};
    for (const char* name : {"IMG_1.jpg", "IMG_2.jpg"})
        writeFile(photos.filePath(name), QByteArray(name));
    fake_decoder::answer(answers);
    const QString log = _home->filePath("renames.csv");

    QCOMPARE(cli({"--log", log, photos.path()}).exitCode, 0);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> rows = file.readAll().split('\n');
    std::sort(rows.begin() + 1, rows.end() - 1); // in the order the renames were confirmed
    QCOMPARE(rows.size(), 4); // the column names, two renames, and the end of the last line
    QCOMPARE(rows[0], QByteArray("old name,new name,code,time\r"));
    const QByteArray code = "\"Zoë \"\"Z\"\", 4B";
    QVERIFY2(rows[1].startsWith("\"IMG_1.jpg\"," + code + " IMG_1.jpg\"," + code + "\",\""),
             rows[1].constData());
    QVERIFY2(rows[2].startsWith("\"IMG_2.jpg\"," + code + " IMG_2.jpg\","), rows[2].constData());
}

// A log asked for and not written is a failed run, even though every file was renamed: the lab
// that reads it would miss renames without a word.
void TestCliHistory::renameLogThatCannotBeWrittenFails() {
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) QSKIP("no /dev/full here");
    QTemporaryDir photos;
    for (const char* name : {"IMG_1.jpg", "IMG_2.jpg"})
        writeFile(photos.filePath(name), QByteArray(name));
    fake_decoder::answer({{"IMG_1.jpg", 0, "Anna"}});

    const cli_process::Result run = cli({"--log", "/dev/full", photos.path()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("the rename log is incomplete: /dev/full: No space left on device"),
             run.err.constData());
    QCOMPARE(names(photos.path()), QStringList({"Anna IMG_1.jpg", "Anna IMG_2.jpg"}));
}

QTEST_GUILESS_MAIN(TestCliHistory)
#include "tst_cli_history.moc"
