/*
 * Turns the recorded runs into the output of --undo and --history. Undoing chooses one journal, or
 * the several that make up the last run, passes each to brindle::undoJournal and prints what came
 * of its metadata, renames and copies as tab-separated lines on stdout; problems and removed
 * leftovers go to stderr. Listing summarizes each journal and derives a single state word from its
 * flags and counts. The exit status of an undo rests on the reports of all the journals it went
 * through.
 */
#include "history_commands.h"

#include "core/base/native_path.h"
#include "core/journal/run_history.h"
#include "core/journal/run_undo.h"
#include "core/naming/printable.h"
#include "report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace cli {

namespace {

using brindle::RestoreResult;
using brindle::RunSummary;

// Names and reasons can hold control characters, so they are escaped before they reach the
// terminal. The message is passed as an argument to a fixed format, so a percent sign in a file
// name prints as it is.
void warn(const QString& message) {
    std::fprintf(stderr, "brindle-cli: %s\n", qPrintable(brindle::escapeControls(message)));
}

// Refused leaves the switch for the shared failure text below, which also gives the function its
// return on that path.
QString statusOf(const RestoreResult& result) {
    switch (result.kind) {
    case RestoreResult::Kind::Restored:
        return QStringLiteral("restored");
    case RestoreResult::Kind::InPlace:
        return QStringLiteral("in place");
    case RestoreResult::Kind::Refused:
        break;
    }
    return QStringLiteral("failed: ") + result.reason;
}

QString statusOf(const brindle::CopyRemoval& removal) {
    switch (removal.kind) {
    case brindle::CopyRemoval::Kind::Removed:
        return QStringLiteral("removed");
    case brindle::CopyRemoval::Kind::Gone:
        return QStringLiteral("already gone");
    case brindle::CopyRemoval::Kind::Refused:
        break;
    }
    return QStringLiteral("failed: ") + removal.reason;
}

QString statusOf(const brindle::MetadataRestore& restore) {
    switch (restore.kind) {
    case brindle::MetadataRestore::Kind::Restored:
        return QStringLiteral("metadata restored");
    case brindle::MetadataRestore::Kind::InPlace:
        return QStringLiteral("metadata in place");
    case brindle::MetadataRestore::Kind::Refused:
        break;
    }
    return QStringLiteral("failed: ") + restore.reason;
}

// The first test that holds wins, so a run that was cut short and then partly undone still reads
// "cut short". With 10 renamed and 4 left to undo, a finished run reads "partly undone"; with all
// 10 left, "not undone".
QString stateOf(const RunSummary& run) {
    if (run.live) return QStringLiteral("running");
    if (run.undone()) return QStringLiteral("undone");
    if (run.cutShort) return QStringLiteral("cut short");
    if (run.toUndo < run.renamed || run.copiesToUndo < run.copied)
        return QStringLiteral("partly undone");
    return QStringLiteral("not undone");
}

// An import copies and renames nothing; a run renames and copies nothing.
QString countText(const RunSummary& run) {
    if (run.copied > 0 && run.renamed == 0) return QStringLiteral("%1 copied").arg(run.copied);
    return QStringLiteral("%1 renamed").arg(run.renamed);
}

// Shown in the user's local time to the second; the JSON listing writes the same time in ISO form
// with milliseconds instead.
QString timeText(const RunSummary& run) {
    return run.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The journals the last run stands for, the last first: its own, and when it is an import, those
// of the attempts at the same import that were cut short just before it, which it finished.
QStringList lastRunJournals(const RunSummary& last) {
    QStringList journals{last.journal};
    if (last.copied == 0 || last.renamed > 0) return journals;
    const QStringList history = brindle::runJournals();
    // Walks back from the last run and stops at the first one that does not fit, rather than
    // skipping it. With the last run at index 5, fitting attempts at 4 and 3 and a completed
    // import at 2, the result is 5, 4, 3. A journal absent from the history gives index -1, so the
    // loop does not start.
    for (qsizetype i = history.indexOf(last.journal) - 1; i >= 0; --i) {
        const RunSummary earlier = brindle::summarizeRun(history.at(i));
        if (!earlier.cutShort || earlier.renamed > 0 || earlier.folders != last.folders) break;
        journals.append(earlier.journal);
    }
    return journals;
}

bool undoOne(const QString& journal) {
    const brindle::UndoReport report = brindle::undoJournal(journal);
    for (const QString& path : report.removedPlaceholders)
        warn(QStringLiteral("removed the empty placeholder %1 that a stopped rename left")
                 .arg(brindle::displayPath(path)));
    for (const QString& path : report.removedTemporaries)
        warn(QStringLiteral("removed the partial copy %1 that a stopped import left")
                 .arg(brindle::displayPath(path)));
    for (const QString& problem : report.problems)
        warn(problem);
    // A subject written into XMP: the file it was written to, and no other name.
    for (const brindle::MetadataRestore& restore : report.metadata)
        writeStdout(tabLine({brindle::displayPath(restore.path), QString(), statusOf(restore)}));
    for (const RestoreResult& result : report.results)
        writeStdout(tabLine({brindle::displayPath(result.to), brindle::displayPath(result.from),
                             statusOf(result)}));
    // A copy's line reads as a rename back's: the file undone, then the file it came from.
    for (const brindle::CopyRemoval& removal : report.copies)
        writeStdout(tabLine({brindle::displayPath(removal.copy),
                             brindle::displayPath(removal.source), statusOf(removal)}));
    return report.ok();
}

} // namespace

int undoCommand(const QString& fileName) {
    if (!fileName.isEmpty()) return undoOne(fileName) ? 0 : 1;
    const std::optional<RunSummary> last = brindle::lastRun();
    if (!last) {
        warn(QStringLiteral("no run to undo in the history %1").arg(brindle::runsFolder()));
        return 1;
    }
    // Nothing left to undo counts as success and gives 0, while an empty history gives 1 above.
    if (last->undone() || last->renamed + last->copied == 0) {
        warn(QStringLiteral("the last run (%1, %2) has nothing left to undo")
                 .arg(timeText(*last), brindle::folderText(last->folders)));
        return 0;
    }
    bool ok = true;
    // The call stands before "&& ok" so that a failed journal does not short-circuit the ones
    // after it: each is still undone, and a single failure is enough for exit status 1.
    for (const QString& journal : lastRunJournals(*last))
        ok = undoOne(journal) && ok;
    return ok ? 0 : 1;
}

// The inner call needs its brindle:: qualifier, since the bare name would call this function
// again.
void clearLeftPlaceholders() {
    const brindle::PlaceholderSweep sweep = brindle::clearLeftPlaceholders();
    for (const QString& path : sweep.removed)
        warn(QStringLiteral("removed the empty placeholder %1 that a stopped run left")
                 .arg(brindle::displayPath(path)));
    for (const QString& left : sweep.left)
        warn(left);
}

int historyCommand(bool json) {
    QJsonArray array;
    QString lines;
    for (const QString& journal : brindle::runJournals()) {
        const RunSummary run = brindle::summarizeRun(journal);
        for (const QString& problem : run.problems)
            warn(problem);
        if (json) {
            array.append(QJsonObject{{"time", run.time.toString(Qt::ISODateWithMs)},
                                     {"folders", QJsonArray::fromStringList(run.folders)},
                                     {"template", run.nameTemplate},
                                     {"renamed", run.renamed},
                                     {"copied", run.copied},
                                     {"toUndo", run.toUndo},
                                     {"state", stateOf(run)},
                                     {"journal", run.journal}});
        } else {
            lines += tabLine({timeText(run), brindle::folderText(run.folders), countText(run),
                              stateOf(run), run.journal});
        }
    }
    // Output is gathered and written once, so an empty history prints an empty array with --json
    // and no lines without it.
    writeStdout(json ? escapeJsonControls(QJsonDocument(array).toJson(QJsonDocument::Indented))
                     : lines.toUtf8());
    return 0;
}

} // namespace cli
