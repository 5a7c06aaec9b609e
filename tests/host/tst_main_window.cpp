// The main window in the test's own process: it keeps the frame it was made with, remembers where
// it was left for the next start, and never gets too small for its controls, whatever size
// the page would like; the host registers the platform halves of the plug-ins in order and the
// App takes them up; an App registration that fails is told in one console line and start-up goes
// on to the page.
#include "console_lines.h"
#include "core/page/page_state.h"
#include "core/page/plugins.h"
#include "core/page/preferences.h"
#include "core/page/renamer.h"
#include "entry/brindle_page.h"
#include "entry/engine_view.h"
#include "fake_decoder.h"
#include "main_window.h"
#include "page_runs.h"
#include "ui/drop_area.h"
#include "window_frame.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brindle;

namespace {

class SilentDialogs : public FileDialogs {
  public:
    void openFiles(const QString&, const QStringList&, QObject*,
                   std::function<void(const QStringList&)>) override {}
    void chooseFolder(QObject*, std::function<void(const std::optional<QString>&)>) override {}
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void keepsItsFrame_data();
    void keepsItsFrame();
    void startsThePage();
    void failedRegistrationGoesOn_data();
    void failedRegistrationGoesOn();
    void frameFitsTheScreen_data();
    void frameFitsTheScreen();
    void remembersItsFrame();
    void keepsEveryControlUsable();
    void closeQuestionHoldsRenames();

  private:
    QTemporaryDir _settings;
};

void TestMainWindow::init() {
    plugins::registerFileDialogs(nullptr);
    plugins::registerPreferenceSource(nullptr);
}

void TestMainWindow::keepsItsFrame_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addRow("larger than the page asks for") << QRect(40, 30, 1000, 720);
    QTest::addRow("the smallest it may be")
        << QRect(QPoint(120, 90), brindle::mainWindowMinimumSize);
}

void TestMainWindow::keepsItsFrame() {
    QFETCH(QRect, frame);
    MainWindow window(frame);
    window.setUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.engineView()->homePage() != nullptr);
    // Let the page's layout settle: a window that follows its content would have moved by now.
    QTest::qWait(100);
    QCOMPARE(window.geometry(), frame);
}

void TestMainWindow::startsThePage() {
    MainWindow window(QRect(0, 0, 900, 600));
    window.setUp();
    // The host asks for the registrars in its order, before the App's entry has run.
    QCOMPARE(window.engineView()->pluginKeys(),
             QStringList({"DropTargetPlugin", "FileDialogsPlugin", "PreferenceStorePlugin"}));
    QVERIFY(window.engineView()->homePage() == nullptr);
    // ... with the view already in the window, where the plug-ins show what they show.
    QCOMPARE(window.engineView()->registrar(pluginKeys::fileDialogs)->view()->window(), &window);
    window.show();

    QTRY_VERIFY(window.engineView()->homePage() != nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("Brindle"));
    auto* page = qobject_cast<BrindlePage*>(window.engineView()->homePage());
    QVERIFY(page != nullptr);
    QVERIFY(page->state() != nullptr);
    const auto* dropZone = page->findChild<DropArea*>(QStringLiteral("dropZone"));
    QVERIFY(dropZone != nullptr);
    QTRY_VERIFY(dropZone->isVisible());

    // The App registered exactly the halves the host published.
    const PluginRegistrar* dialogs = window.engineView()->registrar(pluginKeys::fileDialogs);
    const PluginRegistrar* store = window.engineView()->registrar(pluginKeys::preferenceStore);
    QVERIFY(plugins::fileDialogs() != nullptr);
    QCOMPARE(plugins::fileDialogs(), dialogs->published<FileDialogs>());
    QVERIFY(plugins::preferenceSource() != nullptr);
    QCOMPARE(plugins::preferenceSource(), store->published<PreferenceSource>());
    // The store arrives; with nothing saved in it the default template stays.
    QTRY_VERIFY(page->state()->prefs() != nullptr);
    QCOMPARE(page->state()->templateController.text(), QStringLiteral("{qr} {file-name}"));
}

void TestMainWindow::failedRegistrationGoesOn_data() {
    QTest::addColumn<bool>("dialogsPublished");
    QTest::addColumn<bool>("storePublished");
    QTest::addRow("file dialogs missing") << false << true;
    QTest::addRow("preference store missing") << true << false;
    QTest::addRow("both missing") << false << false;
}

void TestMainWindow::failedRegistrationGoesOn() {
    QFETCH(bool, dialogsPublished);
    QFETCH(bool, storePublished);
    QVERIFY(_settings.isValid());
    const auto dialogs = std::make_shared<SilentDialogs>();
    const QString file = _settings.filePath(QStringLiteral("settings.ini"));
    const auto store = std::make_shared<QueuedPreferenceSource>(
        [file] { return std::make_shared<SettingsPreferences>(file); });

    host_test::ConsoleLines console;
    EngineView view;
    if (dialogsPublished)
        view.registrarForPlugin(pluginKeys::fileDialogs).publish<FileDialogs>(dialogs);
    if (storePublished)
        view.registrarForPlugin(pluginKeys::preferenceStore).publish<PreferenceSource>(store);
    view.show();
    QTRY_VERIFY(view.homePage() != nullptr);

    const QStringList dialogLines = console.containing(QStringLiteral("file dialogs plug-in"));
    const QStringList storeLines = console.containing(QStringLiteral("preference store plug-in"));
    QCOMPARE(dialogLines.size(), dialogsPublished ? 0 : 1);
    QCOMPARE(storeLines.size(), storePublished ? 0 : 1);
    if (!dialogsPublished)
        QVERIFY2(dialogLines[0].contains("FileDialogsPlugin"), qPrintable(dialogLines[0]));
    QCOMPARE(plugins::fileDialogs(), dialogsPublished ? dialogs : nullptr);
    QCOMPARE(plugins::preferenceSource(),
             storePublished ? std::shared_ptr<PreferenceSource>(store) : nullptr);
    // The page is there all the same, drop zone and all.
    const auto* page = qobject_cast<BrindlePage*>(view.homePage());
    QVERIFY(page != nullptr && page->state() != nullptr);
    QVERIFY(page->findChild<DropArea*>(QStringLiteral("dropZone")) != nullptr);
}

void TestMainWindow::frameFitsTheScreen_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("frame");
    QTest::addRow("roomy screen") << QRect(0, 0, 1600, 1200) << QRect(320, 260, 960, 680);
    QTest::addRow("panel on the left") << QRect(64, 0, 1856, 1080) << QRect(512, 200, 960, 680);
    QTest::addRow("smaller than the window") << QRect(0, 24, 800, 576) << QRect(0, 24, 800, 576);
    QTest::addRow("no screen known") << QRect() << QRect(0, 0, 960, 680);
}

void TestMainWindow::frameFitsTheScreen() {
    QFETCH(QRect, available);
    QFETCH(QRect, frame);
    QCOMPARE(configuredFrame(available), frame);
}

void TestMainWindow::remembersItsFrame() {
    const QRect moved(150, 120, 720, 510);
    {
        const std::unique_ptr<MainWindow> first = MainWindow::fromSettings();
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.get()));
        first->setGeometry(moved);
        QTRY_COMPARE(first->geometry(), moved);
        first->close();
    }
    const std::unique_ptr<MainWindow> second = MainWindow::fromSettings();
    QCOMPARE(second->geometry(), moved);
}

void TestMainWindow::keepsEveryControlUsable() {
    MainWindow window(QRect(0, 0, 900, 600));
    window.setUp();
    window.show();
    QTRY_VERIFY(window.engineView()->homePage() != nullptr);
    window.resize(300, 200);
    QTRY_COMPARE(window.size(), mainWindowMinimumSize);
    // Every control of the bars fits, whole, inside the window.
    const QWidget* page = window.engineView()->homePage();
    QCoreApplication::processEvents();
    for (const char* name : {"closeFilesButton", "undoButton", "templateField", "qrDataChip",
                             "fileNumberChip", "dryRunToggle", "runButton", "summaryText"}) {
        const auto* control = page->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control != nullptr, name);
        const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
        QVERIFY2(window.rect().contains(inWindow), name);
        QVERIFY2(control->width() >= control->minimumSizeHint().width(), name);
    }
}

void TestMainWindow::closeQuestionHoldsRenames() {
    const fake_decoder::Folder decoder;
    QTemporaryDir photos;
    QList<fake_decoder::Answer> table;
    for (int i = 1; i <= 30; ++i) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QChar('0'));
        QFile file(photos.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(name.toUtf8()) > 0);
        table.append({name, 0, i % 10 == 1 ? QStringLiteral("K%1").arg(i) : QString()});
    }
    fake_decoder::answer(table);

    MainWindow window(QRect(0, 0, 900, 600));
    window.setUp();
    window.show();
    QTRY_VERIFY(window.engineView()->homePage() != nullptr);
    PageState* state = qobject_cast<BrindlePage*>(window.engineView()->homePage())->state();
    QTRY_VERIFY(state->prefs() != nullptr);
    state->templateController.setText(QStringLiteral("{qr} {file-name}"));
    QVERIFY(state->_handleFileDrop({photos.path()}));
    state->renamer().setWorkers(1);
    const auto asked = [state] {
        return std::count_if(state->files.cbegin(), state->files.cend(),
                             [](const auto& file) { return file->diskRename != DiskRename::None; });
    };

    // Closing asks; while the question is open (a dialog runs its own event loop) the renames
    // under way finish and no new one starts. Answered no, the run goes on to its end.
    bool questioned = false;
    qint64 startedWhileAsking = -1;
    window.setStopConfirmation([&] {
        questioned = true;
        const qint64 before = asked();
        QTest::qWait(300);
        startedWhileAsking = asked() - before;
        return false;
    });
    connect(state, &PageState::renameAnswered, this, [&] {
        if (!questioned) window.close();
    });
    state->dryRun = false;
    state->_toggleRunning();
    QVERIFY(runEnded(*state));
    QVERIFY(questioned);
    QCOMPARE(startedWhileAsking, 0);
    QCOMPARE(std::count_if(state->files.cbegin(), state->files.cend(),
                           [](const auto& file) { return file->diskRename == DiskRename::Done; }),
             30);
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
