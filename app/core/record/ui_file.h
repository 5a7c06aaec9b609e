// One listed image file: where it is, the number in its name, its QR text, the new path a run gave
// it, and what became of the rename on disk.
#pragma once

#include "core/base/text_holder.h"
#include "core/fs/capture_time.h"
#include "core/fs/file_identity.h"
#include "core/record/found_codes.h"
#include "core/record/read_status.h"

#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

namespace brindle {

// What the page's plan says of a record; see core/rename_plan.h.
enum class PlanKind {
    Unread,  // not read yet, or in a group whose end waits for a read
    NoGroup, // before the first card: it keeps its name
    Held,    // its group's card is unreadable, or its code is not in the roster
    Kept,    // it carries the name its group gives already
    Rename,  // to `newPath`, with its companions
    Refused, // no name can be given to it, or the disk would refuse it
    Moved,   // a run of this page renamed it (or is renaming it): it stays where the disk put it
};

// What the file system said about the one disk rename of a record. Only `Done` means the file
// now lives at `newPath`.
enum class DiskRename {
    None,    // nothing asked of the disk (never grouped, dry run, or the name stayed)
    Pending, // asked, not answered yet
    Done,    // the file system confirmed it
    Failed,  // refused; the file is still at `path`, and `renameError` says why
    // Done, but Undo's rename back was refused; the file is still at `newPath`, and
    // `renameError` says why.
    UndoFailed,
};

// A file that travels with a record's photograph: renamed with it, to the same new base, in the
// same folder; never read, never a row of its own.
struct Companion {
    enum class Kind {
        Partner,      // the other photograph of a RAW+JPEG frame: "IMG_1.CR2" beside "IMG_1.JPG"
        FrameSidecar, // the frame's base and a sidecar extension: "IMG_1.xmp", "IMG_1.WAV"
        NameSidecar,  // a photograph's whole name and a sidecar extension: "IMG_1.CR2.xmp"
    };
    Kind kind = Kind::FrameSidecar;
    QString path;      // where it was found
    QString extension; // its own last extension, as written: ".CR2", ".xmp"
    QString ofName;    // for a NameSidecar, the name of the photograph it is named after
    QString newPath;   // given by a run, as for the record
    DiskRename diskRename = DiskRename::None;
    QString renameError;
};

class UIFile {
  public:
    explicit UIFile(const QString& path);
    UIFile(const UIFile&) = delete;
    UIFile& operator=(const UIFile&) = delete;

    // The path as listed. A run never changes it, so after a disk rename it names the old place.
    const QString& path() const { return _path; }
    void setPath(const QString& path);

    const QString& name() const { return _name; }
    // The name it had before Brindle's runs renamed it, by which a list is put in order: its
    // name, unless the history of runs knows an earlier one.
    const QString& nameBeforeRuns() const { return _nameBeforeRuns; }
    void setNameBeforeRuns(const QString& name);
    const QString& newPath() const { return _newPath; }
    void setNewPath(const QString& path) { _newPath = path; }
    // The last digit run of the name without its extension and without a trailing " (n)" that
    // a rename added, leading zeros kept.
    const QString& fileNumber() const { return _fileNumber; }
    // That of the name before runs, which puts the list in order. 0 when there is no digit run,
    // and also when the run is too long for 64 bits: such a name sorts with the unnumbered ones
    // rather than refusing the whole intake.
    qint64 intFileNumber() const { return _intFileNumber; }
    const QString& qr() const { return _qr; }
    // Keeps the QR cell showing the same text.
    void setQr(const QString& text);
    // A code that the reader found. It becomes the QR text unless one was typed by hand.
    void setQrFromReader(const QString& text);
    // Typing in the QR cell. A typed code sticks: no read overwrites it, and Undo and later runs
    // keep it. Clearing the cell gives the record back what the reader found; the cell itself is
    // left as typed, since the person may still be typing.
    void setQrByHand(const QString& text);
    bool qrEdited() const { return _qrEdited; }
    // The last code the reader found, whatever was typed.
    const QString& readerQr() const { return _readerQr; }

    // The codes its last read found: the reader's code under `rule` becomes its QR text (see
    // setQrFromReader). `codes` are distinct, largest first; empty when the read found none.
    void setCodesFromReader(const QList<FoundCode>& codes, SeveralCodes rule);
    // The same codes under another rule.
    void applyCodeRule(SeveralCodes rule) { setCodesFromReader(_readCodes, rule); }
    const QList<FoundCode>& readCodes() const { return _readCodes; }
    // Its read found several codes, and the rule leaves the pick to the user.
    bool severalHeld() const { return _severalHeld; }

    // This record's read found a symbol it could not decode, or could not read the file, or
    // found several codes that the rule leaves to the user: the record starts a group that stays
    // held until a code is typed for it.
    bool blocksGroup() const {
        return _qr.isEmpty() && (readStatus == ReadStatus::Undecodable ||
                                 readStatus == ReadStatus::Failed || _severalHeld);
    }
    // A card: a code, or a card that holds the group it starts.
    bool startsGroup() const { return !_qr.isEmpty() || blocksGroup(); }

    // True only when the file system confirmed that this record's file now lives at `newPath`
    // (and a rename back, if any was tried, was refused): the one case in which Undo has
    // something to rename back.
    bool renamedOnDisk() const;
    // Moved, or being moved, by an earlier real run: its listed path names nothing now, so it is
    // neither read again nor given another name, which would lose Undo's way back.
    bool movedByEarlierRun() const;

    static QString _extractFileNumber(const QString& path);

    // The other photograph of its RAW+JPEG frame, which is never read; null when it has none.
    const Companion* partner() const;
    // The name as a row shows it: "IMG_1.JPG + CR2" for a RAW+JPEG frame.
    QString shownName() const;
    // Companions whose rename the file system confirmed, and those it refused, with why.
    qsizetype companionsMoved() const;
    QString companionProblems() const;
    // The file system refused to rename it, to rename it back, or to rename a companion with it.
    bool renameRefused() const;
    // Back to what intake made: the partner kept, the sidecars forgotten (found again by a run).
    void resetCompanions();

    // Its read is in: kept for the life of the list, and taken again only when the file at its
    // path is no longer the file read.
    bool isRead() const { return readStatus != ReadStatus::NotRead; }
    // In a group that is named: by a rename to come, one made, or a name it has already.
    bool named() const {
        return planKind == PlanKind::Kept || planKind == PlanKind::Rename ||
               planKind == PlanKind::Moved;
    }
    bool held() const { return planKind == PlanKind::Held; }

    TextHolder qrController;
    DiskRename diskRename = DiskRename::None;
    QString renameError; // the file system's reason, when `diskRename` is `Failed`
    // The subject written into its XMP by its rename: why a write failed, and what was done
    // otherwise than asked (a raw file's subject in a sidecar); empty when nothing is to say.
    QString metadataError;
    QString metadataNote;
    ReadStatus readStatus = ReadStatus::NotRead; // what its last read found
    QString readError;                           // why, when that read failed
    std::optional<FileIdentity> readIdentity;    // of the file its last read read
    std::uint32_t readSet = 0;                   // the symbologies that read looked for (CodeSet)
    QString readSymbology;                       // of the code it read: "QR Code", "Code 128", ...
    bool readInFlight = false;                   // a read of it has not answered yet
    // Where its last read found a code or a symbol, in the pixels of a picture of `readSize`:
    // outlined on the card's picture, so that an unreadable card can be read by eye.
    QList<QPointF> readCorners;
    QSize readSize;
    // The plan's word on it, kept up to date by the page: see core/rename_plan.h.
    PlanKind planKind = PlanKind::Unread;
    qint64 planGroup = 0; // the 1-based place of its group in the plan; 0 outside any group
    // Why it is held when its card was read well (the code is not in the roster), or why the plan
    // refuses it a name.
    QString planReason;
    // When the photograph was taken, and where that came from: read when the file is listed, for
    // the list's order and the template's {date}.
    CaptureTime captured;
    // The camera that took it (see CaptureFacts); empty when the file names none.
    QString camera;
    // What the plan's warnings say of this row, one a line; empty when none points at it.
    QString warning;
    // The capture time the plan's name took for {date}; `Source::None` when the template has no
    // {date}, or the file is not named.
    CaptureTime nameDate;
    // The partner, found when the files were listed, then the sidecars a run found.
    QList<Companion> companions;

  private:
    QString _path;
    QString _name;
    QString _nameBeforeRuns;
    QString _newPath;
    QString _fileNumber;
    qint64 _intFileNumber = 0;
    QString _qr;
    QString _readerQr;
    bool _qrEdited = false;
    QList<FoundCode> _readCodes;
    bool _severalHeld = false;
};

// The order of a list: by the file number and the name before runs, then by name in UTF-16 code
// units; names that differ only in a rename's " (n)" by n, after the name without it.
bool listedBefore(const UIFile& a, const UIFile& b);

} // namespace brindle
