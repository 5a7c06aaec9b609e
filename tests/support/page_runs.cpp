#include "page_runs.h"

#include "core/page/renamer.h"

#include <QTest>

namespace {

void waitForTheEnd(brindle::PageState& state) {
    QTRY_VERIFY_WITH_TIMEOUT(!state.running && state.renamer().pendingRenames() == 0, 20000);
}

} // namespace

bool startRun(brindle::PageState& state, const QString& nameTemplate) {
    brindle::RunRequest request;
    request.nameTemplate = nameTemplate;
    return state.startRun(request);
}

void runToEnd(brindle::PageState& state, const QString& nameTemplate) {
    state.running = true;
    QVERIFY(startRun(state, nameTemplate));
    waitForTheEnd(state);
}

void runToEnd(brindle::PageState& state) {
    state._toggleRunning();
    waitForTheEnd(state);
}
