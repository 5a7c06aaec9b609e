// The two figures a run computes: how many reads it keeps in flight, and its percentage.
#pragma once

#include <QtGlobal>

namespace brindle {

// A third of the processors, at least one: decoding is heavy, and the screen must stay lively.
qint64 workersFor(qint64 processors);

// `completeCount` of `total` in whole percent, halves rounded away from zero.
qint64 progressPercent(qint64 completeCount, qint64 total);

} // namespace brindle
