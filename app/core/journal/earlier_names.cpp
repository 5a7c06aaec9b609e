#include "core/journal/earlier_names.h"

#include "core/journal/run_history.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace brindle {

namespace {

bool inOrBelow(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// Whether a run of the history may have renamed files in `folders`: its header, the first line,
// says where it ran, so that the history's other runs are not read whole at every listing.
bool ranIn(const QString& journal, const QStringList& folders) {
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QJsonObject header = QJsonDocument::fromJson(file.readLine(1 << 20)).object();
    // A journal of the oldest kind, without a header, is read whole.
    if (!header.contains(QStringLiteral("folders"))) return true;
    for (const QJsonValue& ran : header.value(QStringLiteral("folders")).toArray())
        for (const QString& folder : folders)
            if (inOrBelow(folder, ran.toString()) || inOrBelow(ran.toString(), folder)) return true;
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
