// The write-ahead journal of one real run. Every rename's intent is durable on disk before the
// rename is made, and its outcome is written after it, so that whatever stops the program, the
// journal and the disk together tell every file's way back. Safe to use from several threads.
#pragma once

#include "core/journal/journal_format.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <mutex>

namespace brindle {

class RunJournal {
  public:
    // Writes to each of `files`: the run's own file in the history first, then any copies the
    // user asked for, added to. Nothing is opened before the first intent, so a run that renames
    // nothing leaves no trace.
    RunJournal(RunHeader header, QStringList files);
    // Ends the run, when that was not done before.
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // Writes the intent to rename `from` (whose identity is `identity`) to `to` into every file
    // and waits until the disk holds it. Returns the reason when it cannot; from then on the
    // journal refuses every intent, so that nothing is renamed without its line. `id` gets the
    // number by which the outcome refers to the intent.
    QString intent(const QString& from, const QString& to, const FileIdentity& identity,
                   qint64* id);
    // The rename's outcome: done when `error` is empty. Not waited for: a missing outcome is
    // read from the disk.
    void outcome(qint64 id, const QString& error);
    // Writes that rename `id` is about to make its placeholder (an empty file under the new name,
    // where the file system refuses the no-replace flag) and waits until the disk holds it, so
    // that whatever stops the program, the placeholder is known to be the run's. Refuses as
    // `intent` does.
    QString placeholder(qint64 id);
    // The placeholder's identity, once it is made. Not waited for: the announcement suffices.
    void placed(qint64 id, const FileIdentity& identity);
    // Writes that the run is about to make the folder `path` and waits until the disk holds it,
    // so that an undo, also after a crash, knows to remove it. Refuses as `intent` does.
    QString folder(const QString& path);
    // An import's copy of `from` to `to` through the temporary file `temp`: the intent, durable
    // before `temp` is made and refused as `intent` is; then the verified copy's digest, durable
    // before the copy takes its name, so that an undo can tell it from any file put there since.
    // Its outcome is `outcome`'s.
    QString copyIntent(const QString& from, const QString& to, const QString& temp,
                       const FileIdentity& identity, qint64* id);
    QString copied(qint64 id, const QByteArray& digest);
    // The copy's temporary file is removed. Not waited for: one found later is removed then.
    void discarded(qint64 id);
    // A subject's write into XMP (see JournalMetadata): the intent, durable before `temp` is made
    // and refused as `intent` is (`intent.id` is set); then the digest of what was written, durable
    // before it takes its place. Its outcome is `outcome`'s, the removal of its temporary file
    // `discarded`'s.
    QString metadataIntent(JournalMetadata* intent);
    QString wrote(qint64 id, const QByteArray& digest);
    // The run has ended and every rename it asked for has been answered. Later intents are
    // refused.
    void end();

    const RunHeader& header() const { return _header; }
    // The run's own file in the history; empty when the journal goes only to copies.
    QString historyFile() const;
    // Whether any line has been written, and with it the history file made.
    bool written() const;
    // Why intents are refused; empty while they are not.
    QString brokenReason() const;

  private:
    struct Sink {
        QString fileName;
        int fd = -1;
    };

    QString _open();
    // Under the lock, before a line is written: why nothing more can be, opening the journal with
    // its first line; empty when it can.
    QString _readyToWrite();
    QString _openSinks();
    QString _write(const QByteArray& line, bool durable);
    void _writeWherePossible(const QByteArray& line);
    void _close();

    mutable std::mutex _mutex;
    const RunHeader _header;
    QList<Sink> _sinks;
    bool _opened = false;
    bool _madeHistoryFile = false;
    bool _ended = false;
    QString _broken;
    qint64 _lastId = 0;
};

} // namespace brindle
