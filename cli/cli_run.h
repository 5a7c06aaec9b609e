// One run of brindle-cli: the paths taken as one drop, the run started through the core's run
// API with the journal copy and the rename log asked for, and the report when every rename has
// been answered.
#pragma once

#include "core/meta/subject_metadata.h"
#include "core/naming/roster.h"
#include "core/page/page_state.h"
#include "terminal.h"

#include <QObject>
#include <functional>
#include <optional>

namespace cli {

// The exit status of a usage error, a refused template included.
inline constexpr int usageError = 2;

struct RunOptions {
    std::optional<QString> nameTemplate; // else the saved template, else the page's default
    bool dryRun = false;
    bool json = false;
    QString journal; // an extra copy of the run's journal; none when empty
    QString log;     // the CSV rename log; none when empty
    std::shared_ptr<const brindle::Roster> roster; // for {roster:COLUMN}; none when null
    QString planFile;   // a dry run that writes its plan here for a later --apply; none when empty
    QString reportFile; // the subject report, written when the run ends; none when empty
    brindle::ListOrder order = brindle::ListOrder::Number;
    brindle::CardFrames cards{};
    bool subFolders = false;
    // The subject written into each renamed photograph's XMP, and the roster columns mapped.
    brindle::MetadataMode metadata = brindle::MetadataMode::Off;
    QList<brindle::MetadataField> metadataFields;
    brindle::CodeSet codes = brindle::defaultCodeSet();
    brindle::SeveralCodes several = brindle::SeveralCodes::Largest;
    QStringList paths;
    // When set, the run is a dry run whose end hands the page, with the template it read by,
    // to this instead of printing the report; its answer is the exit status.
    std::function<int(brindle::PageState&, const QString&)> afterReads{};
};

class CliRun : public QObject {
    Q_OBJECT
  public:
    CliRun(brindle::PageState& page, RunOptions options);

    // Takes the files and starts the run; the application's event loop ends with the exit
    // status when the run and all its renames are over.
    void begin();

  private:
    void _showProgress();
    void _finish();
    // Writes the plan the records show to the plan file, when one was asked for; false, with the
    // reason on stderr, when it cannot be written.
    bool _writePlan();
    // The same for the subject report.
    bool _writeReport();

    brindle::PageState& _page;
    RunOptions _options;
    QString _nameTemplate;
    ProgressBar _bar;
    bool _finished = false;
};

// The reason `path` cannot be taken (it is missing, or cannot be opened or listed); empty when it
// can.
QString readProblem(const QString& path);

// The reason a journal copy or a log cannot be added to at `fileName`; empty when it can.
QString appendProblem(const QString& fileName);

// The reason a plan cannot be written to `fileName`; empty when it can. Asked before the reads,
// which may take long, rather than after them.
QString planWriteProblem(const QString& fileName);

} // namespace cli
