// The window in a real X server, used as a photographer would: Ctrl+Return over an empty window
// does nothing and leaves it usable; a folder dragged from another program and dropped lists its
// photos; Ctrl+Return reads the cards and renames the files on disk; Ctrl+Z gives the names back.
// Input comes through the X server (XTEST), the drag from a program of its own (drag_source), the
// codes from the real decoder; the summary line is read after each step.
#include "brindle_application.h"
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "entry/brindle_page.h"
#include "entry/engine_view.h"
#include "main_window.h"
#include "shoot_folder.h"
#include "ui/brindle_page_view.h"
#include "ui/drop_area.h"
#include "ui/flat_button.h"
#include "x_input.h"
#include "x_server.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace brindle;

class TestWindowInX : public QObject {
    Q_OBJECT
  public:
    explicit TestWindowInX(host_test::XServer& x) : _x(x), _input(x.display()) {}

  private slots:
    void runUndoByKeyboard();

  private:
    void dragFrom(qint64 sourcePid, const QWidget* target);

    host_test::XServer& _x;
    host_test::XInput _input;
};

namespace {

const QList<std::pair<QString, QString>> shoot{{"IMG_0001.jpg", "Anna K"},
                                               {"IMG_0002.jpg", ""},
                                               {"IMG_0003.jpg", ""},
                                               {"IMG_0004.jpg", "Ben T"},
                                               {"IMG_0005.jpg", ""}};

QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QString summaryOf(const QWidget* page) {
    return page->findChild<QLabel*>(QStringLiteral("summaryText"))->text();
}

} // namespace

// Presses on the source's window and moves, in steps as a hand does, to the middle of `target`.
void TestWindowInX::dragFrom(qint64 sourcePid, const QWidget* target) {
    unsigned long source = 0;
    QTRY_VERIFY_WITH_TIMEOUT((source = _x.findWindow(sourcePid)) != 0, 20000);
    QTest::qWait(300); // mapped is not yet drawn and taking input
    const QPoint from = _x.geometry(source).center();
    const QPoint to = target->mapToGlobal(target->rect().center());
    _input.moveTo(from);
    QTest::qWait(100);
    _input.button(true);
    for (int step = 1; step <= 20; ++step) {
        QTest::qWait(50);
        _input.moveTo(from + (to - from) * step / 20);
    }
    QTest::qWait(300);
    _input.button(false);
}

void TestWindowInX::runUndoByKeyboard() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(fixtures::writeShoot(folder.path(), shoot));
    QString error;
    QVERIFY2(_input.available(&error), qPrintable(error));

    const std::unique_ptr<MainWindow> window = MainWindow::fromSettings();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY(window->engineView()->homePage() != nullptr);
    auto* page = qobject_cast<BrindlePage*>(window->engineView()->homePage());
    QVERIFY(page != nullptr && page->state() != nullptr);
    PageState& state = *page->state();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    _input.moveTo(window->mapToGlobal(window->rect().center()));

    // Run over nothing: nothing starts, and everything stays as it was.
    _input.keyClick("Return", {"Control_L"});
    QTest::qWait(300);
    QVERIFY(!state.running);
    const auto* run = page->findChild<FlatButton*>(QStringLiteral("runButton"));
    QCOMPARE(run->text(), QString(" Run"));
    QCOMPARE(summaryOf(page), QString());

    // The folder, dragged from another program onto the drop zone.
    QProcess source;
    source.start(QStringLiteral(BRINDLE_DRAG_SOURCE), {folder.path()});
    QVERIFY2(source.waitForStarted(10000), qPrintable(source.errorString()));
    const auto stopSource = qScopeGuard([&source] {
        source.kill();
        source.waitForFinished(5000);
    });
    dragFrom(source.processId(), page->findChild<DropArea*>(QStringLiteral("dropZone")));
    QTRY_COMPARE_WITH_TIMEOUT(state.files.size(), qsizetype(shoot.size()), 20000);
    QTRY_COMPARE(summaryOf(page), QString("5 photos"));
    QByteArray sourceSaid;
    QTRY_VERIFY((sourceSaid += source.readAllStandardOutput()).contains("copied"));

    // Ctrl+Return: the cards are read and the files renamed on disk.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    _input.keyClick("Return", {"Control_L"});
    QTRY_VERIFY_WITH_TIMEOUT(state.running, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!state.running && state.renamer().pendingRenames() == 0, 60000);
    QCOMPARE(namesIn(folder.path()),
             QStringList({"Anna K IMG_0001.jpg", "Anna K IMG_0002.jpg", "Anna K IMG_0003.jpg",
                          "Ben T IMG_0004.jpg", "Ben T IMG_0005.jpg"}));
    QTRY_COMPARE(summaryOf(page), QString("Renamed 5 · 0 failed · 0 held"));

    // Ctrl+Z: every name back.
    _input.keyClick("z", {"Control_L"});
    QTRY_COMPARE_WITH_TIMEOUT(state.pendingRenamesBack(), 0, 20000);
    QTRY_COMPARE(namesIn(folder.path()),
                 QStringList({"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0004.jpg",
                              "IMG_0005.jpg"}));
    QTRY_COMPARE(summaryOf(page), QString("Restored 5 names"));
    window->close();
}

int main(int argc, char** argv) {
    // The X server first: the application connects to it when it is made.
    host_test::XServer x;
    QString error;
    if (!x.start(QSize(1600, 1000), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    qputenv("DISPLAY", x.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The texts compared below are the English ones, whatever this machine's language.
    qputenv("LC_ALL", "C.UTF-8");
    // The window remembers its frame, the page its template, the run its journal: in folders of
    // this run's own, never the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));
    BrindleApplication app(argc, argv);
    TestWindowInX test(x);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_in_x.moc"
