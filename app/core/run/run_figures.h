// The two figures a run computes: how many reads it keeps in flight, and its percentage.
#pragma once

#include <QtGlobal>

namespace brindle {

// One read per processor, at least one: each read is a single thread, so fewer would leave cores
// idle. The screen stays lively regardless: its rebuilds are coalesced and cost well under a
// millisecond.
qint64 workersFor(qint64 processors);

// `completeCount` of `total` in whole percent, halves rounded away from zero.
qint64 progressPercent(qint64 completeCount, qint64 total);

} // namespace brindle
