// The installed Brindle, started in an X server of the test's own as a person would start it: its
// window opens with its configured frame and shows the drop zone, and closing it as a window
// manager would ends the program with status 0. The same holds after the installed tree has been
// moved, and without the decoder the window says so instead and closes just as cleanly.
#include "ui/ui_colors.h"
#include "window_frame.h"
#include "x_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using brindle::UIColors;

namespace {

const QSize screenSize(1600, 1200);

enum class Tree { Installed, Moved, WithoutDecoder };

// Runs of one colour down a column of the picture, each at least `minimum` pixels tall.
struct Run {
    QRgb colour;
    int top;
    int height;
};

QList<Run> columnRuns(const QImage& image, int x, int minimum) {
    QList<Run> runs;
    int top = 0;
    for (int y = 1; y <= image.height(); ++y) {
        if (y < image.height() && image.pixel(x, y) == image.pixel(x, top)) continue;
        if (y - top >= minimum) runs.append({image.pixel(x, top) | 0xFF000000u, top, y - top});
        top = y;
    }
    return runs;
}

int countColour(const QImage& image, const QRect& area, QRgb colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) | 0xFF000000u) == colour) ++count;
    return count;
}

// Down the left edge: top bar, template bar with the chips, the drop zone (most of the window),
// bottom bar; and inside the drop zone its buttons.
bool showsDropZone(const QImage& window) {
    const QList<Run> runs = columnRuns(window, 4, 8);
    if (runs.size() != 4) return false;
    const Run& zone = runs[2];
    if (runs[0].colour != UIColors::gray2 || runs[1].colour != UIColors::gray4 ||
        zone.colour != UIColors::gray2 || runs[3].colour != UIColors::gray1)
        return false;
    if (zone.height < window.height() * 2 / 5) return false;
    const QRect zoneArea(0, zone.top, window.width(), zone.height);
    return countColour(window, zoneArea, UIColors::gray3) > 2000;
}

// One colour from top to bottom, no bars, and the message's icon in the failure colour.
bool showsDecoderMessage(const QImage& window) {
    const QList<Run> runs = columnRuns(window, 4, 1);
    if (runs.size() != 1 || runs[0].colour != UIColors::gray2) return false;
    return countColour(window, window.rect(), brindle::failedRenameColor) > 500;
}

bool install(const QString& prefix, QString* output) {
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(BRINDLE_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(BRINDLE_BUILD_DIR),
                 QStringLiteral("--prefix"), prefix});
    const bool done = cmake.waitForFinished(120000);
    *output = QString::fromLocal8Bit(cmake.readAll());
    return done && cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
}

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void startsShowsAndQuits_data();
    void startsShowsAndQuits();

  private:
    QTemporaryDir _work;
    host_test::XServer _x;
};

void TestInstalled::initTestCase() {
    QVERIFY(_work.isValid());
    QString error;
    QVERIFY2(_x.start(screenSize, &error), qPrintable(error));
    QDir().mkpath(QStringLiteral(BRINDLE_SCREENS_DIR));
}

void TestInstalled::startsShowsAndQuits_data() {
    QTest::addColumn<Tree>("tree");
    QTest::addRow("installed") << Tree::Installed;
    QTest::addRow("moved elsewhere") << Tree::Moved;
    QTest::addRow("without the decoder") << Tree::WithoutDecoder;
}

void TestInstalled::startsShowsAndQuits() {
    QFETCH(Tree, tree);
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    const QString base = _work.filePath(row);
    QVERIFY(QDir().mkpath(base));

    QString prefix = base + QStringLiteral("/prefix");
    QString output;
    QVERIFY2(install(prefix, &output), qPrintable(output));
    if (tree == Tree::Moved) {
        // Deeper, and with a blank in the path, so nothing can hold on to the old place.
        const QString moved = base + QStringLiteral("/somewhere else/Brindle tree");
        QVERIFY(QDir().mkpath(QFileInfo(moved).path()));
        QVERIFY(QDir().rename(prefix, moved));
        QVERIFY(!QFileInfo::exists(prefix));
        prefix = moved;
    }
    if (tree == Tree::WithoutDecoder) {
        // The library and its soname link both, so that nothing of the decoder is left to find.
        const QDir lib(prefix + QStringLiteral("/lib"));
        const QStringList decoder =
            lib.entryList({QStringLiteral("libvornik.so*")}, QDir::Files | QDir::System);
        QVERIFY2(decoder.contains(QStringLiteral("libvornik.so.1")), qPrintable(decoder.join(' ')));
        for (const QString& name : decoder)
            QVERIFY(QFile::remove(lib.filePath(name)));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt chooses the platform from the environment: this run is on the X server, nowhere else.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), _x.name());
    // Settings and runtime files stay in the test's folder, away from the user's.
    const QString home = base + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/runtime")));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    if (BRINDLE_SANITIZED) {
        // AddressSanitizer's dlopen searches its own runpath instead of the program's; here the
        // tree's folder comes from the environment, so this build checks everything but the
        // runpath itself.
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), prefix + QStringLiteral("/lib"));
        // What LeakSanitizer finds in system libraries is not Brindle's.
        const QString leaks = env.value(QStringLiteral("LSAN_OPTIONS"));
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   (leaks.isEmpty() ? QString() : leaks + QLatin1Char(':')) +
                       QStringLiteral("suppressions=" BRINDLE_LSAN_SUPPRESSIONS));
    }

    QProcess brindle;
    brindle.setProcessEnvironment(env);
    brindle.setWorkingDirectory(home);
    brindle.start(prefix + QStringLiteral("/bin/Brindle"), {});
    QVERIFY2(brindle.waitForStarted(10000), qPrintable(brindle.errorString()));
    const auto stopOnFailure = qScopeGuard([&brindle] {
        if (brindle.state() == QProcess::NotRunning) return;
        brindle.kill();
        brindle.waitForFinished(5000);
    });

    unsigned long window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = _x.findWindow(brindle.processId())) != 0, 60000);
    QCOMPARE(_x.windowTitle(window), QStringLiteral("Brindle"));

    const bool expectPage = tree != Tree::WithoutDecoder;
    QImage shot;
    QElapsedTimer painting;
    painting.start();
    bool shown = false;
    // The first frames may still be on their way to the screen.
    while (!shown && painting.elapsed() < 60000) {
        QTest::qWait(100);
        shot = _x.grab(_x.geometry(window));
        shown = expectPage ? showsDropZone(shot) : showsDecoderMessage(shot);
    }
    const QString picture = QStringLiteral(BRINDLE_SCREENS_DIR "/%1.png").arg(row);
    shot.save(picture);
    QVERIFY2(shown, qPrintable(QStringLiteral("the window does not show the %1; see %2")
                                   .arg(QLatin1String(expectPage ? "drop zone" : "decoder message"),
                                        picture)));
    // With the page in, the window still has the frame its settings give it.
    QCOMPARE(_x.geometry(window), brindle::configuredFrame(QRect(QPoint(0, 0), screenSize)));

    _x.sendDeleteWindow(window);
    QVERIFY2(brindle.waitForFinished(60000), "Brindle did not quit when its window closed");
    const QString errors = QString::fromLocal8Bit(brindle.readAllStandardError());
    QVERIFY2(brindle.exitStatus() == QProcess::NormalExit && brindle.exitCode() == 0,
             qPrintable(QStringLiteral("exit status %1, code %2:\n%3")
                            .arg(brindle.exitStatus())
                            .arg(brindle.exitCode())
                            .arg(errors)));
    const bool toldMissing = errors.contains(QStringLiteral("libvornik.so.1 could not be loaded"));
    QVERIFY2(toldMissing != expectPage, qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestInstalled)
#include "tst_installed.moc"
