// The Brindle program: opens the one window, which runs the application in itself.
#include "brindle_application.h"
#include "core/vornik.h"
#include "main_window.h"

#include <dlfcn.h>

namespace {

// Loads the QR decoder at launch when it is there, through this program's runpath. The page
// opens it again by file name and finds this copy; when it is missing, nothing stops here and
// the page says so. Never closed: the decoder stays for the life of the process.
void loadDecoderAtLaunch() {
    if (dlopen(brindle::Vornik::libraryFileName(), RTLD_NOW | RTLD_LOCAL) == nullptr)
        dlerror(); // the page reports the loader's error when it opens the decoder itself
}

} // namespace

int main(int argc, char* argv[]) {
    loadDecoderAtLaunch();
    brindle::BrindleApplication app(argc, argv);
    const std::unique_ptr<brindle::MainWindow> window = brindle::MainWindow::fromSettings();
    window->show();
    return app.exec();
}
