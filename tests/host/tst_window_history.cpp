// The window's runs outlive the window: a run made in Brindle's window in a real X server, the
// window closed (also in the middle of the run, after confirming), and brindle-cli --undo
// brings back every name with identical contents.
#include "disk_fixture.h"
#include "fake_decoder.h"
#include "x_server.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace disk_fixture;

class TestWindowHistory : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void closedWindowRunIsUndone_data();
    void closedWindowRunIsUndone();

  private:
    host_test::XServer _x;
    fake_decoder::Folder _decoder;
};

namespace {

QStringList writeShoot(const QString& folder, int count, int delayMs) {
    QList<fake_decoder::Answer> answers;
    QStringList written;
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QChar(u'0'));
        writeFile(folder + u'/' + name, "photo " + name.toUtf8());
        written.append(name);
        answers.append({name, delayMs, i % 8 == 1 ? QStringLiteral("Client %1").arg(i) : ""});
    }
    fake_decoder::answer(answers);
    return written;
}

// Waits for `line` in what `process` writes, kept in `seen` across calls: two lines can come in
// one read.
bool waitForLine(QProcess& process, QByteArray& seen, const QByteArray& line, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (seen.contains(line + '\n')) return true;
        process.waitForReadyRead(100);
        seen += process.readAllStandardOutput();
        if (seen.contains(line + '\n')) return true;
        if (process.state() == QProcess::NotRunning) break;
    }
    qWarning("waited for \"%s\", saw: %s", line.constData(), seen.constData());
    return false;
}

} // namespace

void TestWindowHistory::initTestCase() {
    QString error;
    if (!_x.start(QSize(1280, 800), &error)) QSKIP(qPrintable(error));
}

void TestWindowHistory::closedWindowRunIsUndone_data() {
    QTest::addColumn<bool>("closeDuringRun");
    QTest::newRow("closed after the run") << false;
    QTest::newRow("closed during the run") << true;
}

void TestWindowHistory::closedWindowRunIsUndone() {
    QFETCH(bool, closeDuringRun);
    QTemporaryDir home;
    QTemporaryDir photos;
    const QStringList original = writeShoot(photos.path(), 40, closeDuringRun ? 60 : 0);
    const QStringList hashesBefore = contentHashes(photos.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", _x.name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_STATE_HOME", home.filePath("state"));

    QProcess window;
    window.setProcessEnvironment(env);
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{photos.path()};
    if (closeDuringRun)
        arguments = QStringList{"--confirm-close", "--hold-after-first-rename"} + arguments;
    window.start(WINDOW_SESSION, arguments);
    QByteArray said;
    QVERIFY(waitForLine(window, said, "run started", 60000));
    unsigned long id = 0;
    QTRY_VERIFY_WITH_TIMEOUT((id = _x.findWindow(window.processId())) != 0, 30000);
    if (closeDuringRun) {
        // Closed once the first photograph is renamed, with the other renames still to come.
        QVERIFY(waitForLine(window, said, "renames held", 60000));
    } else {
        QVERIFY(waitForLine(window, said, "run finished", 60000));
    }
    _x.sendDeleteWindow(id);
    if (closeDuringRun) QVERIFY(waitForLine(window, said, "asked to stop", 30000));
    QVERIFY(window.waitForFinished(30000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);
    const QStringList afterRun = names(photos.path());
    QVERIFY(afterRun != original);

    QProcess history;
    history.setProcessEnvironment(env);
    history.start(BRINDLE_CLI, {"--history"});
    QVERIFY(history.waitForFinished(30000));
    const QByteArray listed = history.readAllStandardOutput();
    // Closed mid-run, the run ended all the same: its renames were answered and journaled.
    QVERIFY2(listed.contains("\tnot undone\t"), listed.constData());

    QProcess undo;
    undo.setProcessEnvironment(env);
    undo.start(BRINDLE_CLI, {"--undo"});
    QVERIFY(undo.waitForFinished(30000));
    QVERIFY2(undo.exitCode() == 0, undo.readAllStandardError().constData());
    QCOMPARE(names(photos.path()), original);
    QCOMPARE(contentHashes(photos.path()), hashesBefore);
}

QTEST_GUILESS_MAIN(TestWindowHistory)
#include "tst_window_history.moc"
