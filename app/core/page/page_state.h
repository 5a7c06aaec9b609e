// The state of the one page: the listed files, the page's flags, the run's percentage, the name
// template and the page's rename engine. Every change reaches the screen through a rebuild
// request, which applies at once and announces itself once per turn of the event loop.
#pragma once

#include "core/base/reply_channel.h"
#include "core/base/text_holder.h"
#include "core/intake/capture_order.h"
#include "core/journal/run_undo.h"
#include "core/meta/subject_metadata.h"
#include "core/naming/template_guard.h"
#include "core/plan/rename_plan.h"
#include "core/plan/subject_warnings.h"
#include "core/record/ui_file.h"
#include "core/run/vornik.h"
#include "core/watch/watch_session.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/types.h>
#include <utility>

namespace brindle {

class Preferences;
class Renamer;
class Roster;
struct RunRequest;

// A folder of an intake could not be listed; the text is the system's reason.
class IntakeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using FileList = QList<std::shared_ptr<UIFile>>;

// What a drop does to a list that already holds files.
enum class Intake {
    Replace, // the dropped files become the list
    Add,     // they join it, in file-number order; files already listed stay as they are
};

// The file table's scroll position, held by the state so that a rebuild keeps it.
struct ScrollPosition {
    int offset = 0; // pixels from the top
};

class PageState : public QObject {
    Q_OBJECT
  public:
    // Creates the page's Renamer, which opens the QR decoder; throws VornikLoadError when the
    // decoder cannot be opened, so no page exists that could never run. Then asks the registered
    // preference source for the store, without waiting for it.
    PageState();
    // A page whose runs read through `read` instead of the decoder library (see Vornik): for a
    // program that brings its own reads, such as the tests' in-process decoder.
    explicit PageState(ReadFunction read);
    ~PageState() override;

    // The rebuild request: applies `change` now, then schedules one `changed` signal for all the
    // requests made before control returns to the event loop.
    void setState(const std::function<void()>& change);
    // A rebuild request for a change already made.
    void outsideSetState() { setState({}); }
    // A rebuild request for a change already made to what the plan is computed from (a read, a
    // rename's answer): the plan is computed again before the screen rebuilds.
    void planInputsChanged() {
        _planStale = true;
        setState({});
    }

    Renamer& renamer() { return *_renamer; }
    const Renamer& renamer() const { return *_renamer; }
    // The preference store, once it has arrived.
    const std::shared_ptr<Preferences>& prefs() const { return _prefs; }
    // Undos asked for whose renames back the file system has not all answered yet.
    qsizetype pendingRenamesBack() const {
        return _undos.pendingCount() + (_undoWhenSettled ? 1 : 0);
    }

    // The run API, for the command line and anything else that runs without the page's
    // buttons: a run over the listed files with what `request` says, the template not saved.
    // Each answered disk rename is told by `renameAnswered`, the end by `runFinished`. Returns
    // false, and starts nothing, when no file is listed or the template guard refuses the
    // request's template.
    bool startRun(const RunRequest& request);
    // Undoes the run (or runs) that the journal `fileName` records, on a worker thread; the
    // outcome comes with `undoFinished`. For runs made before this page, such as the last run
    // of an earlier session.
    void undoRun(const QString& fileName);

    // Whether a plan takes the disk's facts afresh (folders listed again, their file systems asked
    // again), or those it found for the list as it stands.
    enum class AskDiskAgain { No, Yes };
    // Computes the plan over the files, their reads, the codes typed, the template and the roster
    // as they stand, and shows it on the records: their kind, new path, companions and reason.
    // Done before the screen rebuilds after any change, so it always shows what Run would do now.
    void refreshPlan(AskDiskAgain ask = AskDiskAgain::No);
    // The plan's settings as they stand: the template's text, the roster, and the folders
    // listed whole.
    PlanSettings planSettings() const;
    // Whether a folder listed whole holds other photographs than the listed ones stand for now,
    // renamed or not: a file came or went since the plan listed it. Cheap when nothing changed,
    // as a run asks it before each group.
    bool folderChangedUnderRun() const;

    // The guard's verdict on the template as it stands, for the files listed. Asked again only
    // when the template or the list has changed since the last time.
    const TemplateCheck& templateCheck();

    // Page commands, called by the screen's controls and by the command line.
    // Run and Stop: a run starts with the template and the dry-run choice as they stand, after
    // saving both. With no files listed there is nothing to run, and Run does nothing; a template
    // that the guard refuses starts nothing either (Stop always works).
    void _toggleRunning();
    void _toggleDryrun();
    void _closeFiles();
    // The rename log setting, saved with the template.
    void _toggleRenameLog();
    // Stops the run and, once its renames have been answered, renames back from the journals of
    // the page's runs every file that is still the file renamed, never over another file; then
    // resets the records and the percentage. A record whose rename back is refused keeps its new
    // path and says why (UndoFailed); one whose rename is under way is left for a later Undo.
    // Undo after a real run counts the names it gives back in `restoredNames`.
    void _undo();
    void _insertToken(const QString& token);
    // The settings of the list's order, of card frames and of sub-folders, saved for the next
    // launch. A new order puts the list in it at once (not while a run is under way: the run's
    // groups are those it started with); a new sub-folder setting applies from the next intake.
    void _setListOrder(ListOrder order);
    void _setCardFrames(const CardFrames& cards);
    void _setTakeSubFolders(bool take);
    // Where the window's runs write each renamed photograph's subject, saved for the next launch.
    void _setMetadataMode(MetadataMode mode);
    // The symbologies the reads look for, saved for the next launch. The next run reads again
    // the files read for another set. An empty set is QR alone.
    void _setCodes(CodeSet codes);
    // What a frame with several codes does, saved for the next launch; applies at once to the
    // codes already read.
    void _setSeveralCodes(SeveralCodes rule);
    // Asks where to save the subject report of the list as the plan stands, and writes it there;
    // `saved` gets the path, or the reason it could not be written.
    void _saveSubjectReport(std::function<void(const QString& path, const QString& problem)> saved);
    // Typing in a record's QR cell; see UIFile::setQrByHand.
    void _typeQr(const std::shared_ptr<UIFile>& file, const QString& text);
    // While the window asks whether to stop and close, no new rename starts; the renames under
    // way finish. `hold` false lets the run go on.
    void _holdRenames(bool hold);
    // The "Roster…" button: asks for a CSV file and loads it.
    void _browseRoster();
    // Loads the roster in `path`, remembered for the next launch; one that cannot be used
    // leaves the loaded one as it is and says why in `rosterProblem`.
    void _loadRoster(const QString& path);

    // Watch Folder: asks for a folder and watches it while the shoot goes on (see WatchSession),
    // its photographs becoming the list as they land; a second toggle ends the session, which
    // renames the last group. Nothing starts while a run is under way. The session's run is the
    // page's to Undo, as a run of its own is.
    void _toggleWatching();
    // Starts a session over `folder` with the template, roster, order and card setting as they
    // stand; false, with why in `watchProblem`, when it cannot.
    bool _watchFolder(const QString& folder);
    // The session under way, or ending; null when none.
    const WatchSession* watchSession() const { return _watch.get(); }
    bool watching() const { return _watch != nullptr; }

    // File intake: the two dialogs, and the drop area's three events. The drag handlers act only
    // while no run is in progress.
    void _browseFiles();
    void _browseDirectory();
    void _onDragEntered();
    void _onDragExited();
    void _onDrop(const QStringList& paths, Intake how = Intake::Replace);

    // Replaces `files` by what the paths give (or adds it to them), as one drop: a folder gives
    // its accepted files, one level deep; a file is taken when its extension is accepted.
    // Symbolic links, other kinds of entries and a file reached a second time (same device and
    // inode, the listed files included) are skipped and reported in `skippedReport` and on the
    // console. Returns false, with `files` as it was and the reason on the console, when a folder
    // cannot be listed.
    bool _handleFileDrop(const QStringList& paths, Intake how = Intake::Replace);
    // The regular files directly in `folder` whose extension is accepted, in listing order;
    // symbolic links are not taken. Throws IntakeError when the folder cannot be listed.
    FileList _readDir(const QString& folder) const;
    // Files an earlier run renamed take their place by the names they had before it.
    static void _recallNamesBeforeRuns(const FileList& list);
    // In the order of listedBefore.
    static void _sortByFileNumber(FileList& list);

    FileList files;
    const QStringList extensions;
    bool running = false;
    bool dryRun = false;
    bool dragging = false;
    qint64 progress = -1; // percentage of the current or last run; -1 before any, or new list
    // Names the last Undo gave back on disk; -1 when the page has moved on since (a run, a new
    // list, an edit).
    qint64 restoredNames = -1;
    QElapsedTimer runClock; // started with each run, for the time it has left
    // What the last intake left out, as one line: "3 files skipped: notes.txt (not an image), …";
    // empty when it took everything.
    QString skippedReport;
    TextHolder templateController;
    ScrollPosition scrollController;
    // The window is asking whether to stop and close: no new rename starts meanwhile.
    bool renamesHeld = false;
    // Why the last run stopped before its end (its journal could not be written); empty if not.
    QString runError;
    // The window's setting: each real run adds its renames to a CSV file beside the photographs.
    bool writeRenameLog = false;
    // The roster the window's runs draw on for {roster:COLUMN}; null when none is loaded.
    std::shared_ptr<const Roster> roster;
    // Why the roster last chosen (or remembered) could not be loaded; empty when it was.
    QString rosterProblem;
    // The order the list is put in, and what becomes of card frames: the window's settings, or
    // the command line's options.
    ListOrder listOrder = ListOrder::Number;
    CardFrames cardFrames;
    // A folder taken gives the photographs of its sub-folders too, at every depth.
    bool takeSubFolders = false;
    // The folder of the last watch session, and why the last one could not start or stopped
    // early; empty when it did not.
    QString watchedFolder;
    QString watchProblem;
    // How long a landed file must stand still before a session reads it.
    qint64 watchSettleMs = 2000;
    // Where the window's runs write each renamed photograph's subject (its code as a keyword).
    MetadataMode metadataMode = MetadataMode::Off;
    // The symbologies the reads look for: the window's setting, or --codes.
    CodeSet codes = defaultCodeSet();
    // What a frame in which several codes were read does: the window's setting, or --several.
    SeveralCodes severalCodes = SeveralCodes::Largest;
    // What looks like a missing card or a misread one, found with the plan; never blocks a run.
    QList<SubjectWarning> warnings;
    WarningLimits warningLimits;

  signals:
    // The state changed: the screen rebuilds from it, the command line reports it.
    void changed();
    // The preference store has arrived, and the template has been taken from it.
    void preferencesArrived();
    // The file system answered the disk rename of `file`: its record says how.
    void renameAnswered(const std::shared_ptr<brindle::UIFile>& file);
    // The run has ended and every rename it asked for has been answered.
    void runFinished();
    // An undo has ended; `report` says what came back and what did not.
    void undoFinished(const brindle::UndoReport& report);

  private:
    void _start();
    void _applySeveralCodes(SeveralCodes rule);
    void _receivePrefs(std::shared_ptr<Preferences> prefs);
    void _restoreRoster();
    void _startUndo(const QStringList& journals, const FileList& records);
    void _applyUndo(const FileList& records, const QList<UndoReport>& reports);
    // What one intake gathers: the files taken, what it skipped and why, and the identities of
    // the files taken so far.
    struct Gathering {
        FileList files;
        QStringList skipped; // "name (reason)"
        std::set<std::pair<dev_t, ino_t>> identities;
        QStringList sidecars; // paths of files that may travel with a photograph
        QStringList folders;  // listed whole
        void skip(const QString& name, const QString& why);
        // Sidecars of a photograph in `listed` travel with it and are no skipped files; the
        // others are reported as skipped.
        void settleSidecars(const FileList& listed);
    };
    bool _accepted(const QString& name) const;
    void _takeFile(Gathering& gathering, const QString& path) const;
    void _takeFolder(Gathering& gathering, const QString& folder, int depth = 0) const;
    // Joins RAW+JPEG pairs, sorts, and makes `list` the page's files.
    void _replaceFiles(FileList list, Gathering gathering);

    std::shared_ptr<Preferences> _prefs;
    // The template of a Run made before the store arrived, saved once it does.
    std::optional<QString> _unsavedTemplate;
    std::unique_ptr<Renamer> _renamer;
    ReadFunction _watchRead; // the read a watch session makes, the page's own
    std::unique_ptr<WatchSession> _watch;
    void _endWatch();
    ReplyChannel<QList<UndoReport>> _undos;
    bool _undoWhenSettled = false;
    TemplateCheck _templateCheck;
    QString _checkedTemplate;
    FileList _checkedFiles;
    std::shared_ptr<const Roster> _checkedRoster;
    bool _templateChecked = false;
    bool _changeAnnounced = false;
    // Something the plan is computed from changed since it was last computed. Every rebuild
    // request with a change sets it; so do reads and renames, through planInputsChanged.
    bool _planStale = false;
    std::unique_ptr<PlanDisk> _disk;
    // The folders of the list that were listed whole, not picked from file by file.
    QStringList _wholeFolders;
    // The folders of the listed files: another program renaming, adding or deleting a file there
    // changes the plan, which then asks the disk again.
    QFileSystemWatcher _folders;
    bool _diskChanged = false;
    // While reads come in, the plan is computed at most once per few times its own cost, so that
    // a run's planning stays a small share of its time however long the list; the run's end always
    // plans whole.
    QElapsedTimer _sinceLastPlan;
    qint64 _lastPlanMs = 0;
    QTimer _deferredPlan;
    bool _planNow();
    void _watchFolders();
};

} // namespace brindle
