#include "core/run/run_figures.h"

#include <algorithm>
#include <cmath>

namespace brindle {

qint64 workersFor(qint64 processors) {
    return std::max<qint64>(1, processors);
}

qint64 progressPercent(qint64 completeCount, qint64 total) {
    // A read begun before Stop can complete in a later run over an empty list; there is then
    // nothing left to do, and dividing by zero would give no number at all.
    if (total <= 0) return 100;
    return static_cast<qint64>(std::round(double(completeCount) / double(total) * 100.0));
}

} // namespace brindle
