/*
 * Stores renames as lines of compact JSON and plays them back in reverse. The writer flushes after
 * each entry, the reader splits the file into usable entries and problems, and the undo renames
 * each new name back to its old one. A bad line does not stop the undo, but it does make the exit
 * status 1.
 */
#include "journal.h"

#include "core/disk_rename.h"
#include "report.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace cli {

QString JournalWriter::open(const QString& fileName) {
    _file.setFileName(fileName);
    if (!_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("cannot write the journal %1: %2").arg(fileName, _file.errorString());
    return QString();
}

QString JournalWriter::append(const JournalEntry& entry) {
    // One JSON object a line: paths may hold tabs and line breaks, JSON escapes them.
    const QJsonObject line{{"from", entry.from}, {"to", entry.to}};
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // A short write and a failed flush both count as failure, since either may mean that the entry
    // did not reach the file.
    if (_file.write(bytes) != bytes.size() || !_file.flush())
        return QStringLiteral("cannot write the journal %1: %2")
            .arg(_file.fileName(), _file.errorString());
    return QString();
}

JournalReading readJournal(const QString& fileName) {
    JournalReading reading;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.problems.append(
            QStringLiteral("cannot read the journal %1: %2").arg(fileName, file.errorString()));
        return reading;
    }
    qint64 lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty()) continue;
        // Text that is not JSON yields an empty object, and a missing key yields an empty string,
        // so both end in the emptiness check below. Neither stops the reading of later lines.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const JournalEntry entry{object.value("from").toString(), object.value("to").toString()};
        if (entry.from.isEmpty() || entry.to.isEmpty()) {
            reading.problems.append(
                QStringLiteral("%1:%2: not a journal entry").arg(fileName).arg(lineNumber));
            continue;
        }
        reading.entries.append(entry);
    }
    return reading;
}

int undoJournal(const QString& fileName) {
    const JournalReading reading = readJournal(fileName);
    for (const QString& problem : reading.problems)
        std::fprintf(stderr, "brindle-cli: %s\n", qPrintable(problem));
    bool allBack = reading.problems.isEmpty();
    // The last rename first: a later rename may have taken a name that an earlier one gave up.
    for (auto entry = reading.entries.crbegin(); entry != reading.entries.crend(); ++entry) {
        // Each entry is tried even after an earlier one failed; the failure is remembered in
        // allBack and shown on its own line.
        const QString error = brindle::renameNoReplace(entry->to, entry->from);
        allBack = allBack && error.isEmpty();
        writeStdout(tabLine(
            {entry->to, entry->from,
             error.isEmpty() ? QStringLiteral("restored") : QStringLiteral("failed: ") + error}));
    }
    return allBack ? 0 : 1;
}

} // namespace cli
