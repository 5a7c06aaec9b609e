#include "core/plan/rename_plan.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/folder_listing.h"
#include "core/intake/capture_order.h"
#include "core/intake/image_extensions.h"
#include "core/naming/file_name_rules.h"
#include "core/naming/free_path.h"
#include "core/naming/group_name.h"
#include "core/naming/name_template.h"
#include "core/naming/printable.h"
#include "core/naming/roster.h"
#include "core/naming/template_tokens.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QStringBuilder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace brindle {

namespace {

// The window shows these in its own language. brindle-cli installs no translator, so it prints
// them as written here, and the comparisons of one reason with another hold in either.
class PlanReasons {
    Q_DECLARE_TR_FUNCTIONS(PlanReasons)
};

} // namespace

QString notInRosterReason() {
    return PlanReasons::tr("code not in the roster");
}

QString alreadyNamedReason() {
    return PlanReasons::tr("already named");
}

QString cardFrameReason() {
    return PlanReasons::tr("card frame");
}

QString severalCodesReason(const QList<FoundCode>& codes) {
    return PlanReasons::tr("%n codes in the card's frame (%1); type the one to use", nullptr,
                           int(codes.size()))
        .arg(joinedInReadingOrder(codes, QStringLiteral(", ")));
}

std::optional<CardFrames> cardFramesNamed(const QString& text, QString* problem) {
    if (text == u"keep") return CardFrames{CardFrames::Mode::Keep};
    if (text == u"skip") return CardFrames{CardFrames::Mode::Skip};
    const QString prefix = QStringLiteral("folder:");
    if (text.startsWith(prefix)) {
        const QString folder = text.sliced(prefix.size()).trimmed();
        // One folder below the card's own: never a way up or out of it.
        if (folder.isEmpty() || folder == u"." || folder == u".." || folder.contains(u'/')) {
            if (problem != nullptr)
                *problem = QStringLiteral("the card frames' folder must be one folder name, "
                                          "without \"/\": %1")
                               .arg(folder);
            return std::nullopt;
        }
        return CardFrames{CardFrames::Mode::Folder, folder};
    }
    if (problem != nullptr)
        *problem = QStringLiteral("card frames are kept with \"keep\", \"skip\" or "
                                  "\"folder:NAME\", not \"%1\"")
                       .arg(text);
    return std::nullopt;
}

QString cardFramesName(const CardFrames& cards) {
    switch (cards.mode) {
    case CardFrames::Mode::Skip:
        return QStringLiteral("skip");
    case CardFrames::Mode::Folder:
        return QStringLiteral("folder:") + cards.folder;
    case CardFrames::Mode::Keep:
        break;
    }
    return QStringLiteral("keep");
}

QString folderChangedReason(qsizetype arrived, qsizetype gone) {
    QStringList changes;
    if (arrived > 0)
        changes.append(arrived == 1 ? PlanReasons::tr("1 new file")
                                    : PlanReasons::tr("%1 new files").arg(arrived));
    if (gone > 0)
        changes.append(gone == 1 ? PlanReasons::tr("1 file gone")
                                 : PlanReasons::tr("%1 files gone").arg(gone));
    return PlanReasons::tr("the folder changed since it was listed: ") +
           changes.join(QStringLiteral(", "));
}

QString linkOnTheWay(const QString& folder, const QString& newFolder) {
    const QString prefix = folderPrefix(folder);
    for (QString on = newFolder; on.startsWith(prefix) && on.size() > prefix.size();
         on = folderOf(on))
        if (pathFacts(on).symlink) return on;
    return QString();
}

namespace {

// When `folder` last had a name added or taken away; -1 when it cannot be asked.
qint64 folderChangedNs(const QString& folder) {
    struct stat facts {};
    if (::stat(encodePath(folder).constData(), &facts) != 0) return -1;
    return qint64{facts.st_mtim.tv_sec} * 1000000000 + facts.st_mtim.tv_nsec;
}

} // namespace

const std::optional<QSet<QString>>& PlanDisk::entries(const QString& folder) {
    auto found = _listings.find(folder);
    if (found != _listings.end()) return found->second.names;
    Listing listing;
    // Asked before the listing, so that a name that comes while the folder is read shows as a
    // change later, never as none.
    listing.changedNs = folderChangedNs(folder);
    QString error;
    if (std::optional<QStringList> names = listFolder(folder, &error))
        listing.names = QSet<QString>(names->cbegin(), names->cend());
    return _listings.emplace(folder, std::move(listing)).first->second.names;
}

bool PlanDisk::changedSinceListed() {
    for (const auto& [folder, listing] : _listings)
        if (folderChangedNs(folder) != listing.changedNs) return true;
    return false;
}

bool PlanDisk::exists(const QString& path) {
    return existsOnDisk(path);
}

NameTarget PlanDisk::target(const QString& folder, const QString& listedName) {
    const auto found = _targets.constFind(folder);
    if (found != _targets.cend()) return *found;
    return *_targets.insert(folder, nameTargetOf(folder, listedName));
}

SidecarIndex PlanDisk::sidecars(const QString& folder) {
    auto found = _sidecars.constFind(folder);
    if (found == _sidecars.cend()) {
        QString error;
        const std::optional<QStringList> names = listFolder(folder, &error);
        // Without a listing no sidecar can be found; the photographs are renamed all the same.
        if (!names)
            qWarning().noquote() << "Cannot look for sidecars in" << escapeControls(folder) << "-"
                                 << error;
        found = _sidecars.insert(folder, SidecarIndex(folder, names.value_or(QStringList())));
    }
    return *found;
}

QString PlanDisk::folderProblem(const QString& folder) {
    const auto found = _folderProblems.constFind(folder);
    if (found != _folderProblems.cend()) return *found;
    QString problem;
    const PathFacts facts = pathFacts(folder);
    if (facts.exists && !facts.directory) {
        problem = PlanReasons::tr("%1 is a file, where a folder is needed")
                      .arg(displayPath(lastComponent(folder)));
    } else if (facts.exists) {
        if (::access(encodePath(folder).constData(), W_OK | X_OK) != 0)
            problem = PlanReasons::tr("the folder %1 cannot be written: %2")
                          .arg(displayPath(folder), QString::fromLocal8Bit(std::strerror(errno)));
    } else if (const QString above = folderOf(folder); above != folder) {
        // A folder the run would make: its parent must take it.
        problem = folderProblem(above);
    }
    _folderProblems.insert(folder, problem);
    return problem;
}

CaptureTime PlanDisk::captureTime(const QString& path) {
    return captureTimeOf(path);
}

namespace {

// What follows the new base in a companion's new name. A sidecar named after the photograph's
// whole name follows the photograph's new extension, which the template may have written.
QString tailOf(const Companion& companion, const UIFile& file, const QString& newExtension) {
    if (companion.kind != Companion::Kind::NameSidecar) return companion.extension;
    const QString owner =
        companion.ofName == file.name() ? newExtension : extensionOf(companion.ofName);
    return owner + companion.extension;
}

QString goneReason() {
    return PlanReasons::tr("the file is no longer there");
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// A name a folder's listing can speak for: one entry of it, never the folder itself or its parent.
bool isEntryName(QStringView name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/');
}

// The entries of `folder`, as listFolder reads them; nothing when the folder cannot be listed.
std::optional<QSet<QString>> entriesOf(const QString& folder) {
    QString error;
    const std::optional<QStringList> names = listFolder(folder, &error);
    if (!names) return std::nullopt;
    return QSet<QString>(names->cbegin(), names->cend());
}

// A record the grouping can place: its read is in, or a code was typed for it.
bool placed(const UIFile& file) {
    return file.readStatus != ReadStatus::NotRead || file.qrEdited() || file.movedByEarlierRun();
}

class Planner {
  public:
    Planner(const QList<std::shared_ptr<UIFile>>& files, const PlanSettings& settings,
            PlanDisk& disk)
        : _files(files), _settings(settings), _disk(disk),
          _usesRoster(usesToken(settings.nameTemplate, QStringLiteral("roster"))),
          _usesDate(usesToken(settings.nameTemplate, QStringLiteral("date"))),
          _composer(settings.nameTemplate),
          _rosterColumns(_composer.arguments(QStringLiteral("roster"))),
          _keepRule(settings.nameTemplate) {
        _given.expect(files.size());
    }

    QList<PlannedFile> plan() {
        const qsizetype count = _files.size();
        QList<PlannedFile> planned(count);
        // Moved or deleted by another program since it was listed, or since a run of this page
        // renamed it: nothing of it can be renamed, and its row must not stand for a file.
        _gone.resize(count);
        for (qsizetype i = 0; i < count; ++i) {
            const UIFile& file = *_files.at(i);
            const QString& path = file.movedByEarlierRun() ? file.newPath() : file.path();
            // A path with a trailing "/" names a folder or nothing, whatever the listing holds.
            const QString name = lastComponent(path);
            const bool listable = isEntryName(name) && !path.endsWith(u'/');
            _gone[i] = listable ? !_standsIn(folderOf(path), name, false) : !_disk.exists(path);
        }
        _countArrivals();
        // Groups are known up to the first file whose read is not in: it could yet be a card.
        qsizetype known = 0;
        while (known < count && placed(*_files.at(known)))
            ++known;
        // A camera's groups end where another camera's photographs begin: a card of one never
        // names the other's.
        std::vector<bool> anotherCamera(static_cast<std::size_t>(count) + 1, false);
        QString camera;
        for (qsizetype i = 0; i < count; ++i)
            anotherCamera[static_cast<std::size_t>(i)] = startsAnotherCamera(*_files.at(i), camera);
        qint64 group = 0;
        bool cameraChanged = false;
        for (qsizetype start = 0; start < known;) {
            cameraChanged = cameraChanged || anotherCamera.at(static_cast<std::size_t>(start));
            if (!_files.at(start)->startsGroup()) {
                planned[start].kind = PlanKind::NoGroup;
                planned[start].reason = cameraChanged
                                            ? PlanReasons::tr("before its camera's first card")
                                            : PlanReasons::tr("before the first card");
                _reserveWhereItIs(*_files.at(start));
                ++start;
                continue;
            }
            qsizetype end = start + 1;
            while (end < known && !_files.at(end)->startsGroup() &&
                   !anotherCamera.at(static_cast<std::size_t>(end)))
                ++end;
            // The last known group ends only where the list, or its camera's photographs, do.
            if (end == known && known < count && !anotherCamera.at(static_cast<std::size_t>(end)))
                break;
            _planGroup(planned, start, end, ++group);
            start = end;
        }
        for (qsizetype i = 0; i < count; ++i)
            if (_gone.at(i)) {
                PlannedFile& entry = planned[i];
                entry.kind = PlanKind::Refused;
                entry.reason = goneReason();
                entry.companions.clear();
                if (!_files.at(i)->movedByEarlierRun()) entry.newPath.clear();
            }
        return planned;
    }

  private:
    // Files in a folder listed whole that no record stands for: each is counted on the record
    // after which the order puts it, whose group it would join, or start after. Names that a
    // record has, had or is given, and files that intake never takes, are no newcomers.
    void _countArrivals() {
        _arrivals.fill(0, _files.size());
        _unsettled.fill(0, _files.size());
        for (const QString& folder : _settings.wholeFolders) {
            const std::optional<QSet<QString>>& entries = _disk.entries(folder);
            if (!entries) continue;
            const QString prefix = folderPrefix(folder);
            const auto nameIn = [&prefix](const QString& path) {
                return path.startsWith(prefix) ? path.sliced(prefix.size()) : QString();
            };
            // The listed files' own names, each once, are looked up; the few names that runs
            // gave are gathered apart. When they account for every accepted entry, nothing came.
            QSet<QString> given;
            qsizetype present = 0;
            for (const std::shared_ptr<UIFile>& file : _files) {
                const QString& path = file->path();
                // The record keeps its name apart: no copy of it is made for the lookup.
                if (path.size() == prefix.size() + file->name().size() && path.startsWith(prefix) &&
                    entries->contains(file->name()))
                    ++present;
                // Only a rename that was tried can have put a file at its new path.
                if (file->diskRename != DiskRename::None)
                    if (const QString name = nameIn(file->newPath()); entries->contains(name))
                        given.insert(name);
                for (const Companion& companion : std::as_const(file->companions)) {
                    if (const QString name = nameIn(companion.path);
                        entries->contains(name) && _accepted(name))
                        ++present;
                    if (companion.diskRename != DiskRename::None)
                        if (const QString name = nameIn(companion.newPath); entries->contains(name))
                            given.insert(name);
                }
            }
            for (const QString& name : std::as_const(given))
                if (_accepted(name)) ++present;
            if (present == _acceptedIn(folder, *entries)) continue;
            QSet<QString> known = given;
            for (const std::shared_ptr<UIFile>& file : _files) {
                known.insert(nameIn(file->path()));
                for (const Companion& companion : std::as_const(file->companions))
                    known.insert(nameIn(companion.path));
            }
            qsizetype newcomers = 0;
            // A list in capture order, or of several cameras, cannot say where a newcomer goes
            // before it is read: it may be anywhere.
            bool amongListed = !_inNumberOrder();
            for (const QString& name : *entries) {
                if (known.contains(name) || !_accepted(name)) continue;
                const QString path = prefix + name;
                const PathFacts facts = pathFacts(path);
                if (!facts.regularFile || facts.symlink) continue;
                if (amongListed) {
                    ++newcomers;
                    continue;
                }
                const UIFile newcomer(path);
                const auto after = std::upper_bound(
                    _files.cbegin(), _files.cend(), newcomer,
                    [](const UIFile& a, const auto& b) { return listedBefore(a, *b); });
                ++newcomers;
                amongListed = amongListed || after != _files.cend();
                if (after != _files.cbegin()) ++_arrivals[after - _files.cbegin() - 1];
            }
            // New photographs after the last one listed are the next shots. One that sorts among
            // the listed ones means the folder is being filled out of order, as a copy does: a
            // card still to come could split any group in it, so none of them is named yet.
            if (amongListed)
                for (qsizetype i = 0; i < _files.size(); ++i)
                    if (_files.at(i)->path().startsWith(prefix))
                        _unsettled[i] = std::max(_unsettled.at(i), newcomers);
        }
    }

    bool _inNumberOrder() {
        if (!_numberOrder)
            _numberOrder =
                std::is_sorted(_files.cbegin(), _files.cend(),
                               [](const auto& a, const auto& b) { return listedBefore(*a, *b); });
        return *_numberOrder;
    }

    // How many of a folder's entries are photographs that intake would take, counted once per
    // listing.
    qsizetype _acceptedIn(const QString& folder, const QSet<QString>& entries) {
        auto found = _disk.acceptedCounts.find(folder);
        if (found == _disk.acceptedCounts.end())
            found = _disk.acceptedCounts.insert(
                folder, std::count_if(entries.cbegin(), entries.cend(),
                                      [this](const QString& name) { return _accepted(name); }));
        return *found;
    }

    bool _accepted(const QString& name) const { return hasExtensionIn(name, _settings.extensions); }

    void _planGroup(QList<PlannedFile>& planned, qsizetype start, qsizetype end, qint64 group) {
        const QString qr = _files.at(start)->qr();
        // What was read of the group is no longer the whole of it, or no longer all there.
        qsizetype arrived = 0;
        qsizetype gone = 0;
        qsizetype unsettled = 0;
        for (qsizetype k = start; k < end; ++k) {
            arrived += _arrivals.at(k);
            unsettled = std::max(unsettled, _unsettled.at(k));
            if (_gone.at(k) && !_files.at(k)->movedByEarlierRun()) ++gone;
        }
        arrived = std::max(arrived, unsettled);
        const QString changed = arrived + gone > 0 ? folderChangedReason(arrived, gone) : QString();
        // A code the roster does not know may be a misread card or a child missing from the list:
        // either way no name from the roster is right for it, and no other row must stand in.
        const bool missing = !qr.isEmpty() && _usesRoster &&
                             (_settings.roster == nullptr || !_settings.roster->contains(qr));
        const UIFile& card = *_files.at(start);
        // A code typed for a card of several codes is the pick, and names the group.
        const bool unpicked = qr.isEmpty() && card.severalHeld();
        const QString unusable = !changed.isEmpty()        ? changed
                                 : unpicked                ? severalCodesReason(card.readCodes())
                                 : qr.isEmpty() || missing ? QString()
                                                           : _unusableName(qr, card);
        for (qsizetype k = start; k < end; ++k) {
            PlannedFile& entry = planned[k];
            entry.group = group;
            // A card frame left out of the set is not counted either.
            entry.seq = k - start + (_settings.cards.mode == CardFrames::Mode::Keep ? 1 : 0);
            const UIFile& file = *_files.at(k);
            if (file.movedByEarlierRun()) {
                // Giving a moved file another new name would lose the way back for Undo.
                entry.kind = PlanKind::Moved;
                entry.newPath = file.newPath();
                _reserveWhereItIs(file);
                continue;
            }
            if (qr.isEmpty() || missing || !unusable.isEmpty()) {
                entry.kind = PlanKind::Held;
                entry.reason = !changed.isEmpty() ? changed
                               : missing          ? notInRosterReason()
                                                  : unusable;
                _reserveWhereItIs(file);
                continue;
            }
            if (_gone.at(k)) {
                _reserveWhereItIs(file);
                continue;
            }
            if (k == start && _settings.cards.mode != CardFrames::Mode::Keep)
                _planCard(entry, file);
            else
                _planFile(entry, file, qr);
        }
    }

    // The card frame of a group named without it: it keeps its name, where it is or in the card
    // frames' folder.
    void _planCard(PlannedFile& entry, const UIFile& file) {
        const QString folder = folderOf(file.path());
        if (_settings.cards.mode == CardFrames::Mode::Skip) {
            _keep(entry, file, folder);
            entry.reason = cardFrameReason();
            return;
        }
        const NameTarget target = _targetOf(folder, file);
        ComposedName name{ComposedName::Kind::Name,
                          withoutExtension(file.name()),
                          extensionOf(file.name()),
                          {cleanStem(_settings.cards.folder, target)}};
        if (name.folders.first().isEmpty())
            return _refuse(entry, file,
                           PlanReasons::tr("nothing of the card frames' folder name is left once "
                                           "the characters a folder name cannot hold are taken "
                                           "out"));
        _planSet(entry, file, folder, name, target);
    }

    // A code or a roster value that leaves nothing once cleaned names nobody: the group's files
    // would be named by the rest of the template alone, as if they were another child's.
    QString _unusableName(const QString& qr, const UIFile& card) {
        const NameTarget target = _targetOf(folderOf(card.path()), card);
        if (_composer.uses(QStringLiteral("qr")) && cleanStem(qr, target).isEmpty())
            return PlanReasons::tr("the code gives no usable name");
        if (_settings.roster == nullptr) return QString();
        for (const QString& column : _rosterColumns)
            if (cleanStem(_settings.roster->value(qr, column), target).isEmpty())
                return PlanReasons::tr("roster column %1 is empty for this code").arg(column);
        return QString();
    }

    void _planFile(PlannedFile& entry, const UIFile& file, const QString& qr) {
        const QString folder = folderOf(file.path());
        const NameTarget target = _targetOf(folder, file);
        NameContext context;
        context.name = file.name();
        context.fileNumber = file.fileNumber();
        context.qr = qr;
        context.seq = entry.seq;
        context.group = entry.group;
        context.roster = _settings.roster.get();
        if (_usesDate) {
            entry.captured = file.captured.source == CaptureTime::Source::None
                                 ? _disk.captureTime(file.path())
                                 : file.captured;
            context.captured = entry.captured.when;
            if (!context.captured.isValid())
                return _refuse(
                    entry, file,
                    PlanReasons::tr("neither its capture date nor the time the file last "
                                    "changed can be read"));
        }
        const ComposedName name = _composer.compose(context, target);
        // The template keeps the name, or the file carries the name this group gives it already,
        // from an earlier run: it keeps its name.
        if (name.kind == ComposedName::Kind::Name && _keepRule.carries(context, target))
            return _keep(entry, file, folder);
        if (name.kind == ComposedName::Kind::Empty && !name.stem.isEmpty())
            return _refuse(entry, file,
                           PlanReasons::tr("nothing of a folder's name is left once the characters "
                                           "a folder name cannot hold are taken out"));
        if (name.kind == ComposedName::Kind::Empty)
            return _refuse(entry, file,
                           PlanReasons::tr("nothing of the name is left once the characters a file "
                                           "name cannot hold are taken out"));
        _planSet(entry, file, folder, name, target);
    }

    void _planSet(PlannedFile& entry, const UIFile& file, const QString& ownFolder,
                  const ComposedName& name, const NameTarget& target) {
        // Folders the template makes lie on the photograph's disk: the same naming rule holds,
        // and the companions go with the photograph.
        const QString folder =
            name.folders.isEmpty() ? ownFolder : ownFolder + u'/' + name.folders.join(u'/');
        QList<Companion> companions;
        if (const Companion* partner = file.partner()) companions.append(*partner);
        SidecarIndex& sidecars = _sidecarsOf(ownFolder);
        QStringList photoNames{file.name()};
        if (const Companion* partner = file.partner())
            photoNames.append(lastComponent(partner->path));
        companions += sidecars.take(withoutExtension(file.name()), photoNames);

        QStringList tails{name.extension};
        QStringList ownPaths{file.path()};
        for (const Companion& companion : std::as_const(companions)) {
            tails.append(tailOf(companion, file, name.extension));
            ownPaths.append(companion.path);
        }
        // A set's own names are free for it; any other file on one of them moves the whole set on
        // to the next " (n)", so that the names stay paired. The names are asked of the folder
        // the target was found for, where its listing can tell what is free.
        const QString entryPrefix = folderPrefix(folder);
        const bool missIsFree = folder == ownFolder && !target.caseInsensitive;
        const QString base = _given.chooseBase(
            folder, name.stem, tails, target,
            [this, &ownPaths, &folder, &entryPrefix, missIsFree](const QString& path) {
                if (ownPaths.contains(path)) return false;
                if (!path.startsWith(entryPrefix)) return _disk.exists(path);
                return _standsIn(folder, path.sliced(entryPrefix.size()), missIsFree);
            });
        entry.companions = companions;
        if (base.isEmpty())
            return _refuse(entry, file,
                           PlanReasons::tr("the name does not fit in the %1 bytes this disk allows")
                               .arg(target.nameLimit));
        const QString to = entryPrefix % base % name.extension;
        if (to == file.path()) return _keep(entry, file, ownFolder);
        // A folder of the template that is a link elsewhere would take the photograph with it.
        if (folder != ownFolder) {
            auto link = _links.constFind(folder);
            if (link == _links.cend())
                link = _links.insert(folder, linkOnTheWay(ownFolder, folder));
            if (!link->isEmpty())
                return _refuse(entry, file,
                               PlanReasons::tr("the folder %1 is a symbolic link, which would take "
                                               "the photograph out of its folder")
                                   .arg(displayPath(lastComponent(*link))));
        }
        // Checked before anything moves, so that the preview shows what the disk will refuse.
        for (const QString& where : {ownFolder, folder})
            if (const QString problem = _disk.folderProblem(where); !problem.isEmpty())
                return _refuse(entry, file, problem);
        entry.kind = PlanKind::Rename;
        entry.newPath = to;
        for (qsizetype i = 0; i < entry.companions.size(); ++i)
            entry.companions[i].newPath = joinPath(folder, base + tails.at(i + 1));
        // The old names stay reserved too: Undo must find them free to rename the files back.
        _reserveWhereItIs(file, ownFolder);
        _given.reserve(to, target);
        for (const Companion& companion : std::as_const(entry.companions))
            _given.reserve(companion.newPath, target);
    }

    void _keep(PlannedFile& entry, const UIFile& file, const QString& folder) {
        entry.kind = PlanKind::Kept;
        entry.reason = alreadyNamedReason();
        entry.companions.clear();
        _reserveWhereItIs(file, folder);
    }

    // Shown on the record's row and in the report, and the file keeps its name: a refusal in
    // plain view rather than a hidden or truncated file.
    void _refuse(PlannedFile& entry, const UIFile& file, const QString& reason) {
        entry.kind = PlanKind::Refused;
        entry.reason = reason;
        entry.newPath.clear();
        entry.companions.clear();
        _reserveWhereItIs(file);
    }

    // Keeps the names that a record and its companions have, and were given, from being given
    // again in this plan.
    void _reserveWhereItIs(const UIFile& file) { _reserveWhereItIs(file, folderOf(file.path())); }
    void _reserveWhereItIs(const UIFile& file, const QString& folder) {
        const NameTarget target = _targetOf(folder, file);
        _given.reserve(file.path(), target);
        if (!file.newPath().isEmpty() && file.movedByEarlierRun())
            _given.reserve(file.newPath(), target);
        for (const Companion& companion : file.companions) {
            _given.reserve(companion.path, target);
            if (!companion.newPath.isEmpty() && file.movedByEarlierRun())
                _given.reserve(companion.newPath, target);
        }
    }

    // The disk's target for the folder of `file`, remembered for the next file, which is most
    // often in the same folder.
    NameTarget _targetOf(const QString& folder, const UIFile& file) {
        if (!_lastTarget || _lastTarget->first != folder)
            _lastTarget.emplace(folder, _disk.target(folder, file.name()));
        return _lastTarget->second;
    }

    // Whether anything stands at `name` in `folder`. The folder's listing, taken once in this
    // plan, answers for the names it holds; one it lacks is free if `missIsFree` (the folder
    // tells names apart by letter case) and the name is ASCII, which no file system writes in
    // another form; the disk is asked the rest.
    bool _standsIn(const QString& folder, const QString& name, bool missIsFree) {
        const QSet<QString>* listed = isEntryName(name) ? _listingOf(folder) : nullptr;
        if (listed != nullptr) {
            if (listed->contains(name)) return true;
            if (missIsFree && isAscii(name)) return false;
        }
        return _disk.exists(joinPath(folder, name));
    }

    // The names in `folder` as this plan first listed them; null when it cannot be listed, or
    // while the plan has asked of it too few names to be worth reading a folder that may be large.
    const QSet<QString>* _listingOf(const QString& folder) {
        constexpr int kAsksBeforeListing = 32;
        // Most names asked in a row are in one folder.
        if (_lastListing == nullptr || _lastListingFolder != folder) {
            _lastListingFolder = folder;
            _lastListing = &_listings[folder];
        }
        Listing& listing = *_lastListing;
        if (listing.onDisk != nullptr) return listing.onDisk;
        if (listing.names) return &*listing.names;
        // A folder listed whole has its listing among the disk's facts already, kept until the
        // folder changes: no plan reads it again.
        if (listing.asks == 0 && _settings.wholeFolders.contains(folder))
            if (const std::optional<QSet<QString>>& entries = _disk.entries(folder))
                return listing.onDisk = &*entries;
        if (listing.failed || ++listing.asks <= kAsksBeforeListing) return nullptr;
        listing.names = entriesOf(folder);
        listing.failed = !listing.names;
        return listing.names ? &*listing.names : nullptr;
    }

    SidecarIndex& _sidecarsOf(const QString& folder) {
        auto found = _sidecars.find(folder);
        if (found == _sidecars.end()) found = _sidecars.insert(folder, _disk.sidecars(folder));
        return *found;
    }

    const QList<std::shared_ptr<UIFile>>& _files;
    const PlanSettings& _settings;
    PlanDisk& _disk;
    const bool _usesRoster;
    const bool _usesDate;
    const NameComposer _composer;
    const QStringList _rosterColumns; // that the template writes
    GroupNameRule _keepRule;
    FreeNames _given;
    std::optional<std::pair<QString, NameTarget>> _lastTarget;
    struct Listing {
        int asks = 0;
        bool failed = false;
        std::optional<QSet<QString>> names;
        const QSet<QString>* onDisk = nullptr; // the disk's own, for a folder listed whole
    };
    // Node-based: a listing stays where it is while others are added.
    std::unordered_map<QString, Listing> _listings;
    QString _lastListingFolder;
    Listing* _lastListing = nullptr;
    QHash<QString, SidecarIndex> _sidecars;
    QHash<QString, QString> _links;   // by a folder the template makes: a link on the way to it
    std::optional<bool> _numberOrder; // whether the list is in the order of its file numbers
    QList<bool> _gone;          // by list index: nothing stands where the record says its file is
    QList<qsizetype> _arrivals; // by list index: files that came in after it since the listing
    // By list index: the files that came, out of order, into its folder since the listing.
    QList<qsizetype> _unsettled;
};

} // namespace

QList<PlannedFile> planRenames(const QList<std::shared_ptr<UIFile>>& files,
                               const PlanSettings& settings, PlanDisk& disk) {
    return Planner(files, settings, disk).plan();
}

} // namespace brindle
