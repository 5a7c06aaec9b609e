// brindle-cli --import: the photographs of a card read as a dry run reads them, then copied,
// under the names the plan gives them, into one destination or two. The card is only read.
#pragma once

#include "core/page/page_state.h"

#include <QString>
#include <QStringList>

namespace cli {

struct ImportOptions {
    QString source;
    QStringList destinations; // --to, then --backup when given
    bool json = false;
    bool eject = false; // unmount the card once every photograph is copied and verified
};

// Why the import cannot be made as asked (a destination inside the source, or the same folder
// twice); empty when it can.
QString importUsageProblem(const ImportOptions& options);

// Copies the files of `page`, whose reads are over, as the plan made with `nameTemplate` names
// them, and prints one line (or JSON object) per photograph and destination. Exit status: 0 when
// every copy is in place and every file named, 1 when a copy failed or a file keeps its own name
// for want of a readable card or a usable name.
int importFiles(brindle::PageState& page, const QString& nameTemplate,
                const ImportOptions& options);

} // namespace cli
