/*
 * Takes one command-line run from its options to a process exit code. CliRun::begin() copies the
 * options into the page, lists the paths, rejects unusable arguments and starts the page's run;
 * from there the page's signals drive the progress bar and, at the end, _finish(), which prints
 * the results and writes the requested files. Outcomes are reported through
 * QCoreApplication::exit(), which does nothing before exec(), so begin() has to be called from
 * inside the event loop. The free functions at the top probe a path by opening it, and return the
 * system's error text or an empty string when it can be used.
 */
#include "cli_run.h"

#include "core/base/native_path.h"
#include "core/journal/rename_log.h"
#include "core/naming/printable.h"
#include "core/page/renamer.h"
#include "core/plan/plan_file.h"
#include "core/plan/subject_report.h"
#include "history_commands.h"
#include "report.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

QString readProblem(const QString& path) {
    const QByteArray name = brindle::encodePath(path);
    // A missing path is not a directory, so it falls through to open() below, whose errno gives
    // the message.
    if (brindle::pathFacts(path).directory) {
        DIR* dir = ::opendir(name.constData());
        if (dir == nullptr) return QString::fromLocal8Bit(std::strerror(errno));
        ::closedir(dir);
        return QString();
    }
    // O_NONBLOCK keeps the probe from hanging on a named pipe that has no writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return QString();
}

QString appendProblem(const QString& fileName) {
    // Without O_TRUNC an existing file keeps its content, but O_CREAT leaves an empty file behind
    // when there was none. On a named pipe with no reader, O_NONBLOCK makes the open fail at once
    // instead of waiting.
    const int fd = ::open(brindle::encodePath(fileName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return QString();
}

QString planWriteProblem(const QString& fileName) {
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so an
    // existing plan survives this probe unchanged.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    file.cancelWriting();
    return QString();
}

CliRun::CliRun(brindle::PageState& page, RunOptions options)
    : _page(page), _options(std::move(options)) {
    installMessageHandler(&_bar);
}

void CliRun::begin() {
    _page.dryRun = _options.dryRun;
    // The command line's own options, never the window's settings: a script's run stays the same.
    _page.listOrder = _options.order;
    _page.cardFrames = _options.cards;
    _page.takeSubFolders = _options.subFolders;
    _page.codes = _options.codes;
    _page.severalCodes = _options.several;
    // Before the listing: a placeholder left under a new name would be listed as a photograph.
    if (!_options.dryRun) clearLeftPlaceholders();
    if (!_page._handleFileDrop(_options.paths)) {
        QCoreApplication::exit(1);
        return;
    }
    // Only an absent option falls back to the page's template: one given as an empty string stays
    // empty and goes on to the check below.
    const QString nameTemplate = _options.nameTemplate.value_or(_page.templateController.text());
    // Kept for _finish() and _writePlan(), which run after this function's local copy is gone.
    _nameTemplate = nameTemplate;
    // Like the template, the roster last loaded in Brindle unless one is given.
    if (!_options.roster) _options.roster = _page.roster;
    // The same guard as the window's Run: a template that cannot name the files is a usage error.
    if (const brindle::TemplateCheck check =
            brindle::checkTemplate(nameTemplate, _page.files, _options.roster.get());
        !check.ok()) {
        qWarning().noquote()
            << QStringLiteral("cannot use the template “%1”: %2").arg(nameTemplate, check.problem);
        QCoreApplication::exit(usageError);
        return;
    }
    if (const QString problem =
            brindle::metadataFieldsProblem(_options.metadataFields, _options.roster.get());
        !problem.isEmpty()) {
        qWarning().noquote() << QStringLiteral("cannot use --metadata-field: %1").arg(problem);
        QCoreApplication::exit(usageError);
        return;
    }
    if (_page.files.isEmpty()) {
        // A run over no files would never end: the page's run ends when its last file does.
        qWarning("no image files in the paths given");
        // With JSON asked for, a reader of stdout still gets a document for an empty list; the
        // tab-separated form prints nothing.
        writeStdout(_options.json ? asJson({}) : QByteArray());
        // Both results are stored before they are combined, so a plan that cannot be written does
        // not keep the report from being tried.
        const bool planWritten = _writePlan();
        const bool reportWritten = _writeReport();
        QCoreApplication::exit(planWritten && reportWritten ? 0 : 1);
        return;
    }
    brindle::RunRequest request;
    request.nameTemplate = nameTemplate;
    if (!_options.journal.isEmpty()) request.journalCopies.append(_options.journal);
    request.renameLog = _options.log;
    request.roster = _options.roster;
    request.metadata = _options.metadata;
    request.metadataFields = _options.metadataFields;
    // Connected before startRun(), so that no signal sent while the run starts is missed.
    connect(&_page, &brindle::PageState::changed, this, &CliRun::_showProgress);
    connect(&_page, &brindle::PageState::runFinished, this, &CliRun::_finish);
    _page.startRun(request);
}

void CliRun::_showProgress() {
    // A change announced after _finish() would otherwise draw the bar again among the printed
    // results.
    if (_finished) return;
    // A negative progress is shown as 0.
    _bar.show(std::max<qint64>(_page.progress, 0), _page.renamer().readsDone(),
              _page.renamer().reads());
}

void CliRun::_finish() {
    // The end comes before the last change is announced: the bar shows where the run ended.
    _showProgress();
    _finished = true;
    _bar.finish();
    if (!_page.runError.isEmpty())
        qWarning().noquote() << _page.runError << "- the run stopped, and nothing more was renamed";
    // The callback replaces everything below: no results, plan or report are written here, and its
    // return value alone becomes the exit code.
    if (_options.afterReads) {
        QCoreApplication::exit(_options.afterReads(_page, _nameTemplate));
        return;
    }
    for (const std::shared_ptr<brindle::UIFile>& file : std::as_const(_page.files))
        if (file->planKind == brindle::PlanKind::Refused)
            qWarning().noquote() << "Not renaming" << brindle::escapeControls(file->path()) << "-"
                                 << file->planReason;
    const QList<FileReport> reports = reportFiles(_page);
    writeStdout(_options.json ? asJson(reports) : asTabLines(reports));
    reportHeldGroups(reports);
    reportUnchanged(reports);
    reportDateFallbacks(reports);
    reportWarnings(_page.warnings);
    bool metadataFailed = false;
    for (const std::shared_ptr<brindle::UIFile>& file : std::as_const(_page.files)) {
        if (!file->metadataNote.isEmpty())
            qWarning().noquote() << "metadata of" << brindle::escapeControls(file->newPath()) << "-"
                                 << brindle::escapeControls(file->metadataNote);
        // A note is only printed, while an error on a single file is enough to make the whole run
        // exit with 1.
        metadataFailed = metadataFailed || !file->metadataError.isEmpty();
    }
    // A requested log that lost lines is an output not written, as much a failure as the rest.
    const QStringList incompleteLogs = brindle::RenameLog::incompleteLogs();
    for (const QString& log : incompleteLogs)
        qWarning().noquote() << "the rename log is incomplete:" << log;
    // A held group is work left undone, as much as a refused rename.
    const bool anyFailed = std::any_of(reports.cbegin(), reports.cend(),
                                       [](const auto& r) { return r.failed || r.held; });
    const bool planWritten = _writePlan();
    const bool reportWritten = _writeReport();
    // One failure of any kind decides the code: with every file renamed but the report unwritable,
    // the run still exits with 1.
    const bool failed = anyFailed || !_page.runError.isEmpty() || !incompleteLogs.isEmpty() ||
                        !planWritten || !reportWritten || metadataFailed;
    QCoreApplication::exit(failed ? 1 : 0);
}

bool CliRun::_writePlan() {
    // No plan asked for counts as success, so the exit code is unaffected.
    if (_options.planFile.isEmpty()) return true;
    const QString problem =
        brindle::savePlanFile(_options.planFile, brindle::planFileOf(_page.files, _nameTemplate));
    if (problem.isEmpty()) return true;
    // Both texts are escaped because a file name may hold a newline or a terminal control
    // sequence.
    std::fprintf(stderr, "brindle-cli: cannot write the plan %s: %s\n",
                 qPrintable(brindle::escapeControls(_options.planFile)),
                 qPrintable(brindle::escapeControls(problem)));
    return false;
}

bool CliRun::_writeReport() {
    if (_options.reportFile.isEmpty()) return true;
    // begin() has already filled in the page's roster if the options had none, so the report uses
    // the same roster as the run.
    const QString problem =
        brindle::saveSubjectReport(_options.reportFile, _page.files, _options.roster.get());
    if (problem.isEmpty()) return true;
    std::fprintf(stderr, "brindle-cli: cannot write the report %s: %s\n",
                 qPrintable(brindle::escapeControls(_options.reportFile)),
                 qPrintable(brindle::escapeControls(problem)));
    return false;
}

} // namespace cli
