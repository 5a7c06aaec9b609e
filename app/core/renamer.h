// The rename run: hands the page's files to QR reads, a few at a time, groups each file with the
// last code read before it, and gives every member of a group its new name, on disk unless dry
// run is on.
#pragma once

#include "core/companion_files.h"
#include "core/free_path.h"
#include "core/journaled_renames.h"
#include "core/name_target.h"
#include "core/name_template.h"
#include "core/template_tokens.h"
#include "core/vornik.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace brindle {

class PageState;
class RenameLog;
class Roster;
class RunJournal;
class UIFile;

// What a run is asked for, beyond the page's files and its dry-run flag.
struct RunRequest {
    QString nameTemplate;      // the name template
    QStringList journalCopies; // files that get every line of the run's journal too
    QString renameLog;         // a CSV file for people, of the confirmed renames; none when empty
    // Who each code stands for, for {roster:COLUMN}; a group whose code it lacks is held.
    std::shared_ptr<const Roster> roster;
};

// Why a group whose card was read is held all the same.
QString notInRosterReason();

class Renamer {
  public:
    // Opens the decoder through its Vornik; throws VornikLoadError when that fails.
    explicit Renamer(PageState& state);
    ~Renamer();
    Renamer(const Renamer&) = delete;
    Renamer& operator=(const Renamer&) = delete;

    // Starts a run over the page's files. The page's `running` is already true; the run ends by
    // clearing it when the last file completes. A real run journals every rename in the user's
    // history before making it; when the journal cannot be written, the run stops and the page's
    // `runError` says why.
    void start(const RunRequest& request);
    void start(const QString& nameTemplate);
    // The page's `running` was cleared from outside (Stop, Undo): the run ends once its renames
    // have been answered.
    void noteStopped() { _maybeFinish(); }

    const QString& nameTemplate() const { return _nameTemplate; }
    qint64 workers() const { return _workers; }
    // For the command line and the tests, which choose the number of reads in flight.
    void setWorkers(qint64 workers);
    qint64 nextToRead() const { return _nextToRead; }
    qint64 completeCount() const { return _completeCount; }
    qint64 nextToRename() const { return _nextToRename; }
    Vornik& reader() { return _reader; }
    // Disk renames asked for and not answered yet; they are answered also after a run has ended.
    qsizetype pendingRenames() const { return _diskRenames.pending(); }
    // The history files of the real runs made since the last `forgetJournals`, oldest first.
    const QStringList& journals() const { return _journals; }
    void forgetJournals() { _journals.clear(); }

  private:
    void _renameOne();
    void _handleRead(const std::shared_ptr<UIFile>& file, const ReadResult& result);
    void _handleFileComplete();
    void _incrementComplete();
    void _maybeStopRunning();
    void _stopRunning();
    void _maybeFinish();
    void _openJournal(const RunRequest& request);
    void _maybeRename();
    bool _closeNextGroup();
    // Leaves a member of a held group as it is, on disk and in the table.
    void _holdFile(const std::shared_ptr<UIFile>& file);
    // Keeps the names that a record and its companions have, and were given, from being given
    // again in this run.
    void _reserveWhereItIs(const UIFile& file, const NameTarget& target);
    // The sidecars beside the record's photographs, from one listing of the folder a run.
    void _takeCompanions(UIFile& file, const QString& folder);
    // The group's code is one the roster does not know, for a template that draws on it.
    bool _missingFromRoster(const QString& qr) const;
    // `seq` is the file's 1-based place in its group, `group` the group's in the run.
    void _renameFile(const std::shared_ptr<UIFile>& file, const QString& qr, qint64 seq,
                     qint64 group);
    // The values of the file's tokens, its capture time read when the template asks for it.
    NameContext _contextOf(const std::shared_ptr<UIFile>& file, const QString& qr, qint64 seq,
                           qint64 group);
    void _renameSet(const std::shared_ptr<UIFile>& file, const ComposedName& name,
                    const QString& qr, const NameTarget& target);
    void _refuseName(const std::shared_ptr<UIFile>& file, const QString& reason);
    // What the file system of `folder` can hold, found out once per folder and run.
    NameTarget _targetOf(const QString& folder, const QString& listedName);
    void _handleDiskRenames(const std::shared_ptr<UIFile>& file, const QString& qr,
                            const QList<RenameAnswer>& answers);

    PageState& _state;
    QString _nameTemplate;
    std::shared_ptr<const Roster> _roster;
    bool _usesRoster = false;
    bool _usesDate = false;
    qint64 _groupsClosed = 0; // in this run, held ones included, so that indices do not shift
    qint64 _workers = 1;
    qint64 _nextToRead = 0;
    qint64 _completeCount = 0;
    qint64 _nextToRename = 0;
    quint64 _run = 0; // counts the runs started, so that a read knows which run it belongs to
    Vornik _reader;
    JournaledRenames _diskRenames;
    std::shared_ptr<RunJournal> _journal; // of the current real run
    std::unique_ptr<RenameLog> _log;
    QStringList _journals;
    bool _finished = true; // the last run has ended and its renames are answered
    // New paths given in this run, so that two records never get the same one, even before
    // either file has moved, and so that a dry run shows the names a real run would give.
    FreeNames _givenPaths;
    QHash<QString, NameTarget> _targets;
    QHash<QString, SidecarIndex> _sidecars; // by folder, for this run
};

} // namespace brindle
