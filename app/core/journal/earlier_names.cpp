#include "core/journal/earlier_names.h"

#include "core/base/paths.h"
#include "core/journal/run_history.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <algorithm>

namespace brindle {

namespace {

bool inOrBelow(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folderPrefix(folder));
}

// The folders each journal's header names, as last read, with the journal's stamp then: a
// listing asks this of the whole history, which would otherwise be opened file by file each time.
struct HeaderFolders {
    JournalStamp stamp;
    std::optional<QStringList> folders; // none for a journal of the oldest kind, without a header
};

std::optional<QStringList> headerFolders(const QString& journal, const JournalStamp& stamp) {
    static QMutex mutex;
    static QHash<QString, HeaderFolders> known;
    const QMutexLocker lock(&mutex);
    if (const auto found = known.constFind(journal); found != known.cend() && found->stamp == stamp)
        return found->folders;
    HeaderFolders read{stamp, std::nullopt};
    QFile file(journal);
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject header = QJsonDocument::fromJson(file.readLine(1 << 20)).object();
        if (header.contains(QStringLiteral("folders"))) {
            read.folders = QStringList();
            for (const QJsonValue& folder : header.value(QStringLiteral("folders")).toArray())
                read.folders->append(folder.toString());
        }
    }
    known.insert(journal, read);
    return read.folders;
}

// Whether a run of the history may have renamed files in `folders`: its header says where it ran,
// so that the history's other runs are not read whole at every listing.
bool ranIn(const QString& journal, const QStringList& folders) {
    const std::optional<JournalStamp> stamp = journalStamp(journal);
    if (!stamp) return false;
    const std::optional<QStringList> ran = headerFolders(journal, *stamp);
    // A journal of the oldest kind, without a header, is read whole.
    if (!ran) return true;
    for (const QString& where : *ran)
        for (const QString& folder : folders)
            if (inOrBelow(folder, where) || inOrBelow(where, folder)) return true;
    return false;
}

// A rename keeps a file's size and modification time; its device and inode number do not survive
// a memory card's remount, and the order asks no more than which of the files renamed to one
// path stands there now.
bool sameContents(const FileIdentity& a, const FileIdentity& b) {
    return a.size == b.size && a.mtimeNs == b.mtimeNs;
}

} // namespace

EarlierNames EarlierNames::fromHistory(const QStringList& folders) {
    EarlierNames names;
    for (const QString& journal : runJournals()) {
        if (!ranIn(journal, folders)) continue;
        for (const JournalRun& run : readJournal(journal).runs)
            names.add(run);
    }
    return names;
}

void EarlierNames::add(const JournalRun& run) {
    for (const JournalRename& rename : run.renames) {
        // Undone, the file is back at its old name; refused, it never left it.
        if (rename.undone || rename.outcome == JournalRename::Outcome::Failed || !rename.identity)
            continue;
        _arrivals[rename.to].append({rename.from, *rename.identity});
    }
}

QString EarlierNames::pathBeforeRuns(const QString& path, const FileIdentity& identity) const {
    QString at = path;
    // Each step goes one run back; a file renamed back and forth cannot make it loop.
    for (qsizetype steps = _arrivals.size(); steps > 0; --steps) {
        const auto found = _arrivals.constFind(at);
        if (found == _arrivals.cend()) break;
        const auto arrival =
            std::find_if(found->crbegin(), found->crend(), [&identity](const Arrival& candidate) {
                return sameContents(candidate.identity, identity);
            });
        if (arrival == found->crend()) break;
        at = arrival->from;
    }
    return at;
}

} // namespace brindle
