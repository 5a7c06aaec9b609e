#include "main_window.h"

#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "entry/brindle_page.h"
#include "entry/engine_view.h"
#include "generated_plugin_registrant.h"
#include "window_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>

namespace brindle {

namespace {

const QString frameKey = QStringLiteral("window/frame");

// The user's own settings file, the one the preference store writes to.
QSettings windowSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brindle"),
                     QStringLiteral("Brindle"));
}

} // namespace

MainWindow::MainWindow(const QRect& contentRect, Qt::WindowFlags flags, QWidget* parent)
    : QMainWindow(parent, flags) {
    setGeometry(contentRect);
}

void MainWindow::setUp() {
    _engine = new EngineView;
    // The view's layout would otherwise choose the window's size; the window's settings do.
    const QRect frame = geometry();
    setCentralWidget(_engine);
    setMinimumSize(mainWindowMinimumSize);
    setGeometry(frame);
    RegisterGeneratedPlugins(*_engine);

    // The platform's usual quit keys close the window, which quits like any other close.
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    addAction(quit);
}

PageState* MainWindow::_pageState() const {
    const auto* page =
        _engine != nullptr ? qobject_cast<BrindlePage*>(_engine->homePage()) : nullptr;
    return page != nullptr ? page->state() : nullptr;
}

bool MainWindow::_busy() const {
    PageState* state = _pageState();
    return state != nullptr &&
           (state->running || state->watching() || state->renamer().pendingRenames() > 0 ||
            state->pendingRenamesBack() > 0);
}

bool MainWindow::_askToStop() {
    if (_confirmStop) return _confirmStop();
    return QMessageBox::question(this, tr("Stop the run?"),
                                 tr("Brindle is renaming photographs. Stop and close?\n\nRenames "
                                    "already under way finish and are recorded, so the run can be "
                                    "undone the next time Brindle starts."),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    PageState* state = _pageState();
    if (!_busy()) {
        windowSettings().setValue(frameKey, saveGeometry());
        event->accept();
        return;
    }
    event->ignore();
    if (_closing) return;
    if (state->running) {
        // No new rename starts while the question is open: what the answer stops must not go on
        // behind it.
        state->_holdRenames(true);
        const bool stop = _askToStop();
        if (stop) state->_toggleRunning();
        state->_holdRenames(false);
        if (!stop) return;
    }
    _closing = true;
    if (state->running) state->_toggleRunning();
    // A watch session ends as Stop Watching ends it: its last subject is renamed before the
    // window goes, rather than left under the camera's names.
    if (state->watching()) state->_toggleWatching();
    const auto closeWhenSettled = [this] {
        if (!_busy()) close();
    };
    connect(state, &PageState::changed, this, closeWhenSettled, Qt::QueuedConnection);
    connect(state, &PageState::runFinished, this, closeWhenSettled, Qt::QueuedConnection);
    connect(state, &PageState::undoFinished, this, closeWhenSettled, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, closeWhenSettled, Qt::QueuedConnection);
}

std::unique_ptr<MainWindow> MainWindow::fromSettings() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    auto window = std::make_unique<MainWindow>(configuredFrame(available));
    window->setWindowTitle(mainWindowTitle);
    window->setUp();
    // Qt puts a remembered frame back on a screen that still shows it.
    const QByteArray remembered = windowSettings().value(frameKey).toByteArray();
    if (!remembered.isEmpty()) window->restoreGeometry(remembered);
    return window;
}

} // namespace brindle
