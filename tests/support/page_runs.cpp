/*
 * Starts runs on a page and turns the event loop until the running flag has fallen and no rename
 * is pending.
 */
#include "page_runs.h"

#include "core/page/renamer.h"

#include <QTest>

bool runEnded(brindle::PageState& state, int timeoutMs) {
    return QTest::qWaitFor([&] { return !state.running && state.renamer().pendingRenames() == 0; },
                           timeoutMs);
}

bool startRun(brindle::PageState& state, const QString& nameTemplate) {
    brindle::RunRequest request;
    request.nameTemplate = nameTemplate;
    return state.startRun(request);
}

void runToEnd(brindle::PageState& state, const QString& nameTemplate) {
    state.running = true;
    // A failed QVERIFY returns from this helper only; the calling test function carries on.
    QVERIFY(startRun(state, nameTemplate));
    QVERIFY(runEnded(state));
}

void runToEnd(brindle::PageState& state) {
    state._toggleRunning();
    QVERIFY(runEnded(state));
}
