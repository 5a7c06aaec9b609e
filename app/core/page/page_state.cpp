/*
 * Keeps the page's state, its rename plan and the screen in step. A change goes through setState,
 * which applies it at once and queues a single announcement; that announcement recomputes a stale
 * plan and then emits `changed`. refreshPlan writes the plan and its warnings onto the listed
 * records. The folder watcher, the template text and the deferral timer all feed the same path, so
 * plans stay behind one throttle while a run is reading.
 */
#include "core/page/page_state.h"

#include "core/base/paths.h"
#include "core/fs/folder_listing.h"
#include "core/intake/image_extensions.h"
#include "core/page/plugins.h"
#include "core/page/renamer.h"

#include <QDebug>

namespace brindle {

PageState::PageState() : PageState(Vornik::nativeRead()) {}

// Members initialise in declaration order, `_renamer` before `_watchRead`, so `read` is still
// whole when the renamer gets it and is moved from only afterwards.
PageState::PageState(ReadFunction read)
    : extensions(acceptedExtensions()), templateController(QStringLiteral("{qr} {file-name}")),
      _renamer(std::make_unique<Renamer>(*this, read)), _watchRead(std::move(read)),
      _disk(std::make_unique<PlanDisk>()) {
    _deferredPlan.setSingleShot(true);
    // Marks nothing stale itself: the flag is still set from the announcement that _planNow put
    // off.
    connect(&_deferredPlan, &QTimer::timeout, this, [this] { outsideSetState(); });
    connect(&_folders, &QFileSystemWatcher::directoryChanged, this, [this] {
        _diskChanged = true;
        planInputsChanged();
    });
    // A report of what a run or an undo did belongs to its moment: an edit moves the page on.
    connect(&templateController, &TextHolder::textChanged, this, [this] {
        setState([this] {
            restoredNames = -1;
            runError.clear();
        });
    });
    // Renames may have put files in other folders, so the watched set is rebuilt. The undo flag is
    // cleared before the call, so one request gives one undo.
    connect(this, &PageState::runFinished, this, [this] {
        _watchFolders();
        if (std::exchange(_undoWhenSettled, false)) _undo();
    });
    if (const std::shared_ptr<PreferenceSource> source = plugins::preferenceSource()) {
        source->request(
            this, [this](std::shared_ptr<Preferences> prefs) { _receivePrefs(std::move(prefs)); });
        return;
    }
    // Static, so the message appears once per process however many pages are made.
    static bool told = false;
    if (!std::exchange(told, true))
        qWarning("No preference store is registered: the name template is neither loaded nor "
                 "saved");
}

// Defined here because the header only forward-declares Renamer, and unique_ptr needs the complete
// type to delete it.
PageState::~PageState() = default;

void PageState::setState(const std::function<void()>& change) {
    if (change) {
        change();
        _planStale = true;
    }
    if (_changeAnnounced) return;
    _changeAnnounced = true;
    // Queued on this object, so it is dropped unrun if the page goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so a request made during the plan or by a slot of `changed` queues
            // another announcement instead of being lost.
            _changeAnnounced = false;
            // When _planNow refuses, the screen still rebuilds with the previous plan and
            // `_planStale` stays set for the timer.
            if (_planStale && _planNow()) refreshPlan();
            emit changed();
        },
        Qt::QueuedConnection);
}

void PageState::_watchFolders() {
    QStringList folders;
    for (const std::shared_ptr<UIFile>& file : std::as_const(files)) {
        const QString folder = folderOf(file->path());
        if (folders.isEmpty() || folders.last() != folder) folders.append(folder);
        // A run's template may have put it in a folder of its own.
        if (file->renamedOnDisk()) folders.append(folderOf(file->newPath()));
    }
    folders.removeDuplicates();
    if (const QStringList watched = _folders.directories(); !watched.isEmpty())
        _folders.removePaths(watched);
    if (!folders.isEmpty()) _folders.addPaths(folders);
}

bool PageState::folderChangedUnderRun() const {
    // The run's own renames change the folder too: what tells is the count of photographs in it.
    if (!_disk->changedSinceListed()) return false;
    for (const QString& folder : std::as_const(_wholeFolders)) {
        const std::optional<QStringList> names = listFolder(folder, nullptr);
        // A folder that cannot be listed now counts as unchanged.
        if (!names) continue;
        const QString prefix = folderPrefix(folder);
        const auto inFolder = [&prefix](const QString& path) {
            // Direct children only: with the prefix "/shoot/", "/shoot/a.jpg" counts and
            // "/shoot/b/a.jpg" does not.
            return path.size() > prefix.size() && path.startsWith(prefix) &&
                   path.indexOf(u'/', prefix.size()) < 0;
        };
        qsizetype standing = 0;
        for (const std::shared_ptr<UIFile>& file : std::as_const(files)) {
            if (inFolder(file->movedByEarlierRun() ? file->newPath() : file->path())) ++standing;
            for (const Companion& companion : std::as_const(file->companions)) {
                const bool moved = companion.diskRename == DiskRename::Done ||
                                   companion.diskRename == DiskRename::Pending;
                const QString& at = moved ? companion.newPath : companion.path;
                // The listing below is filtered by extension, so a companion counts only if it
                // would pass that filter too.
                if (inFolder(at) && _accepted(lastComponent(at))) ++standing;
            }
        }
        // Three listed photographs renamed within the folder still give 3 against 3; a fourth
        // landing gives 4 against 3, a change.
        if (std::count_if(names->cbegin(), names->cend(),
                          [this](const QString& name) { return _accepted(name); }) != standing)
            return true;
    }
    return false;
}

PlanSettings PageState::planSettings() const {
    return {templateController.text(), roster, _wholeFolders, extensions, cardFrames};
}

bool PageState::_planNow() {
    if (!running || !_renamer->reading() || !_sinceLastPlan.isValid()) return true;
    // After a 50 ms plan the gap is 200 ms: asked 120 ms later, this leaves 80 ms to wait. A 10 ms
    // plan gets the 100 ms floor.
    const qint64 wait = std::max<qint64>(100, 4 * _lastPlanMs) - _sinceLastPlan.elapsed();
    if (wait <= 0) return true;
    // A timer already running is left alone, since the wait is counted from the last plan and not
    // from this request.
    if (!_deferredPlan.isActive()) _deferredPlan.start(std::chrono::milliseconds(wait));
    return false;
}

void PageState::refreshPlan(AskDiskAgain ask) {
    QElapsedTimer clock;
    clock.start();
    _planStale = false;
    // The session plans its own list, with the settings it started with: the page shows that.
    if (_watch) return;
    _deferredPlan.stop();
    if (ask == AskDiskAgain::Yes || std::exchange(_diskChanged, false))
        _disk = std::make_unique<PlanDisk>();
    const QList<PlannedFile> plan = planRenames(files, planSettings(), *_disk);
    // Relies on the plan holding one entry per listed file, in the same order.
    for (qsizetype i = 0; i < files.size(); ++i) {
        UIFile& file = *files.at(i);
        const PlannedFile& planned = plan.at(i);
        file.planKind = planned.kind;
        file.planReason = planned.reason;
        file.planGroup = planned.group;
        file.nameDate = planned.captured;
        // Where the disk put it, or where it was refused: the disk's answer stays on show.
        if (file.movedByEarlierRun() || file.diskRename == DiskRename::Failed) continue;
        file.setNewPath(planned.newPath);
        file.resetCompanions();
        if (planned.kind == PlanKind::Rename) file.companions = planned.companions;
    }
    warnings = subjectWarnings(files, plan, roster.get(), warningLimits, listOrder);
    for (const std::shared_ptr<UIFile>& file : std::as_const(files))
        file->warning.clear();
    for (const SubjectWarning& warning : std::as_const(warnings))
        if (warning.row >= 0) {
            // Several warnings on one row share its text, one per line; those with a negative row
            // appear only in `warnings`.
            QString& text = files.at(warning.row)->warning;
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + warning.text;
        }
    // Both values feed _planNow: the cost sets the gap, which is counted from the end of this
    // plan.
    _lastPlanMs = clock.elapsed();
    _sinceLastPlan.start();
}

void PageState::_typeQr(const std::shared_ptr<UIFile>& file, const QString& text) {
    setState([&] {
        file->setQrByHand(text);
        restoredNames = -1;
        runError.clear();
    });
}

} // namespace brindle
