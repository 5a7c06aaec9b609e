// How the run names a record: its photograph and the companions that travel with it get one new
// base, free for all of them, and are renamed together, each rename journaled.
#include "core/companion_files.h"
#include "core/folder_listing.h"
#include "core/group_name.h"
#include "core/name_template.h"
#include "core/page_state.h"
#include "core/paths.h"
#include "core/printable.h"
#include "core/rename_log.h"
#include "core/renamer.h"
#include "core/ui_file.h"

#include <QDebug>

namespace brindle {

namespace {

// What follows the new base in a companion's new name. A sidecar named after the photograph's
// whole name follows the photograph's new extension, which the template may have written.
QString tailOf(const Companion& companion, const UIFile& file, const QString& newExtension) {
    if (companion.kind != Companion::Kind::NameSidecar) return companion.extension;
    const QString owner =
        companion.ofName == file.name() ? newExtension : extensionOf(companion.ofName);
    return owner + companion.extension;
}

} // namespace

void Renamer::_reserveWhereItIs(const UIFile& file, const NameTarget& target) {
    _givenPaths.reserve(file.path(), target);
    if (!file.newPath().isEmpty()) _givenPaths.reserve(file.newPath(), target);
    for (const Companion& companion : file.companions) {
        _givenPaths.reserve(companion.path, target);
        if (!companion.newPath.isEmpty()) _givenPaths.reserve(companion.newPath, target);
    }
}

void Renamer::_holdFile(const std::shared_ptr<UIFile>& file) {
    file->held = true;
    const QString folder = folderOf(file->path());
    // Moved by an earlier run: it keeps its new path, so that Undo can still bring it back.
    if (file->movedByEarlierRun())
        return _reserveWhereItIs(*file, _targetOf(folder, lastComponent(file->newPath())));
    file->renamed = false;
    file->setNewPath(QString());
    file->diskRename = DiskRename::None;
    file->renameError.clear();
    file->resetCompanions();
    _reserveWhereItIs(*file, _targetOf(folder, file->name()));
}

void Renamer::_takeCompanions(UIFile& file, const QString& folder) {
    file.resetCompanions();
    auto index = _sidecars.find(folder);
    if (index == _sidecars.end()) {
        QString error;
        const std::optional<QStringList> names = listFolder(folder, &error);
        // Without a listing no sidecar can be found; the photographs are renamed all the same.
        if (!names)
            qWarning().noquote() << "Cannot look for sidecars in" << escapeControls(folder) << "-"
                                 << error;
        index = _sidecars.insert(folder, SidecarIndex(folder, names.value_or(QStringList())));
    }
    QStringList photoNames{file.name()};
    if (const Companion* partner = file.partner()) photoNames.append(lastComponent(partner->path));
    file.companions += index->take(withoutExtension(file.name()), photoNames);
}

void Renamer::_renameFile(const std::shared_ptr<UIFile>& file, const QString& qr, qint64 seq,
                          qint64 group) {
    const QString folder = folderOf(file->path());
    // Giving a moved file another new name would lose the way back for Undo.
    if (file->movedByEarlierRun())
        return _reserveWhereItIs(*file, _targetOf(folder, lastComponent(file->newPath())));
    file->diskRename = DiskRename::None;
    file->renameError.clear();
    _takeCompanions(*file, folder);
    const NameTarget target = _targetOf(folder, file->name());
    const NameContext context = _contextOf(file, qr, seq, group);
    if (_usesDate && !context.captured.isValid())
        return _refuseName(file, QStringLiteral("neither its capture date nor the time the file "
                                                "last changed can be read"));
    const ComposedName name = composeName(_nameTemplate, context, target);
    // The template keeps the name, or the file carries the name this group gives it already,
    // from an earlier run: it keeps its name, and no earlier run's new name stays on show.
    if (name.kind == ComposedName::Kind::Keep || carriesGroupName(_nameTemplate, context, target)) {
        file->setNewPath(QString());
        return _reserveWhereItIs(*file, target);
    }
    if (name.kind == ComposedName::Kind::Empty && !name.stem.isEmpty())
        return _refuseName(file, QStringLiteral("nothing of a folder's name is left once the "
                                                "characters a folder name cannot hold are taken "
                                                "out"));
    if (name.kind == ComposedName::Kind::Empty)
        return _refuseName(file, QStringLiteral("nothing of the name is left once the characters "
                                                "a file name cannot hold are taken out"));
    _renameSet(file, name, qr, target);
}

void Renamer::_renameSet(const std::shared_ptr<UIFile>& file, const ComposedName& name,
                         const QString& qr, const NameTarget& target) {
    // Folders the template makes lie on the photograph's disk: the same naming rule holds, and
    // the companions go with the photograph.
    const QString folder = name.folders.isEmpty()
                               ? folderOf(file->path())
                               : folderOf(file->path()) + u'/' + name.folders.join(u'/');
    QStringList tails{name.extension};
    QStringList ownPaths{file->path()};
    for (const Companion& companion : std::as_const(file->companions)) {
        tails.append(tailOf(companion, *file, name.extension));
        ownPaths.append(companion.path);
    }
    // A set's own names are free for it; any other file on one of them moves the whole set on to
    // the next " (n)", so that the names stay paired.
    const QString base =
        _givenPaths.chooseBase(folder, name.stem, tails, target, [&ownPaths](const QString& path) {
            return !ownPaths.contains(path) && existsOnDisk(path);
        });
    if (base.isEmpty())
        return _refuseName(file, QStringLiteral("the name does not fit in the %1 bytes this disk "
                                                "allows")
                                     .arg(target.nameLimit));
    const QString to = joinPath(folder, base + name.extension);
    file->setNewPath(to);
    QList<Move> moves{{file->path(), to}};
    for (qsizetype i = 0; i < file->companions.size(); ++i) {
        Companion& companion = file->companions[i];
        companion.newPath = joinPath(folder, base + tails.at(i + 1));
        moves.append({companion.path, companion.newPath});
    }
    // The old names stay reserved too: Undo must find them free to rename the files back.
    _reserveWhereItIs(*file, target);
    if (_state.dryRun || to == file->path()) return;

    file->diskRename = DiskRename::Pending;
    for (Companion& companion : file->companions)
        companion.diskRename = DiskRename::Pending;
    _diskRenames.renameSet(_journal, moves, [this, file, qr](const QList<RenameAnswer>& answers) {
        _handleDiskRenames(file, qr, answers);
    });
}

void Renamer::_refuseName(const std::shared_ptr<UIFile>& file, const QString& reason) {
    // Shown on the record's row and in the report, in a dry run as in a real one, and the file
    // keeps its name: a refusal in plain view rather than a hidden or truncated file.
    file->setNewPath(QString());
    file->diskRename = DiskRename::Failed;
    file->renameError = reason;
    for (Companion& companion : file->companions)
        companion.newPath.clear();
    qWarning().noquote() << "Not renaming" << escapeControls(file->path()) << "-" << reason;
}

NameTarget Renamer::_targetOf(const QString& folder, const QString& listedName) {
    auto found = _targets.constFind(folder);
    if (found != _targets.cend()) return *found;
    const NameTarget target = nameTargetOf(folder, listedName);
    _targets.insert(folder, target);
    return target;
}

// The answer of one rename, on the photograph's record or on one of its companions.
static void takeAnswer(DiskRename& state, QString& error, const RenameAnswer& answer) {
    state = answer.error.isEmpty() ? DiskRename::Done : DiskRename::Failed;
    error = answer.journalRefused ? QStringLiteral("not renamed: ") + answer.error : answer.error;
}

void Renamer::_handleDiskRenames(const std::shared_ptr<UIFile>& file, const QString& qr,
                                 const QList<RenameAnswer>& answers) {
    takeAnswer(file->diskRename, file->renameError, answers.first());
    if (file->diskRename == DiskRename::Done && _log)
        _log->append(file->path(), file->newPath(), qr);
    if (file->diskRename == DiskRename::Failed)
        qWarning().noquote() << "Renaming" << escapeControls(file->path()) << "to"
                             << escapeControls(file->newPath())
                             << "failed:" << escapeControls(file->renameError);
    for (qsizetype i = 0; i < file->companions.size(); ++i) {
        Companion& companion = file->companions[i];
        // Not tried, because the photograph stayed: it stays beside it, under its name.
        if (i + 1 >= answers.size()) {
            companion.diskRename = DiskRename::None;
            companion.newPath.clear();
            continue;
        }
        takeAnswer(companion.diskRename, companion.renameError, answers.at(i + 1));
        if (companion.diskRename == DiskRename::Done && _log)
            _log->append(companion.path, companion.newPath, qr);
    }
    if (const QString problems = file->companionProblems(); !problems.isEmpty())
        qWarning().noquote() << "Renaming the companions of" << escapeControls(file->path())
                             << "failed:" << escapeControls(problems);
    // Renaming on without a way back is not what a run promises: the run stops, with the reason.
    for (const RenameAnswer& answer : answers)
        if (answer.journalRefused && _state.runError.isEmpty()) {
            _state.runError = answer.error;
            _state.running = false;
        }
    _state.outsideSetState();
    emit _state.renameAnswered(file);
    _maybeFinish();
}

} // namespace brindle
