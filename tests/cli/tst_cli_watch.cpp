// brindle-cli --watch over the fake decoder, which answers each file by its first line: frames
// written into the watched folder slowly, out of order and in pieces, as a camera's upload does.
// A card read before its last piece has landed reads as no card at all, and its photographs would
// join the group before: every name checked here depends on each frame being read whole.
#include "cli_process.h"
#include "disk_fixture.h"
#include "fake_decoder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace disk_fixture;

class TestCliWatch : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void framesLandingSlowlyAndOutOfOrder_data();
    void framesLandingSlowlyAndOutOfOrder();
    void lateFrameJoinsItsRenamedGroup();
    void killedSession_data();
    void killedSession();
    void lateCardIsToldNotHidden();

  private:
    // Starts a session over the test's folder and waits until it watches.
    void startWatching(const QStringList& extra = {});
    // Writes frame `number` as `how` says: whole; "c" in pieces, held open between them; "p" in
    // pieces, closed and opened again between them; "e" closed empty first, then the rest.
    void writeFrame(int number, const QString& how);
    // Waits until the session has ended by itself or by `signal`, and returns its exit status.
    int endSession(int signal);
    cli_process::Result cli(const QStringList& arguments);
    QProcessEnvironment environment() const;
    // The decoder's reads of each frame, by name.
    QHash<QString, int> readsByName() const;

    fake_decoder::Folder _decoder;
    std::unique_ptr<QTemporaryDir> _home;
    std::unique_ptr<QTemporaryDir> _shoot;
    std::unique_ptr<QProcess> _watch;
    QByteArray _err;
};

namespace {

// Long enough for the pauses of a piecewise write (100 ms) to pass unnoticed, short enough for
// a quick test.
const QString kSettleSeconds = QStringLiteral("0.4");
const QString kTemplate = QStringLiteral("{qr} {file-name}");

QString frameName(int number) {
    return QStringLiteral("IMG_%1.jpg").arg(number, 4, 10, QChar(u'0'));
}

// Frames 1, 4 and 7 are the cards of subjects A, B and C.
QString subjectOf(int number) {
    return number >= 7 ? QStringLiteral("C") : number >= 4 ? QStringLiteral("B") : "A";
}

QByteArray contentOf(int number) {
    const QByteArray first = number % 3 == 1 ? "code:Subject " + subjectOf(number).toUtf8() + "\n"
                                             : "frame " + QByteArray::number(number) + "\n";
    return first + QByteArray(48 * 1024, char('a' + number));
}

QString namedFrame(int number) {
    return QStringLiteral("Subject %1 %2").arg(subjectOf(number), frameName(number));
}

QStringList namesAfter(const QList<int>& numbers, const QList<int>& renamed) {
    QStringList list;
    for (int number : numbers)
        list.append(renamed.contains(number) ? namedFrame(number) : frameName(number));
    list.sort();
    return list;
}

} // namespace

void TestCliWatch::init() {
    _home = std::make_unique<QTemporaryDir>();
    _shoot = std::make_unique<QTemporaryDir>();
    QVERIFY(_home->isValid() && _shoot->isValid());
    QFile::remove(_decoder.filePath("calls.tsv"));
    _err.clear();
}

void TestCliWatch::cleanup() {
    if (_watch && _watch->state() != QProcess::NotRunning) {
        _watch->kill();
        _watch->waitForFinished();
    }
    _watch.reset();
}

QProcessEnvironment TestCliWatch::environment() const {
    QProcessEnvironment env = cli_process::environment(_home->filePath("config"));
    // Without a table the stand-in answers each file by what it holds, read when it is asked.
    env.remove("BRINDLE_FAKE_VORNIK_TABLE");
    return fake_decoder::withStandIn(env);
}

cli_process::Result TestCliWatch::cli(const QStringList& arguments) {
    return cli_process::run(arguments, environment());
}

QHash<QString, int> TestCliWatch::readsByName() const {
    QHash<QString, int> reads;
    for (const QByteArray& call : fake_decoder::calls())
        ++reads[QFile::decodeName(call.left(call.indexOf('\t'))).section(u'/', -1)];
    return reads;
}

void TestCliWatch::startWatching(const QStringList& extra) {
    _watch = std::make_unique<QProcess>();
    _watch->setProcessEnvironment(environment());
    _watch->start(BRINDLE_CLI, QStringList{"--watch", _shoot->path(), "--settle", kSettleSeconds,
                                           "--template", kTemplate} +
                                   extra);
    QVERIFY(_watch->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT((_err += _watch->readAllStandardError()).contains("watching"), 10000);
}

void TestCliWatch::writeFrame(int number, const QString& how) {
    const QString path = _shoot->filePath(frameName(number));
    const QByteArray content = contentOf(number);
    if (how.isEmpty()) return writeFile(path, content);
    // The first piece stops inside the card's code, or before it when the file is closed empty.
    const QList<QByteArray> pieces =
        how == u"e" ? QList<QByteArray>{QByteArray(), content}
                    : QList<QByteArray>{content.left(7), content.mid(7, 20000), content.mid(20007)};
    QFile file(path);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!file.isOpen()) QVERIFY(file.open(i == 0 ? QIODevice::WriteOnly : QIODevice::Append));
        QCOMPARE(file.write(pieces.at(i)), pieces.at(i).size());
        QVERIFY(file.flush());
        if (how != u"c") file.close();
        if (i + 1 < pieces.size()) QTest::qWait(100);
    }
    file.close();
}

int TestCliWatch::endSession(int signal) {
    if (signal != 0) ::kill(pid_t(_watch->processId()), signal);
    if (!_watch->waitForFinished(30000)) return -1;
    _err += _watch->readAllStandardError();
    return _watch->exitStatus() == QProcess::NormalExit ? _watch->exitCode() : -1;
}

void TestCliWatch::framesLandingSlowlyAndOutOfOrder_data() {
    QTest::addColumn<QString>("script"); // frame number and how it is written, in landing order
    QTest::addColumn<int>("signal");     // what ends the session; 0 for the idle time
    QTest::newRow("in order, ended by SIGTERM") << "1 2 3 4 5 6 7 8" << SIGTERM;
    QTest::newRow("out of order, in pieces, ended when idle") << "1 3c 2 6p 4e 5 8 7e" << 0;
    QTest::newRow("backwards, in pieces, ended by Ctrl+C") << "8 6 7e 5 4c 3p 2 1e" << SIGINT;
}

void TestCliWatch::framesLandingSlowlyAndOutOfOrder() {
    QFETCH(QString, script);
    QFETCH(int, signal);
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8};
    startWatching(signal == 0 ? QStringList{"--idle", "0.1"} : QStringList{});
    for (const QString& step : script.split(u' ')) {
        writeFrame(step.left(1).toInt(), step.mid(1));
        QTest::qWait(30);
    }
    // Subjects A and B are closed by the cards after them and named while the shoot goes on;
    // C stays open until the session ends.
    QTRY_COMPARE_WITH_TIMEOUT(names(_shoot->path()), namesAfter(all, {1, 2, 3, 4, 5, 6}), 10000);
    QCOMPARE(_watch->state(), QProcess::Running);

    QCOMPARE(endSession(signal), 0);
    QCOMPARE(names(_shoot->path()), namesAfter(all, all));
    const QList<QByteArray> lines = cli_process::lines(_watch->readAllStandardOutput());
    QCOMPARE(lines.size(), all.size());
    for (const QByteArray& line : lines)
        QVERIFY2(line.endsWith("\trenamed"), line.constData());
    const QHash<QString, int> reads = readsByName();
    for (int number : all)
        QVERIFY2(reads.value(frameName(number)) == 1,
                 qPrintable(frameName(number) + " read " +
                            QString::number(reads.value(frameName(number))) + " times"));
    QCOMPARE(reads.size(), all.size());
}

void TestCliWatch::lateFrameJoinsItsRenamedGroup() {
    startWatching({"--json"});
    for (int number : {1, 2, 4, 5})
        writeFrame(number, {});
    QTRY_COMPARE_WITH_TIMEOUT(names(_shoot->path()), namesAfter({1, 2, 4, 5}, {1, 2}), 10000);
    // Frame 3 belongs to A, which was renamed without it.
    writeFrame(3, "p");
    QTRY_COMPARE_WITH_TIMEOUT(names(_shoot->path()), namesAfter({1, 2, 3, 4, 5}, {1, 2, 3}), 10000);

    QCOMPARE(endSession(SIGTERM), 0);
    const QList<int> all{1, 2, 3, 4, 5};
    QCOMPARE(names(_shoot->path()), namesAfter(all, all));
    // One JSON object a line, with the keys of a run's array.
    const QList<QByteArray> lines = cli_process::lines(_watch->readAllStandardOutput());
    QCOMPARE(lines.size(), all.size());
    QVERIFY2(
        lines.at(2).contains("\"path\":\"" + _shoot->filePath(frameName(3)).toUtf8()) &&
            lines.at(2).contains("\"newPath\":\"" + _shoot->filePath(namedFrame(3)).toUtf8()) &&
            lines.at(2).contains("\"qr\":\"\"") && lines.at(2).contains("\"status\":\"renamed\""),
        lines.at(2).constData());

    // The late rename is part of the session's one run, and goes back with it.
    const cli_process::Result history = cli({"--history"});
    QCOMPARE(cli_process::lines(history.out).size(), 1);
    QVERIFY2(history.out.contains("\t5 renamed\t"), history.out.constData());
    const cli_process::Result undo = cli({"--undo"});
    QCOMPARE(undo.exitCode, 0);
    QCOMPARE(names(_shoot->path()), namesAfter(all, {}));
}

void TestCliWatch::killedSession_data() {
    QTest::addColumn<int>("renamedBeforeKill"); // frames renamed when the kill comes
    QTest::addColumn<bool>("midFrame");         // the kill comes while a frame is being written
    QTest::addColumn<bool>("watchAgain");       // then a new session, else --undo
    QTest::newRow("after the first subject, undone") << 3 << false << false;
    QTest::newRow("while a frame lands, undone") << 6 << true << false;
    QTest::newRow("while a frame lands, watched again") << 3 << true << true;
}

void TestCliWatch::killedSession() {
    QFETCH(int, renamedBeforeKill);
    QFETCH(bool, midFrame);
    QFETCH(bool, watchAgain);
    startWatching();
    QList<int> written;
    for (int number = 1; number <= renamedBeforeKill + 1; ++number) {
        writeFrame(number, {});
        written.append(number);
    }
    QList<int> renamed;
    for (int number = 1; number <= renamedBeforeKill; ++number)
        renamed.append(number);
    QTRY_COMPARE_WITH_TIMEOUT(names(_shoot->path()), namesAfter(written, renamed), 10000);
    const int cut = renamedBeforeKill + 2;
    QFile piece(_shoot->filePath(frameName(cut)));
    if (midFrame) {
        QVERIFY(piece.open(QIODevice::WriteOnly));
        piece.write(contentOf(cut).left(100));
        piece.flush();
    }
    _watch->kill();
    QVERIFY(_watch->waitForFinished());

    if (watchAgain) {
        // The upload goes on into a new session: the piece is written to its end, the rest
        // lands, and the frames named before keep their names and places.
        startWatching();
        QTest::qWait(100);
        piece.write(contentOf(cut).mid(100));
        piece.close();
        for (int number = cut + 1; number <= 8; ++number)
            writeFrame(number, {});
        const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8};
        QTRY_COMPARE_WITH_TIMEOUT(names(_shoot->path()), namesAfter(all, {1, 2, 3, 4, 5, 6}),
                                  10000);
        QCOMPARE(endSession(SIGTERM), 0);
        QCOMPARE(names(_shoot->path()), namesAfter(all, all));
        return;
    }
    piece.close();
    const cli_process::Result undo = cli({"--undo"});
    QVERIFY2(undo.exitCode == 0, undo.err.constData());
    QCOMPARE(cli_process::lines(undo.out).size(), renamed.size());
    QStringList expected = namesAfter(written, {});
    if (midFrame) expected.append(frameName(cut));
    expected.sort();
    QCOMPARE(names(_shoot->path()), expected);
}

// A card that lands after the frames behind it were named for the subject before cannot be
// taken back silently: the session says which frames carry the wrong subject, and fails.
void TestCliWatch::lateCardIsToldNotHidden() {
    startWatching();
    for (int number : {1, 2, 3, 5, 6, 7})
        writeFrame(number, {});
    QTRY_COMPARE_WITH_TIMEOUT(names(_shoot->path()).filter("Subject A").size(), 5, 10000);
    writeFrame(4, {});
    QTRY_VERIFY_WITH_TIMEOUT((_err += _watch->readAllStandardError()).contains("IMG_0006.jpg"),
                             10000);
    QCOMPARE(endSession(SIGTERM), 1);
    for (int number : {5, 6})
        QVERIFY2(_err.contains(("Subject A IMG_000" + QString::number(number) +
                                ".jpg was named for \"Subject A\" before the card \"Subject "
                                "B\"")
                                   .toUtf8()),
                 _err.constData());
}

QTEST_GUILESS_MAIN(TestCliWatch)
#include "tst_cli_watch.moc"
