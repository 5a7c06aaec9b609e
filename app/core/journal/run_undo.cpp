#include "core/journal/run_undo.h"

#include "core/base/native_path.h"
#include "core/fs/disk_rename.h"
#include "core/journal/run_history.h"

#include <QFile>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace brindle {

namespace {

using Kind = RestoreResult::Kind;

RestoreResult unsettled(const JournalRename& rename) {
    RestoreResult result;
    result.from = rename.from;
    result.to = rename.to;
    return result;
}

RestoreResult restoreWithoutIdentity(const JournalRename& rename) {
    RestoreResult result = unsettled(rename);
    // Such a path meant the folder the run was started in, which nobody wrote down.
    if (!rename.from.startsWith(u'/') || !rename.to.startsWith(u'/')) {
        result.reason = QStringLiteral("the journal gives a relative path, so the file it means "
                                       "is not known");
        return result;
    }
    result.reason = renameNoReplace(rename.to, rename.from);
    if (result.reason.isEmpty()) result.kind = Kind::Restored;
    return result;
}

// Notes settled renames in the journal. A journal that cannot take the note loses nothing: the
// next undo finds those files in place.
class UndoNotes {
  public:
    explicit UndoNotes(const QString& fileName)
        : _fd(::open(encodePath(fileName).constData(), O_RDWR | O_APPEND | O_CLOEXEC)) {
        // A journal whose last line was cut short would swallow the first note into that line.
        char last = '\n';
        if (_fd >= 0 && ::pread(_fd, &last, 1, ::lseek(_fd, 0, SEEK_END) - 1) == 1 && last != '\n')
            _write("\n");
    }
    ~UndoNotes() {
        if (_fd < 0) return;
        ::fsync(_fd);
        ::close(_fd);
    }
    UndoNotes(const UndoNotes&) = delete;
    UndoNotes& operator=(const UndoNotes&) = delete;

    void settled(const QString& run, qint64 id) { _write(journal_line::undone(run, id)); }

  private:
    int _fd;

    void _write(const QByteArray& line) {
        if (_fd < 0) return;
        if (::write(_fd, line.constData(), size_t(line.size())) != line.size()) {
            ::close(_fd);
            _fd = -1;
        }
    }
};

} // namespace

RestoreResult restoreRename(const JournalRename& rename) {
    if (!rename.identity) return restoreWithoutIdentity(rename);
    RestoreResult result = unsettled(rename);
    if (identityOf(rename.to) == rename.identity) {
        result.reason = renameNoReplace(rename.to, rename.from);
        if (result.reason.isEmpty()) result.kind = Kind::Restored;
        return result;
    }
    if (identityOf(rename.from) == rename.identity) {
        result.kind = Kind::InPlace;
        return result;
    }
    if (!identityOf(rename.to))
        result.reason = QStringLiteral("the file is no longer there");
    else
        result.reason = QStringLiteral("the file there is not the one renamed: it was replaced "
                                       "or changed since");
    return result;
}

qint64 UndoReport::count(Kind kind) const {
    return std::count_if(results.cbegin(), results.cend(),
                         [kind](const RestoreResult& r) { return r.kind == kind; });
}

bool UndoReport::ok() const {
    return problems.isEmpty() && count(Kind::Refused) == 0;
}

UndoReport undoJournal(const QString& fileName) {
    UndoReport report;
    if (journalInUse(fileName)) {
        report.problems.append(
            QStringLiteral("a run is still writing the journal %1; undo it once the run has "
                           "ended")
                .arg(fileName));
        return report;
    }
    const JournalContents contents = readJournal(fileName);
    report.problems = contents.problems;
    UndoNotes notes(fileName);
    // The last rename first: a later rename may have taken a name that an earlier one gave up.
    for (auto run = contents.runs.crbegin(); run != contents.runs.crend(); ++run) {
        for (auto rename = run->renames.crbegin(); rename != run->renames.crend(); ++rename) {
            if (rename->undone || rename->outcome == JournalRename::Outcome::Failed) continue;
            const RestoreResult result = restoreRename(*rename);
            if (result.kind != Kind::Refused) notes.settled(run->header.run, rename->id);
            report.results.append(result);
        }
        // Deepest first; a folder that holds anything, such as a file whose undo was refused
        // or one the user put there since, stays.
        for (auto folder = run->madeFolders.crbegin(); folder != run->madeFolders.crend(); ++folder)
            ::rmdir(encodePath(*folder).constData());
    }
    return report;
}

} // namespace brindle
