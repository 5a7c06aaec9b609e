/*
 * The folder of journal files is the whole record of past runs; no index is kept beside it. A new
 * journal's name is built from the start time, the listing sorts by name, and the search for the
 * last run walks that list from its end, reading journals until one qualifies. What a summary
 * counts comes from the parsed lines, but whether an unended run is still going is asked of the
 * file's lock.
 */
#include "core/journal/run_history.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindle {

QString runsFolder() {
#if defined(Q_OS_MACOS)
    return QDir::homePath() + QStringLiteral("/Library/Application Support/Brindle/runs");
#else
    // An unset variable gives an empty string, which fails the test for a leading slash too and so
    // leads to the home folder.
    const QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    // XDG base directories are absolute; a relative XDG_STATE_HOME is ignored.
    if (state.startsWith(u'/')) return joinPath(state, QStringLiteral("brindle/runs"));
    return QDir::homePath() + QStringLiteral("/.local/state/brindle/runs");
#endif
}

QString newRunJournalPath(const QDateTime& time) {
    // UTC keeps the order through clock and zone changes, and fixed-width digits make text order
    // time order: 14:07:09.042 UTC on 5 March 2024 in process 812 gives
    // 20240305-140709-042-812.jsonl.
    const auto pathAt = [](const QDateTime& when) {
        return joinPath(runsFolder(),
                        when.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
                            QStringLiteral("-%1.jsonl").arg(QCoreApplication::applicationPid()));
    };
    // Two runs started within a millisecond are two runs, each with its own journal; the later
    // one takes the next free millisecond, so that the names still sort in the order of the runs.
    QDateTime when = time;
    while (QFileInfo::exists(pathAt(when)))
        when = when.addMSecs(1);
    return pathAt(when);
}

QStringList runJournals() {
    const QDir folder(runsFolder());
    QStringList journals;
    // A folder that does not exist yet gives an empty list, not an error.
    for (const QString& name :
         folder.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name))
        journals.append(folder.filePath(name));
    return journals;
}

std::optional<JournalStamp> journalStamp(const QString& fileName) {
    struct stat facts {};
    if (::stat(encodePath(fileName).constData(), &facts) != 0) return std::nullopt;
    // Widened to 64 bits before multiplying: 1700000000 s and 5 ns become 1700000000000000005.
    return JournalStamp{qint64{facts.st_size},
                        qint64{facts.st_mtim.tv_sec} * 1000000000 + facts.st_mtim.tv_nsec};
}

bool journalInUse(const QString& fileName) {
    const int fd = ::open(encodePath(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock clashes with the exclusive one a running journal holds, but not with another
    // reader asking the same. Only EWOULDBLOCK counts as held; a lock gained here goes with the
    // close.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

RunSummary summarizeRun(const QString& fileName) {
    const JournalContents contents = readJournal(fileName);
    RunSummary summary;
    summary.journal = fileName;
    summary.problems = contents.problems;
    if (contents.runs.isEmpty()) return summary;
    const JournalRun& run = contents.runs.last();
    summary.time = run.header.time;
    summary.folders = run.header.folders;
    summary.nameTemplate = run.header.nameTemplate;
    for (const JournalRename& rename : run.renames) {
        // Of three renames, one failed and one undone, `renamed` becomes 2 and `toUndo` 1.
        if (rename.outcome == JournalRename::Outcome::Failed) continue;
        ++summary.renamed;
        if (!rename.undone) ++summary.toUndo;
    }
    for (const JournalCopy& copy : run.copies) {
        // The digest is journaled before a copy takes its name, so a copy without one has nothing
        // under its final name.
        if (copy.outcome == JournalRename::Outcome::Failed || copy.digest.isEmpty()) continue;
        ++summary.copied;
        if (!copy.undone) ++summary.copiesToUndo;
    }
    summary.live = !run.ended && journalInUse(fileName);
    // A copy without a header is an older journal, which never said when its run ended.
    summary.cutShort = !run.ended && !summary.live && !run.header.run.isEmpty();
    return summary;
}

std::optional<RunSummary> lastRun() {
    const QStringList journals = runJournals();
    for (auto journal = journals.crbegin(); journal != journals.crend(); ++journal) {
        RunSummary summary = summarizeRun(*journal);
        // An undone run still qualifies, since undoing lowers `toUndo` and not `renamed`; one
        // whose renames all failed is passed over.
        if (summary.renamed > 0 || summary.copied > 0 || summary.live) return summary;
    }
    return std::nullopt;
}

QString folderText(const QStringList& folders) {
    if (folders.size() == 1) return folders.first();
    return QStringLiteral("%1 folders").arg(folders.size());
}

} // namespace brindle
