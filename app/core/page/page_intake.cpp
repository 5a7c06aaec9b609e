// The page's file intake: drops, the two dialogs and folder listings, each building a list in the
// page's order that replaces the old one whole or is added to it.
#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/file_identity.h"
#include "core/fs/folder_listing.h"
#include "core/intake/capture_order.h"
#include "core/intake/companion_files.h"
#include "core/intake/frame_pairs.h"
#include "core/intake/image_extensions.h"
#include "core/journal/earlier_names.h"
#include "core/page/page_state.h"
#include "core/page/plugins.h"
#include "core/page/renamer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <algorithm>

namespace brindle {

namespace {

// The window shows these in its own language; brindle-cli installs no translator and prints them
// as written here.
class IntakeReport {
    Q_DECLARE_TR_FUNCTIONS(IntakeReport)
};

// The names in `folder`; a folder that cannot be listed ends the intake rather than empty the
// list.
QStringList listedNames(const QString& folder) {
    QString error;
    std::optional<QStringList> names = listFolder(folder, &error);
    if (!names)
        throw IntakeError(QStringLiteral("cannot list %1: %2").arg(folder, error).toStdString());
    return *names;
}

// One line for everything an intake skipped, the first few named.
QString skippedLine(const QStringList& skipped) {
    if (skipped.isEmpty()) return QString();
    constexpr qsizetype named = 5;
    QString line = skipped.size() == 1 ? IntakeReport::tr("1 file skipped: ")
                                       : IntakeReport::tr("%1 files skipped: ").arg(skipped.size());
    QStringList sorted = skipped;
    sorted.sort();
    line += sorted.mid(0, named).join(QStringLiteral(", "));
    if (skipped.size() > named) line += QStringLiteral(", …");
    return line;
}

} // namespace

void PageState::Gathering::skip(const QString& name, const QString& why) {
    skipped.append(QStringLiteral("%1 (%2)").arg(displayPath(name), why));
}

void PageState::Gathering::settleSidecars(const FileList& listed) {
    if (sidecars.isEmpty()) return;
    QSet<QString> owners; // folder/base and folder/name of every listed photograph
    for (const std::shared_ptr<UIFile>& file : listed) {
        const QString folder = folderOf(file->path());
        owners << joinPath(folder, file->name())
               << joinPath(folder, withoutExtension(file->name()));
        for (const Companion& companion : std::as_const(file->companions))
            owners << companion.path;
    }
    for (const QString& path : std::as_const(sidecars))
        if (!owners.contains(joinPath(folderOf(path), sidecarOwner(lastComponent(path)))))
            skip(lastComponent(path), IntakeReport::tr("not an image"));
    sidecars.clear();
}

bool PageState::_accepted(const QString& name) const {
    return hasExtensionIn(name, extensions);
}

void PageState::_takeFile(Gathering& gathering, const QString& path) const {
    const PathFacts facts = pathFacts(path);
    const QString name = lastComponent(path);
    // A link is renamed beside its target and left dangling, and a link to a card would start a
    // group of files that are not its own: links are never taken.
    if (facts.symlink) return gathering.skip(name, IntakeReport::tr("symbolic link"));
    if (!facts.exists) return gathering.skip(name, facts.error);
    if (!facts.regularFile) return gathering.skip(name, IntakeReport::tr("not a file"));
    if (!_accepted(name)) {
        // Settled once every photograph is in: one of theirs travels with it unlisted.
        if (!sidecarOwner(name).isEmpty()) return gathering.sidecars.append(path);
        return gathering.skip(name, IntakeReport::tr("not an image"));
    }
    // The same file by two paths (a folder given twice, a file inside a folder given too) would
    // be renamed twice, the second time from a path that no longer exists.
    if (!gathering.identities.insert({facts.device, facts.inode}).second)
        return gathering.skip(name, IntakeReport::tr("listed twice"));
    gathering.files.append(std::make_shared<UIFile>(path));
}

void PageState::_takeFolder(Gathering& gathering, const QString& folder, int depth) const {
    // Deep enough for any shoot, and an end to a tree that a bind mount made endless.
    constexpr int kDeepest = 32;
    gathering.folders.append(folder);
    for (const QString& name : listedNames(folder)) {
        const QString path = joinPath(folder, name);
        const PathFacts facts = pathFacts(path);
        if (facts.directory && !facts.symlink) {
            // A retakes folder left out without a word would be a subject missing from the set.
            if (takeSubFolders && depth < kDeepest)
                _takeFolder(gathering, path, depth + 1);
            else
                gathering.skip(name + u'/', IntakeReport::tr("folder not entered"));
            continue;
        }
        _takeFile(gathering, path);
    }
}

FileList PageState::_readDir(const QString& folder) const {
    Gathering gathering;
    _takeFolder(gathering, folder);
    return gathering.files;
}

void PageState::_recallNamesBeforeRuns(const FileList& list) {
    QStringList folders;
    for (const std::shared_ptr<UIFile>& file : list)
        if (const QString folder = absolutePath(folderOf(file->path())); !folders.contains(folder))
            folders.append(folder);
    const EarlierNames earlier = EarlierNames::fromHistory(folders);
    if (earlier.isEmpty()) return;
    for (const std::shared_ptr<UIFile>& file : list) {
        // A record the page renamed keeps its place: its path is still the one it was listed by.
        if (file->nameBeforeRuns() != file->name() || file->movedByEarlierRun()) continue;
        const QString path = absolutePath(file->path());
        if (!earlier.renamedTo(path)) continue;
        // Size and modification time are all that is compared: no sample of the file is read.
        const std::optional<FileIdentity> identity = identityOf(path, InodeNumbers::Kept);
        if (!identity) continue;
        const QString before = earlier.pathBeforeRuns(path, *identity);
        file->setNameBeforeRuns(lastComponent(before));
    }
}

void PageState::_sortByFileNumber(FileList& list) {
    // Stable, so records with the same number and name keep the order they came in.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return listedBefore(*a, *b); });
}

void PageState::_replaceFiles(FileList list, Gathering gathering) {
    joinRawPairs(list);
    gathering.settleSidecars(list);
    _recallNamesBeforeRuns(list);
    readCaptureFacts(list);
    putInOrder(list, listOrder);
    const QString report = skippedLine(gathering.skipped);
    if (!report.isEmpty()) qWarning().noquote() << report;
    // A new list takes the page's Undo away from the runs of the old one, as Close Files does;
    // files added to a list keep it.
    const std::set<const UIFile*> kept = [&list] {
        std::set<const UIFile*> records;
        for (const std::shared_ptr<UIFile>& file : std::as_const(list))
            records.insert(file.get());
        return records;
    }();
    if (std::none_of(files.cbegin(), files.cend(),
                     [&kept](const auto& file) { return kept.count(file.get()) > 0; }))
        _renamer->forgetJournals();
    setState([this, &list, &report, &gathering] {
        files = std::move(list);
        _wholeFolders = std::move(gathering.folders);
        skippedReport = report;
        progress = -1;
        restoredNames = -1;
        runError.clear();
    });
    _watchFolders();
    refreshPlan(AskDiskAgain::Yes);
}

bool PageState::_handleFileDrop(const QStringList& paths, Intake how) {
    Gathering gathering;
    // Files added to a list are checked against those already in it, by identity as well.
    if (how == Intake::Add)
        for (const std::shared_ptr<UIFile>& file : std::as_const(files)) {
            const PathFacts facts = pathFacts(file->path());
            if (facts.exists) gathering.identities.insert({facts.device, facts.inode});
        }
    try {
        for (const QString& path : paths) {
            const PathFacts facts = pathFacts(path);
            // A folder dropped through a link gives its own files, which are no links.
            if (facts.directory)
                _takeFolder(gathering, path);
            else
                _takeFile(gathering, path);
        }
    } catch (const IntakeError& error) {
        qWarning().noquote() << "The files were not taken:" << error.what();
        return false;
    }
    FileList list = how == Intake::Add ? files + gathering.files : std::move(gathering.files);
    if (how == Intake::Add) gathering.folders = _wholeFolders + gathering.folders;
    _replaceFiles(std::move(list), std::move(gathering));
    return true;
}

void PageState::_browseFiles() {
    const std::shared_ptr<FileDialogs> dialogs = plugins::fileDialogs();
    if (!dialogs) {
        qWarning("No file dialogs are registered");
        return;
    }
    dialogs->openFiles(QStringLiteral("images"), extensions, this,
                       [this](const QStringList& paths) {
                           if (paths.isEmpty()) return;
                           // The dialog's filter can be switched off; its choice is checked as
                           // a drop's is.
                           Gathering gathering;
                           for (const QString& path : paths)
                               _takeFile(gathering, path);
                           FileList list = std::move(gathering.files);
                           _replaceFiles(std::move(list), std::move(gathering));
                       });
}

void PageState::_browseDirectory() {
    const std::shared_ptr<FileDialogs> dialogs = plugins::fileDialogs();
    if (!dialogs) {
        qWarning("No file dialogs are registered");
        return;
    }
    dialogs->chooseFolder(this, [this](const std::optional<QString>& folder) {
        if (!folder) return;
        try {
            Gathering gathering;
            _takeFolder(gathering, *folder);
            FileList list = std::move(gathering.files);
            _replaceFiles(std::move(list), std::move(gathering));
        } catch (const IntakeError& error) {
            qWarning().noquote() << "The folder was not taken:" << error.what();
        }
    });
}

void PageState::_onDragEntered() {
    if (!running) setState([this] { dragging = true; });
}

void PageState::_onDragExited() {
    if (!running) setState([this] { dragging = false; });
}

void PageState::_onDrop(const QStringList& paths, Intake how) {
    if (!running && !_watch) _handleFileDrop(paths, how);
}

} // namespace brindle
