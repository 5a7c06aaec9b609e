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

// The empty file that a rename without the kernel's no-replace flag makes under the name it
// takes, and renames onto: announced before it is made, its identity noted after.
struct JournalPlaceholder {
    QDateTime announced;
    std::optional<FileIdentity> identity; // none when the program stopped before it was noted
    bool cleared = false;                 // found gone, or removed, since
};

// Whose placeholder: a run's, under the new name, or an undo's, under the old one.
enum class PlaceholderOf { Run, Undo };

struct JournalRename {
    enum class Outcome { Unknown, Done, Failed };

    qint64 id = 0;
    QString from;
    QString to;
    // What was renamed. None in journals written before identities were kept: those hold only
    // renames the file system had confirmed.
    std::optional<FileIdentity> identity;
    Outcome outcome = Outcome::Unknown;
    QString error;                                     // the file system's reason, when Failed
    bool undone = false;                               // an undo found the file back at `from`
    std::optional<JournalPlaceholder> placeholder;     // the run's, at `to`
    std::optional<JournalPlaceholder> undoPlaceholder; // an undo's, at `from`
};

// A file an import copied: read from `from`, written to `temp` beside `to`, verified, and renamed
// to `to`. The source is never touched; an undo removes only the copy, and only while it still
// holds the bytes that were verified.
struct JournalCopy {
    qint64 id = 0;
    QString from;
    QString to;
    QString temp;
    std::optional<FileIdentity> identity; // the source's
    // The copy's digest (see ContentDigest), written once it was verified and before it took
    // its name: a copy without one never stood at `to`.
    QByteArray digest;
    JournalRename::Outcome outcome = JournalRename::Outcome::Unknown;
    QString error;
    bool undone = false;    // an undo removed it, or found it gone
    bool discarded = false; // what stood at `temp` was removed, or found gone
};

// A subject written into a photograph's XMP after its set was renamed: a sidecar made or updated,
// or the photograph itself rewritten. Written first to `temp` beside `path`, verified, and only
// then put in its place; what stood there before is kept in `saved` (for a photograph, the bytes
// before its image data where that suffices), so that an undo gives it back byte for byte.
struct JournalMetadata {
    enum class Kind { Created, Updated, Embedded };

    qint64 id = 0;
    Kind kind = Kind::Created;
    QString path;
    QString temp;
    QString saved;     // none for a sidecar made new
    QByteArray before; // the digest (see ContentDigest) of what stood at `path`
    qint64 beforeMtimeNs = 0;
    // The digest of what was written, once verified and before it took its place: one without
    // it never stood at `path`.
    QByteArray written;
    JournalRename::Outcome outcome = JournalRename::Outcome::Unknown;
    QString error;
    bool undone = false;
    bool discarded = false; // what stood at `temp` was removed, or found gone
};

struct JournalRun {
    RunHeader header;
    QList<JournalRename> renames;      // in the order of their intents
    bool ended = false;                // the run ended, every rename answered
    QStringList madeFolders{};         // that the run was about to make, in that order
    QList<JournalCopy> copies{};       // an import's, in the order of their intents
    QList<JournalMetadata> metadata{}; // in the order of their intents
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
// The placeholders of rename `id`: about to be made, made (with its identity), and cleared.
QByteArray placeholder(const QString& run, qint64 id, PlaceholderOf of, const QDateTime& time);
QByteArray placed(const QString& run, qint64 id, PlaceholderOf of, const FileIdentity& identity);
QByteArray cleared(const QString& run, qint64 id, PlaceholderOf of);
QByteArray folder(const QString& run, const QString& path);
// A copy's intent, before its temporary file is made; its digest, once verified and before the
// rename into place; and the removal of its temporary file. Its outcome is `outcome`'s.
QByteArray copy(const QString& run, qint64 id, const QString& from, const QString& to,
                const QString& temp, const FileIdentity& identity);
QByteArray copied(const QString& run, qint64 id, const QByteArray& digest);
QByteArray discarded(const QString& run, qint64 id);
// A subject's write into XMP: the intent, before its temporary file is made; and the digest of
// what was written, once verified and before it takes its place. Its outcome is `outcome`'s.
QByteArray metadata(const QString& run, const JournalMetadata& intent);
QByteArray wrote(const QString& run, qint64 id, const QByteArray& digest);
QByteArray end(const QString& run, const QDateTime& time);

} // namespace journal_line

// Reads every run of `fileName`; also the older journals of one {"from", "to"} line per
// confirmed rename, which become one run without a header.
JournalContents readJournal(const QString& fileName);

} // namespace brindle
