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

void warn(const QString& message) {
    std::fprintf(stderr, "brindle-cli: %s\n", qPrintable(brindle::escapeControls(message)));
}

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

QString stateOf(const RunSummary& run) {
    if (run.live) return QStringLiteral("running");
    if (run.undone()) return QStringLiteral("undone");
    if (run.cutShort) return QStringLiteral("cut short");
    if (run.toUndo < run.renamed) return QStringLiteral("partly undone");
    return QStringLiteral("not undone");
}

QString timeText(const RunSummary& run) {
    return run.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

int undoCommand(const QString& fileName) {
    QString journal = fileName;
    if (journal.isEmpty()) {
        const std::optional<RunSummary> last = brindle::lastRun();
        if (!last) {
            warn(QStringLiteral("no run to undo in the history %1").arg(brindle::runsFolder()));
            return 1;
        }
        if (last->undone() || last->renamed == 0) {
            warn(QStringLiteral("the last run (%1, %2) has nothing left to undo")
                     .arg(timeText(*last), brindle::folderText(last->folders)));
            return 0;
        }
        journal = last->journal;
    }
    const brindle::UndoReport report = brindle::undoJournal(journal);
    for (const QString& problem : report.problems)
        warn(problem);
    for (const RestoreResult& result : report.results)
        writeStdout(tabLine({brindle::displayPath(result.to), brindle::displayPath(result.from),
                             statusOf(result)}));
    return report.ok() ? 0 : 1;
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
                                     {"toUndo", run.toUndo},
                                     {"state", stateOf(run)},
                                     {"journal", run.journal}});
        } else {
            lines +=
                tabLine({timeText(run), brindle::folderText(run.folders),
                         QStringLiteral("%1 renamed").arg(run.renamed), stateOf(run), run.journal});
        }
    }
    writeStdout(json ? escapeJsonControls(QJsonDocument(array).toJson(QJsonDocument::Indented))
                     : lines.toUtf8());
    return 0;
}

} // namespace cli
