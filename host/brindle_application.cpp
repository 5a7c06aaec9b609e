#include "brindle_application.h"

#include <QIcon>

namespace brindle {

BrindleApplication::BrindleApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Brindle"));
    setApplicationVersion(QStringLiteral(BRINDLE_VERSION));
    // The desktop entry's name: how a Wayland compositor finds the program's icon and name.
    setDesktopFileName(QStringLiteral(BRINDLE_APP_ID));
    setWindowIcon(QIcon(QStringLiteral(":/brindle/" BRINDLE_APP_ID ".svg")));
    // One window: closing it ends the program.
    setQuitOnLastWindowClosed(true);
}

} // namespace brindle
