// A session of the Brindle window for the window history test, in a process of its own: lists the
// folder given, presses Run, says on stdout when the run starts and when it has finished, and
// ends when its window is closed. With --confirm-close it answers yes when closing asks, and
// says so; with --hold-after-first-rename it holds the run's renames once the first is made.
#include "core/page/page_state.h"
#include "entry/brindle_page.h"
#include "entry/engine_view.h"
#include "main_window.h"
#include "ui/flat_button.h"

#include <QApplication>
#include <cstdio>

using namespace brindle;

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void startRun(MainWindow& window) {
    auto* page = qobject_cast<BrindlePage*>(window.engineView()->homePage());
    PageState* state = page != nullptr ? page->state() : nullptr;
    if (state == nullptr) qFatal("no page state: is the decoder there?");
    QObject::connect(state, &PageState::runFinished, [] { say("run finished"); });
    if (QApplication::arguments().contains(QStringLiteral("--hold-after-first-rename"))) {
        // Renames begin once every read is in, and forty take a moment: held after the first,
        // the run is still going whenever the window is closed, however loaded the machine.
        QObject::connect(state, &PageState::changed, state, [state] {
            if (state->renamesHeld) return;
            for (const auto& file : std::as_const(state->files))
                if (file->diskRename == DiskRename::Done) {
                    state->_holdRenames(true);
                    say("renames held");
                    return;
                }
        });
    }
    if (!state->_handleFileDrop({QApplication::arguments().last()})) qFatal("cannot list");
    // The page's own Run button, as a person presses it.
    window.findChild<FlatButton*>(QStringLiteral("runButton"))->click();
    say(state->running ? "run started" : "run did not start");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    MainWindow window(QRect(40, 40, 900, 600));
    window.setWindowTitle(QStringLiteral("Brindle"));
    window.setUp();
    if (QApplication::arguments().contains(QStringLiteral("--confirm-close")))
        window.setStopConfirmation([] {
            say("asked to stop");
            return true;
        });
    QObject::connect(window.engineView(), &EngineView::homePageShown, &window,
                     [&window] { startRun(window); });
    window.show();
    return QApplication::exec();
}
