// The Brindle program: opens the one window, which runs the application in itself. The page opens
// the QR decoder, through this program's runpath, and says so when it is missing.
#include "brindle_application.h"
#include "main_window.h"

int main(int argc, char* argv[]) {
    brindle::BrindleApplication app(argc, argv);
    const std::unique_ptr<brindle::MainWindow> window = brindle::MainWindow::fromSettings();
    window->show();
    return app.exec();
}
