// The rename run, in two steps. First it reads the files whose read is not in yet, or whose file
// changed since it was read, a few at a time; then, unless dry run is on, it applies the page's
// plan: each rename the plan shows, journaled, a few at a time. Stop pauses it: the reads and
// renames under way finish, no new one starts, and the next Run goes on from there.
#pragma once

#include "core/journal/journaled_renames.h"
#include "core/plan/rename_plan.h"
#include "core/run/vornik.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace brindle {

class PageState;
class RenameLog;
class RunJournal;
class UIFile;

// What a run is asked for, beyond the page's files, template, roster and dry-run flag.
struct RunRequest {
    QString nameTemplate;      // the name template
    QStringList journalCopies; // files that get every line of the run's journal too
    QString renameLog;         // a CSV file for people, of the confirmed renames; none when empty
    // Who each code stands for, for {roster:COLUMN}; a group whose code it lacks is held.
    std::shared_ptr<const Roster> roster;
    // Where each renamed set's subject is written, and which roster columns go into which XMP
    // properties besides its code.
    MetadataMode metadata{MetadataMode::Off};
    QList<MetadataField> metadataFields{};
};

class Renamer {
  public:
    // Reads through `read`: the decoder library's (Vornik::nativeRead) or the program's own.
    Renamer(PageState& state, ReadFunction read);
    ~Renamer();
    Renamer(const Renamer&) = delete;
    Renamer& operator=(const Renamer&) = delete;

    // Starts a run over the page's files. The page's `running` is already true; the run ends by
    // clearing it once every read and every rename it asked for has been answered. A real run
    // journals every rename in the user's history before making it; when the journal cannot be
    // written, the run stops and the page's `runError` says why.
    void start(const RunRequest& request);
    // The page's `running` was cleared from outside (Stop, Undo): nothing new starts, and the run
    // ends once what is under way has been answered.
    void noteStopped() { _maybeFinish(); }
    // The page no longer holds the renames back: those the run has left start.
    void resumeRenames();

    qint64 workers() const { return _workers; }
    // For the command line and the tests, which choose the number of reads in flight.
    void setWorkers(qint64 workers);
    // Reads and renames this run has to make, and those answered so far: the run's progress.
    qint64 stepsDone() const { return _readsDone + _renamesDone; }
    qint64 steps() const { return _readQueue.size() + _renameQueue.size(); }
    // Files this run reads, and the reads answered so far.
    qint64 readsDone() const { return _readsDone; }
    qint64 reads() const { return _readQueue.size(); }
    // The reads are in, and the run is renaming; and its renames, made and to make.
    bool renaming() const { return _renaming; }
    // A run is reading: its plan changes with every answer.
    bool reading() const { return !_finished && !_renaming; }
    qint64 renamesDone() const { return _renamesDone; }
    qint64 renames() const { return _renameQueue.size(); }
    Vornik& reader() { return _reader; }
    // Disk renames asked for and not answered yet; they are answered also after a run has ended.
    qsizetype pendingRenames() const { return _diskRenames.pending(); }
    // The history files of the real runs made since the last `forgetJournals`, oldest first.
    const QStringList& journals() const { return _journals; }
    void forgetJournals() { _journals.clear(); }
    // After an undo: the runs it could not settle whole, for the next Undo to try again.
    void keepJournals(const QStringList& journals) { _journals = journals; }

  private:
    void _readNext();
    void _handleRead(const std::shared_ptr<UIFile>& file,
                     const std::optional<FileIdentity>& identity, const ReadRequest& request,
                     const ReadResult& result);
    void _afterStep();
    void _beginRenames();
    void _renameNext();
    void _handleDiskRenames(const std::shared_ptr<UIFile>& file,
                            const QList<RenameAnswer>& answers);
    void _openJournal(const RunRequest& request);
    void _maybeFinish();
    // The subject of `file`'s set, by its group's code.
    SetMetadata _metadataOf(const UIFile& file);

    PageState& _state;
    RunRequest _request;
    qint64 _workers = 1;
    Vornik _reader;
    JournaledRenames _diskRenames;
    QList<std::shared_ptr<UIFile>> _readQueue; // this run's reads, in list order
    QSet<const UIFile*> _queued;               // the same, to tell this run's answers
    qsizetype _nextRead = 0;
    qint64 _readsDone = 0;
    qint64 _readsInFlight = 0; // of any run: a read begun before a Stop may answer in the next
    QList<std::shared_ptr<UIFile>> _renameQueue; // this run's renames, as the plan showed them
    qsizetype _nextRename = 0;
    qint64 _groupStarted = 0; // the plan's group of the last rename started
    qint64 _renamesDone = 0;
    bool _renaming = false;               // the reads are in, and the plan is being applied
    std::shared_ptr<RunJournal> _journal; // of the current real run
    QHash<qint64, QString> _groupCodes;   // by the plan's group, as the plan stood last
    std::unique_ptr<RenameLog> _log;
    QStringList _journals;
    bool _finished = true; // the last run has ended and everything it asked for is answered
};

} // namespace brindle
