#include "main_window.h"

#include "entry/engine_view.h"
#include "generated_plugin_registrant.h"
#include "window_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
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

void MainWindow::closeEvent(QCloseEvent* event) {
    windowSettings().setValue(frameKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

} // namespace brindle
