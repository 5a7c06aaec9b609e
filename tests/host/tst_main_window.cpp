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
#include "ui/flat_button.h"
#include "ui/translations.h"
#include "window_frame.h"

#include <QDir>
#include <QLabel>
#include <QScopeGuard>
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
    void keepsEveryControlUsable_data();
    void keepsEveryControlUsable();
    void closeQuestionHoldsRenames();
    void closingEndsTheWatch();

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

void TestMainWindow::keepsEveryControlUsable_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("run");
    QTest::newRow("English") << QByteArray("en_US.UTF-8") << " Run";
    QTest::newRow("German") << QByteArray("de_DE.UTF-8") << " Ausführen";
}

// At the smallest size, with all the bars can show at once (a list after a dry run that skipped
// a file and held a group, a roster's columns as chips, the picture beside the table), every
// control of the bars lies inside the window with room for the whole of its label, in each
// language the screen speaks.
void TestMainWindow::keepsEveryControlUsable() {
    QFETCH(QByteArray, language);
    QFETCH(QString, run);
    // The window takes the system's language as it starts, as it does for the user.
    const QByteArray before = qgetenv("LC_ALL");
    qputenv("LC_ALL", language);
    const auto restore = qScopeGuard([&before] {
        qputenv("LC_ALL", before);
        installTranslations(QLocale(QLocale::English));
    });
    const fake_decoder::Folder decoder;
    QTemporaryDir photos;
    QTemporaryDir rosterFolder;
    QList<fake_decoder::Answer> table;
    for (int i = 1; i <= 8; ++i) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i);
        QFile file(photos.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(name.toUtf8()) > 0);
        table.append({name, 0, i == 1 ? "K1" : i == 5 ? "K2" : QString()});
    }
    fake_decoder::answer(table);
    QFile notes(photos.filePath("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("shoot") > 0);
    notes.close();
    QFile roster(rosterFolder.filePath("class-4b.csv"));
    QVERIFY(roster.open(QIODevice::WriteOnly) &&
            roster.write("Code,First Name,Last Name,Class,Teacher,Photo Package\n"
                         "K1,Ada,Brandt,4b,Meyer,A\nK3,Ben,Cole,4b,Meyer,B\n") > 0);
    roster.close();

    MainWindow window(QRect(0, 0, 900, 600));
    window.setUp();
    window.show();
    QTRY_VERIFY(window.engineView()->homePage() != nullptr);
    PageState* state = qobject_cast<BrindlePage*>(window.engineView()->homePage())->state();
    QTRY_VERIFY(state->prefs() != nullptr);
    state->templateController.setText(QStringLiteral("{qr} {roster:Last Name} {seq:3}"));
    state->_loadRoster(roster.fileName());
    QVERIFY(state->roster != nullptr);
    // The next window would look for the roster of a folder gone by then.
    const auto forget = qScopeGuard([state] { state->prefs()->setString(rosterKey, QString()); });
    QVERIFY(state->_handleFileDrop({photos.path()}));
    QVERIFY(!state->skippedReport.isEmpty());
    state->dryRun = true;
    runToEnd(*state);
    window.resize(300, 200);
    QTRY_COMPARE(window.size(), mainWindowMinimumSize);
    QCoreApplication::processEvents();

    const QWidget* page = window.engineView()->homePage();
    QCOMPARE(page->findChild<FlatButton*>("runButton")->text(), run);
    for (const char* name : {"closeFilesButton", "undoButton", "templateField", "qrDataChip",
                             "fileNumberChip", "dryRunToggle", "runButton", "summaryText"}) {
        const auto* control = page->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control != nullptr, name);
        QVERIFY2(control->width() >= control->minimumSizeHint().width(), name);
    }
    const auto inWindow = [&window](const QWidget* control) {
        return window.rect().contains(
            QRect(control->mapTo(&window, QPoint(0, 0)), control->size()));
    };
    for (const char* bar :
         {"topBar", "templateBar", "templateGenerators", "filterBar", "zoomBar", "bottomBar"}) {
        const auto* area = page->findChild<QWidget*>(QLatin1String(bar));
        QVERIFY2(area != nullptr && area->isVisible(), bar);
        for (const FlatButton* button : area->findChildren<FlatButton*>()) {
            if (!button->isVisible()) continue;
            const QString what = QStringLiteral("%1: \"%2\" %3 px in %4")
                                     .arg(QLatin1String(bar), button->text())
                                     .arg(button->fontMetrics().horizontalAdvance(button->text()))
                                     .arg(button->labelArea().width());
            QVERIFY2(inWindow(button), qPrintable(what));
            QVERIFY2(button->rect().contains(button->labelArea()), qPrintable(what));
            QVERIFY2(button->labelArea().width() >=
                         button->fontMetrics().horizontalAdvance(button->text()),
                     qPrintable(what));
            QVERIFY2(button->height() >= button->fontMetrics().height(), qPrintable(what));
        }
        for (const QLabel* label : area->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            const QString what =
                QStringLiteral("%1: \"%2\"").arg(QLatin1String(bar), label->text());
            QVERIFY2(inWindow(label), qPrintable(what));
            if (label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(what));
            else
                QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                         qPrintable(what));
        }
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

// Closing the window while a folder is watched ends the session as Stop Watching does: the open
// subject is renamed first, then the window goes.
void TestMainWindow::closingEndsTheWatch() {
    const fake_decoder::Folder decoder;
    fake_decoder::answer({{"IMG_1.jpg", 0, "K1"}});
    QTemporaryDir shoot;
    MainWindow window(QRect(0, 0, 900, 600));
    window.setUp();
    window.show();
    QTRY_VERIFY(window.engineView()->homePage() != nullptr);
    PageState* state = qobject_cast<BrindlePage*>(window.engineView()->homePage())->state();
    QTRY_VERIFY(state->prefs() != nullptr);
    state->templateController.setText(QStringLiteral("{qr} {file-name}"));
    state->watchSettleMs = 100;
    QVERIFY(state->_watchFolder(shoot.path()));
    for (const char* name : {"IMG_1.jpg", "IMG_2.jpg"}) {
        QFile file(shoot.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(name) > 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(state->files.size() == 2 &&
                                 std::all_of(state->files.cbegin(), state->files.cend(),
                                             [](const auto& file) { return file->isRead(); }),
                             10000);
    QCOMPARE(QDir(shoot.path()).entryList(QDir::Files), (QStringList{"IMG_1.jpg", "IMG_2.jpg"}));

    window.close();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
    QVERIFY(!state->watching());
    QCOMPARE(QDir(shoot.path()).entryList(QDir::Files),
             (QStringList{"K1 IMG_1.jpg", "K1 IMG_2.jpg"}));
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
