// The plan: what a run would do now to every listed file, computed by one function from the
// reads, the codes typed by hand, the template, the roster and the disk as it stands. The
// window's table, its summary, brindle-cli and the run itself all take their names from it, so
// what is shown is what Run does.
#pragma once

#include "core/intake/companion_files.h"
#include "core/naming/name_target.h"
#include "core/record/ui_file.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <unordered_map>

namespace brindle {

class Roster;

// What a run does with the frame of the card itself, the first of its group.
struct CardFrames {
    enum class Mode {
        Keep,   // named as the group's other photographs, and counted by {seq}
        Skip,   // keeps its name, and {seq} counts from the photograph after it
        Folder, // moves, under its own name, into the sub-folder `folder` of its folder; {seq}
                // counts from the photograph after it
    };
    Mode mode = Mode::Keep;
    QString folder{};
    bool operator==(const CardFrames&) const = default;
};

// "keep", "skip" or "folder:NAME"; nothing, with why in `problem`, for any other text or a NAME
// that is no single folder name.
std::optional<CardFrames> cardFramesNamed(const QString& text, QString* problem);
QString cardFramesName(const CardFrames& cards);

struct PlanSettings {
    QString nameTemplate;
    std::shared_ptr<const Roster> roster; // for {roster:COLUMN}; null when none is loaded
    // Folders whose accepted files were all listed: a file that comes into one later, or a
    // listed file that leaves it, holds the group it falls in.
    QStringList wholeFolders{};
    QStringList extensions{}; // accepted, in lower case without the dot
    CardFrames cards{};
};

struct PlannedFile {
    PlanKind kind = PlanKind::Unread;
    QString newPath;             // Rename: the target; Moved: where it lives now
    QList<Companion> companions; // Rename: the partner and the sidecars, each with its new path
    QString reason;              // Held, Refused: why
    qint64 group = 0;            // 1-based place of its group in the list, held ones included
    qint64 seq = 0;              // 1-based place in its group
    CaptureTime captured{};      // for a template with {date}
};

// The disk as one plan sees it: each fact asked for once, so that a plan over ten thousand files
// lists each folder once and asks about each target once.
class PlanDisk {
  public:
    virtual ~PlanDisk() = default;
    // Whether anything, a dangling link included, stands at `path`.
    virtual bool exists(const QString& path);
    // What the file system of `folder` can hold; `listedName` exists in it.
    virtual NameTarget target(const QString& folder, const QString& listedName);
    // The sidecars in `folder`, a fresh copy for each plan.
    virtual SidecarIndex sidecars(const QString& folder);
    // Why nothing can be renamed in, or into, `folder` (a file stands where a folder of its path
    // would be, or the folder cannot be written); empty when renames there can be made.
    virtual QString folderProblem(const QString& folder);
    // When the photograph at `path` was taken, or its file last changed.
    virtual CaptureTime captureTime(const QString& path);
    // The names in `folder`, listed once; nothing when it cannot be listed.
    virtual const std::optional<QSet<QString>>& entries(const QString& folder);
    // Whether a folder that `entries` listed has changed since: a name came or went.
    virtual bool changedSinceListed();
    // The plan's own count, by folder, of the entries that are accepted photographs.
    QHash<QString, qsizetype> acceptedCounts;

  private:
    struct Listing {
        std::optional<QSet<QString>> names;
        qint64 changedNs = -1; // the folder's last change as it was before it was listed
    };
    // Node-based: a plan keeps pointers to the listings while others are added.
    std::unordered_map<QString, Listing> _listings;
    QHash<QString, NameTarget> _targets;
    QHash<QString, SidecarIndex> _sidecars;
    QHash<QString, QString> _folderProblems;
};

// The plan for `files` in list order, one entry per file.
QList<PlannedFile> planRenames(const QList<std::shared_ptr<UIFile>>& files,
                               const PlanSettings& settings, PlanDisk& disk);

// Why a group whose card was read is held all the same. These reasons are in the language of the
// translator installed, none in brindle-cli; compare a reason only with one made by the same
// process.
QString notInRosterReason();
// Why a file keeps its name.
QString alreadyNamedReason();
// Why a card frame keeps its name.
QString cardFrameReason();
// Why a group is held whose card shows several codes, and the rule leaves the pick to the user.
QString severalCodesReason(const QList<FoundCode>& codes);
// The first folder between `folder` and `newFolder` below it, `newFolder` included, that is a
// symbolic link, which would carry a photograph renamed into it out of its folder; empty when
// there is none.
QString linkOnTheWay(const QString& folder, const QString& newFolder);
// Why a group is held when its folder changed since it was listed.
QString folderChangedReason(qsizetype arrived, qsizetype gone);

} // namespace brindle
