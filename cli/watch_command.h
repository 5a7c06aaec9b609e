// brindle-cli --watch: a watch session over one folder while a shoot goes on, ended by Ctrl+C,
// SIGTERM or an idle time.
#pragma once

#include "core/intake/capture_order.h"
#include "core/naming/roster.h"
#include "core/plan/rename_plan.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace brindle {
class PageState;
}

namespace cli {

struct WatchOptions {
    QString folder;
    std::optional<QString> nameTemplate; // else the saved template, else the page's default
    std::shared_ptr<const brindle::Roster> roster; // else the roster last loaded in Brindle
    brindle::ListOrder order = brindle::ListOrder::Number;
    brindle::CardFrames cards{};
    bool json = false;
    QString journal;   // an extra copy of the session's journal; none when empty
    qint64 idleMs = 0; // ends the session after this long without a new frame; never when 0
    qint64 settleMs = 2000;
};

// Watches until the session ends, printing a line (or, with --json, a JSON object a line) for
// each file as its rename is answered, and at the end for each file that kept its name. Returns
// the exit status.
// `page` gives the user's template and roster, once its preferences have arrived.
int watchCommand(const WatchOptions& options, brindle::PageState& page);

} // namespace cli
