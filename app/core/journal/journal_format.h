// The journal of runs: one JSON object a line, so that a line cut short by a crash spoils only
// itself. A run's header, then for each rename an intent (written before the rename) and an
// outcome (after it); an undo adds a line for each rename it settled, and a finished run an end.
#pragma once

#include "core/fs/file_identity.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace brindle {

struct RunHeader {
    QString run; // unique among runs: the undo lines of a run name it
    QDateTime time;
    QString nameTemplate;
    QStringList folders;
};

struct JournalRename {
    enum class Outcome { Unknown, Done, Failed };

    qint64 id = 0;
    QString from;
    QString to;
    // What was renamed. None in journals written before identities were kept: those hold only
    // renames the file system had confirmed.
    std::optional<FileIdentity> identity;
    Outcome outcome = Outcome::Unknown;
    QString error;       // the file system's reason, when Failed
    bool undone = false; // an undo found the file back at `from`
};

struct JournalRun {
    RunHeader header;
    QList<JournalRename> renames; // in the order of their intents
    bool ended = false;           // the run ended, every rename answered
    QStringList madeFolders{};    // that the run was about to make, in that order
};

struct JournalContents {
    QList<JournalRun> runs;
    QStringList problems; // a file that cannot be read, and lines that mean nothing
};

namespace journal_line {

// Every line after the header names its run (`run`, the header's): several runs may write to
// one journal file at once, each numbering its renames from 1.
QByteArray header(const RunHeader& header);
QByteArray intent(const QString& run, qint64 id, const QString& from, const QString& to,
                  const FileIdentity& identity);
// "done" when `error` is empty, else "failed" with the reason.
QByteArray outcome(const QString& run, qint64 id, const QString& error);
QByteArray undone(const QString& run, qint64 id);
QByteArray folder(const QString& run, const QString& path);
QByteArray end(const QString& run, const QDateTime& time);

} // namespace journal_line

// Reads every run of `fileName`; also the older journals of one {"from", "to"} line per
// confirmed rename, which become one run without a header.
JournalContents readJournal(const QString& fileName);

} // namespace brindle
