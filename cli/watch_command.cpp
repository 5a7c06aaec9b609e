/*
 * Runs one watch session inside the Qt event loop and turns its signals into output and an exit
 * status. Arrival of the page's preferences calls begin, which checks the template, connects the
 * session and starts it. Each answered rename is printed at once through _tell; _finish prints the
 * files not yet told, sums up and ends the loop. SIGINT and SIGTERM reach the session through a
 * pipe, so that the last group is still handled in the event loop. QCoreApplication::exit carries
 * the status back to watchCommand.
 */
#include "watch_command.h"

#include "cli_run.h"
#include "core/base/native_path.h"
#include "core/naming/printable.h"
#include "core/naming/template_guard.h"
#include "core/naming/template_tokens.h"
#include "core/page/page_state.h"
#include "core/watch/watch_session.h"
#include "history_commands.h"
#include "report.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSet>
#include <QSocketNotifier>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

// Global because a signal handler gets no object to work with: askToEnd writes to end 1, and the
// notifier in begin watches end 0.
int endPipe[2] = {-1, -1};

// Only a write is safe here; the event loop does the rest. A second signal, with the handler
// reset, stops the program at once: the journal still knows every name.
void askToEnd(int) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(endPipe[1], &byte, 1);
}

void warn(const QString& text) {
    std::fprintf(stderr, "brindle-cli: %s\n", qPrintable(brindle::escapeControls(text)));
}

class WatchRun : public QObject {
  public:
    // Both arguments are kept as references, so they must outlive the run; watchCommand sees to
    // that by staying in exec until the end.
    WatchRun(const WatchOptions& options, brindle::PageState& page)
        : _options(options), _page(page) {}

    // Starts once the page has the user's template and roster.
    void begin() {
        const QString nameTemplate =
            _options.nameTemplate.value_or(_page.templateController.text());
        // The roster is settled before the check, so the template is tested against the one the
        // session will use.
        std::shared_ptr<const brindle::Roster> roster =
            _options.roster ? _options.roster : _page.roster;
        if (const brindle::TemplateCheck check =
                brindle::checkTemplate(nameTemplate, {}, roster.get());
            !check.ok()) {
            warn(QStringLiteral("cannot use the template “%1”: %2")
                     .arg(nameTemplate, check.problem));
            QCoreApplication::exit(usageError);
            return;
        }
        _timed = brindle::usesToken(nameTemplate, QStringLiteral("date")) ||
                 _options.order == brindle::ListOrder::Time;
        brindle::WatchSettings settings{
            _options.folder, nameTemplate,      roster,          _options.order,
            _options.cards,  _options.settleMs, _options.idleMs, {}};
        if (!_options.journal.isEmpty()) settings.journalCopies.append(_options.journal);
        // The page has opened the decoder already: a missing one was told before watching.
        _session = std::make_unique<brindle::WatchSession>(settings, brindle::Vornik::nativeRead());
        connect(_session.get(), &brindle::WatchSession::renameAnswered, this,
                [this](const std::shared_ptr<brindle::UIFile>& file) { _tell(file); });
        connect(_session.get(), &brindle::WatchSession::misplaced, this,
                [this](const std::shared_ptr<brindle::UIFile>& file, const QString& namedAs,
                       const QString& belongsTo) {
                    _misplaced = true;
                    warn(QStringLiteral("%1 was named for \"%2\" before the card \"%3\", which "
                                        "comes before it, arrived; it keeps that name")
                             .arg(brindle::displayPath(file->newPath()), namedAs, belongsTo));
                });
        connect(_session.get(), &brindle::WatchSession::finished, this, &WatchRun::_finish);
        clearLeftPlaceholders();
        // A non-empty text means that the session did not start, so the loop ends before any
        // signal handler is installed.
        if (const QString problem = _session->start(); !problem.isEmpty()) {
            warn(problem);
            QCoreApplication::exit(1);
            return;
        }
        // Without the pipe the signals keep their default action. Non-blocking, so the write in
        // the handler can never hang.
        if (::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
            _ends = std::make_unique<QSocketNotifier>(endPipe[0], QSocketNotifier::Read);
            connect(_ends.get(), &QSocketNotifier::activated, this, [this] {
                // The byte is never read, so the pipe stays readable and an enabled notifier would
                // fire again and again.
                _ends->setEnabled(false);
                warn(QStringLiteral("ending the session: the last group is renamed"));
                _session->finish();
            });
            struct sigaction action {};
            action.sa_handler = askToEnd;
            // SA_RESETHAND restores a signal's default action once it has been caught, and
            // SA_RESTART resumes system calls that it interrupted.
            action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
            sigemptyset(&action.sa_mask);
            // Installed last, when the pipe and its notifier are ready to take the byte.
            sigaction(SIGINT, &action, nullptr);
            sigaction(SIGTERM, &action, nullptr);
        }
        warn(QStringLiteral("watching %1; Ctrl+C ends the session")
                 .arg(brindle::displayPath(_options.folder)));
    }

  private:
    void _tell(const std::shared_ptr<brindle::UIFile>& file) {
        // Noted by address, so that _finish does not print the file a second time.
        _told.insert(file.get());
        const QList<FileReport> reports = reportFiles({file}, false, _timed);
        _print(reports.first());
    }

    void _print(const FileReport& report) {
        if (report.failed) _failed = true;
        if (_options.json)
            writeStdout(escapeJsonControls(
                            QJsonDocument(jsonObject(report)).toJson(QJsonDocument::Compact)) +
                        '\n');
        else
            writeStdout(tabLine({report.path, report.qr, report.newPath, report.status}));
    }

    void _finish() {
        const QList<FileReport> reports = reportFiles(_session->files(), false, _timed);
        // Reports and files run in the same order, so one index serves both.
        for (qsizetype i = 0; i < reports.size(); ++i)
            if (!_told.contains(_session->files().at(i).get())) _print(reports.at(i));
        reportHeldGroups(reports);
        reportUnchanged(reports);
        const bool held = std::any_of(reports.cbegin(), reports.cend(),
                                      [](const FileReport& report) { return report.held; });
        for (const QString& path : _session->leftUnread())
            warn(QStringLiteral("%1 was still being written when the session ended; it is left "
                                "as it is")
                     .arg(brindle::displayPath(path)));
        if (!_session->runError().isEmpty())
            warn(_session->runError() + QStringLiteral(" - the session stopped"));
        if (!_session->journalFile().isEmpty())
            warn(QStringLiteral("%1 subject(s); the session is one run in the history: "
                                "brindle-cli --undo takes it back")
                     .arg(_session->subjects()));
        // Status 1 does not need a failed rename: a held group, a misplaced frame, a file left
        // unread or a stopped session is enough.
        const bool failed = _failed || held || _misplaced || !_session->runError().isEmpty() ||
                            !_session->leftUnread().isEmpty();
        QCoreApplication::exit(failed ? 1 : 0);
    }

    const WatchOptions& _options;
    brindle::PageState& _page;
    std::unique_ptr<brindle::WatchSession> _session;
    std::unique_ptr<QSocketNotifier> _ends;
    QSet<const brindle::UIFile*> _told;
    bool _timed = false;
    bool _failed = false;
    bool _misplaced = false;
};

} // namespace

int watchCommand(const WatchOptions& options, brindle::PageState& page) {
    WatchRun run(options, page);
    // Connected before exec, so that begin and its calls to exit run inside the loop they are
    // meant to end.
    QObject::connect(&page, &brindle::PageState::preferencesArrived, &run, &WatchRun::begin);
    return QCoreApplication::exec();
}

} // namespace cli
