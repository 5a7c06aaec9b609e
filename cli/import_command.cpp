/*
 * Copies what a finished page of reads has planned into the destinations and reports the result.
 * The plan's own reports are made first, then leftovers of stopped imports are cleared, the space
 * is checked, and the copies run under a progress bar while a journal is open. Afterwards each
 * photograph's planned report is joined with its copy outcomes for one destination at a time. The
 * same pass gathers the counts, the failure messages and the flag that decides both the exit
 * status and whether the card may be ejected.
 */
#include "import_command.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/file_identity.h"
#include "core/ingest/card_eject.h"
#include "core/ingest/import_copies.h"
#include "core/journal/run_history.h"
#include "core/journal/run_journal.h"
#include "core/journal/run_undo.h"
#include "core/naming/printable.h"
#include "report.h"
#include "terminal.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>

namespace cli {

namespace {

using brindle::CopyOutcome;

void warn(const QString& message) {
    std::fprintf(stderr, "brindle-cli: %s\n", qPrintable(brindle::escapeControls(message)));
}

// The C locale keeps the figures the same whatever the user's settings; units are powers of 1000,
// so 1500000 bytes reads "1.5 MB".
QString sizeText(qint64 bytes) {
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// Seconds are padded to two digits and minutes are not folded into hours: 125 gives "2:05" and
// 3725 gives "62:05".
QString durationText(qint64 seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString statusOf(const CopyOutcome& outcome) {
    switch (outcome.status) {
    case CopyOutcome::Status::Copied:
        return QStringLiteral("copied");
    case CopyOutcome::Status::AlreadyCopied:
        return QStringLiteral("already copied");
    case CopyOutcome::Status::Failed:
        return QStringLiteral("failed: ") + outcome.error;
    case CopyOutcome::Status::NotTried:
        break;
    }
    return QStringLiteral("failed: the import stopped before this file");
}

bool failed(const CopyOutcome& outcome) {
    return outcome.status == CopyOutcome::Status::Failed ||
           outcome.status == CopyOutcome::Status::NotTried;
}

// Files, bytes, speed and the time left, redrawn at most ten times a second.
class ImportBar {
  public:
    // The message handler is given the address of _bar for as long as this object lives, which is
    // why the class cannot be copied and why the destructor takes the handler away again.
    ImportBar() { installMessageHandler(&_bar); }
    ~ImportBar() { installMessageHandler(nullptr); }
    ImportBar(const ImportBar&) = delete;
    ImportBar& operator=(const ImportBar&) = delete;

    void show(const brindle::ImportProgress& progress) {
        // The first call draws at once because the clock has not started. Later calls within 100
        // ms of the last drawing are dropped, except when the final file is done, so the bar does
        // not end on a stale count.
        if (_clock.isValid() && _clock.elapsed() - _shownAt < 100 &&
            progress.filesDone < progress.files)
            return;
        if (!_clock.isValid()) _clock.start();
        _shownAt = _clock.elapsed();
        // An import of zero bytes shows 0 percent instead of dividing by zero. The division rounds
        // down: 3 of 8 bytes gives 37.
        const qint64 percent = progress.bytes > 0 ? progress.bytesDone * 100 / progress.bytes : 0;
        QByteArray line = ProgressBar::render(percent, progress.filesDone, progress.files);
        line += "  " + sizeText(progress.bytesDone).toUtf8() + " of " +
                sizeText(progress.bytes).toUtf8();
        if (const brindle::ImportRate rate = brindle::importRate(progress, _clock.elapsed());
            rate.known)
            line += "  " + sizeText(rate.bytesPerSecond).toUtf8() + "/s  " +
                    durationText(rate.secondsLeft).toUtf8() + " left";
        _bar.showLine(line);
    }
    void finish() { _bar.finish(); }
    qint64 elapsedMs() const { return _clock.isValid() ? _clock.elapsed() : 0; }

  private:
    ProgressBar _bar;
    QElapsedTimer _clock;
    qint64 _shownAt = 0;
};

// What the dry run says of the photograph, then what became of its copy in one destination.
FileReport reportOf(const FileReport& planned, const brindle::ImportSet& set,
                    const QList<CopyOutcome>& outcomes) {
    // The first outcome is the photograph's own and the rest are its companions', so the list must
    // not be empty. A failure from the read stays a failure even when the copy succeeded.
    FileReport report = planned;
    report.status = statusOf(outcomes.first());
    report.newPath = brindle::displayPath(outcomes.first().target);
    report.failed = failed(outcomes.first()) || planned.failed;
    report.companions.clear();
    if (set.ownName)
        report.reason = (planned.reason.isEmpty() ? planned.status : planned.reason) +
                        QStringLiteral("; copied under its own name");
    QStringList problems;
    for (qsizetype i = 1; i < outcomes.size(); ++i) {
        const CopyOutcome& outcome = outcomes.at(i);
        report.companions.append({brindle::displayPath(outcome.source),
                                  brindle::displayPath(outcome.target), statusOf(outcome)});
        if (failed(outcome))
            problems.append(QStringLiteral("%1: %2").arg(
                brindle::displayPath(brindle::lastComponent(outcome.source)), statusOf(outcome)));
    }
    if (!problems.isEmpty()) {
        report.failed = true;
        problems.prepend(report.reason);
        // The planned reason may be empty; dropping empty entries keeps the joined text from
        // starting with a stray separator.
        problems.removeAll(QString());
        report.reason = problems.join(QStringLiteral("; "));
    }
    return report;
}

} // namespace

QString importUsageProblem(const ImportOptions& options) {
    return brindle::importDestinationProblem(options.source, options.destinations);
}

int importFiles(brindle::PageState& page, const QString& nameTemplate,
                const ImportOptions& options) {
    const QList<FileReport> planned = reportFiles(page);
    reportHeldGroups(planned);
    reportUnchanged(planned);
    reportDateFallbacks(planned);
    reportWarnings(page.warnings);

    // Partial copies are cleared before the space check below, so they no longer take up room when
    // it is made.
    const brindle::PlaceholderSweep left = brindle::clearLeftCopies();
    for (const QString& path : left.removed)
        warn(QStringLiteral("removed the partial copy %1 that a stopped import left")
                 .arg(brindle::displayPath(path)));
    for (const QString& problem : left.left)
        warn(problem);

    const std::shared_ptr<brindle::RunJournal> journal =
        brindle::newImportJournal(nameTemplate, options.source);
    brindle::Import copies(brindle::importSets(page.files, options.source), options.destinations,
                           journal, options.source);
    // A lack of space ends the command with 1 before the first copy is tried.
    if (const QString problem = copies.spaceProblem(); !problem.isEmpty()) {
        warn(QStringLiteral("nothing copied: %1").arg(problem));
        return 1;
    }
    ImportBar bar;
    copies.run([&bar](const brindle::ImportProgress& progress) { bar.show(progress); });
    journal->end();
    bar.finish();

    QList<FileReport> reports;
    QStringList failures;
    qint64 counts[3] = {};
    bool anyFailed = !copies.stopped().isEmpty();
    // The destinations of one photograph stay next to each other in the output. The index s is
    // used for both the plan and the sets, so the two lists must keep the same order.
    for (qsizetype s = 0; s < copies.sets().size(); ++s)
        for (qsizetype d = 0; d < copies.destinations().size(); ++d) {
            const QList<CopyOutcome>& outcomes = copies.outcomes(s, d);
            reports.append(reportOf(planned.at(s), copies.sets().at(s), outcomes));
            anyFailed = anyFailed || reports.last().failed || reports.last().held;
            // Counts are per copied file, companions included, and so can exceed the lines
            // printed: a photograph with one sidecar, copied to two destinations, gives two
            // reports but adds 4 to the first count.
            for (const CopyOutcome& outcome : outcomes) {
                if (outcome.status == CopyOutcome::Status::Copied)
                    ++counts[0];
                else if (outcome.status == CopyOutcome::Status::AlreadyCopied)
                    ++counts[1];
                else
                    ++counts[2];
                // Files that were not tried are counted as failed but get no message of their own
                // here; the single line about the stopped import covers them.
                if (outcome.status == CopyOutcome::Status::Failed)
                    failures.append(QStringLiteral("not copying %1 to %2: %3")
                                        .arg(brindle::displayPath(outcome.source),
                                             brindle::displayPath(outcome.target), outcome.error));
            }
        }
    writeStdout(options.json ? asJson(reports) : asTabLines(reports));
    for (const QString& failure : std::as_const(failures))
        warn(failure);
    if (!copies.stopped().isEmpty())
        warn(copies.stopped() +
             QStringLiteral(" - the import stopped, and nothing more was copied"));
    const brindle::ImportProgress& progress = copies.progress();
    const double seconds = double(bar.elapsedMs()) / 1000.0;
    warn(QStringLiteral("%1 copied, %2 already copied, %3 failed; %4 in %5 s (%6/s)")
             .arg(counts[0])
             .arg(counts[1])
             .arg(counts[2])
             .arg(sizeText(progress.bytesDone))
             .arg(seconds, 0, 'f', 1)
             .arg(sizeText(seconds > 0 ? qint64(double(progress.bytesDone) / seconds) : 0)));
    // A held photograph blocks the eject as a failed copy does. A refused eject is only reported
    // and leaves the exit status as it was.
    if (options.eject) {
        if (anyFailed) {
            warn(QStringLiteral("the card was not ejected: not every photograph was copied"));
        } else {
            const brindle::EjectOutcome ejected = brindle::ejectCard(options.source);
            warn(ejected.unmounted
                     ? ejected.message
                     : QStringLiteral("the card was not ejected: ") + ejected.message);
        }
    }
    return anyFailed ? 1 : 0;
}

} // namespace cli
