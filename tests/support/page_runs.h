// A run over the page's listed files, started and waited for as the tests need it.
#pragma once

#include "core/page/page_state.h"

#include <QString>

// Whether the page's run ends, with every rename it asked for answered, within `timeoutMs`;
// the event loop turns meanwhile. For QVERIFY, so that a run that never ends stops the test there.
bool runEnded(brindle::PageState& state, int timeoutMs = 20000);

// Starts a run of `nameTemplate` over the listed files, as the command line does.
bool startRun(brindle::PageState& state, const QString& nameTemplate);

// A run of `nameTemplate` through the run API, waited for until the run and every rename it
// asked for have been answered. A run that does not start, or does not end, fails the test.
void runToEnd(brindle::PageState& state, const QString& nameTemplate);

// The same through the page's Run command, with the page's own template and dry-run flag.
void runToEnd(brindle::PageState& state);
