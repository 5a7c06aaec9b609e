// One run of brindle-cli: the paths taken as one drop, the page's own run started through Run,
// the journal kept as the renames are confirmed, and the report when everything has answered.
#pragma once

#include "core/page_state.h"
#include "journal.h"
#include "terminal.h"

#include <QObject>
#include <QSet>
#include <optional>

namespace cli {

// The exit status of a usage error, a refused template included.
inline constexpr int usageError = 2;

struct RunOptions {
    std::optional<QString> format; // else the saved template, else the page's default
    bool dryRun = false;
    bool json = false;
    QString journal; // none when empty
    QStringList paths;
};

class CliRun : public QObject {
    Q_OBJECT
  public:
    // `journal` is open already when the options name one.
    CliRun(brindle::PageState& page, RunOptions options, JournalWriter* journal);

    // Takes the files and presses Run; the application's event loop ends with the exit status
    // when the run and all its renames are over.
    void begin();

  private:
    void _update();
    void _journalConfirmed();
    void _finish();

    brindle::PageState& _page;
    RunOptions _options;
    JournalWriter* _journal;
    ProgressBar _bar;
    QSet<const brindle::UIFile*> _journaled;
    bool _journalFailed = false;
    bool _finished = false;
};

// The reason `path` cannot be taken (it is missing, or cannot be opened or listed); empty when it
// can.
QString readProblem(const QString& path);

} // namespace cli
