/*
 * Presents the page's list of records to Qt's views as a flat table of status, file name, QR code
 * and new name. No cell value is stored: data() works each answer out from the live record when a
 * view asks, so a changed record needs only a repaint signal. sync() takes over the page's list
 * and decides between such a repaint and a full reset, while setCardRows() supplies the row
 * numbers that group sizes are counted from, so both have to describe the same list. Edits go the
 * other way, through setQr() to the page state. The status and new-name texts come from chains of
 * tests where the first match wins, so their order is part of their meaning.
 */
#include "ui/file_table_model.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/page/page_state.h"
#include "core/plan/rename_plan.h"
#include "ui/ui_colors.h"

#include <algorithm>

namespace brindle {

// The page state is kept by reference, so it has to outlive the model. The table has no rows until
// the first sync().
FileTableModel::FileTableModel(PageState& state, QObject* parent)
    : QAbstractTableModel(parent), _state(state) {}

bool FileTableModel::sync(int firstRow, int lastRow) {
    const QList<std::shared_ptr<UIFile>>& files = _state.files;
    // Equal data pointers mean both lists still share one buffer, which settles the usual case
    // without looking at a single record.
    bool same = files.constData() == _files.constData() && files.size() == _files.size();
    // A detached copy of the same records (a command that walked the list by reference, say)
    // is still the same list; only this case pays for a comparison.
    if (!same && files.size() == _files.size()) {
        // Compares the shared pointers, not what the records contain: a record that changed in
        // place is still the same row.
        same = std::equal(files.cbegin(), files.cend(), _files.cbegin());
        // Taking the page's buffer again lets the next call succeed on the pointer test alone.
        if (same) _files = files;
    }
    if (!same) {
        // A reset makes views drop their selection, current row and open editors, which is why it
        // is kept for a list that really differs. The new list has to be assigned between the two
        // calls.
        beginResetModel();
        _files = files;
        endResetModel();
        return true;
    }
    // The view's range may be out of date or empty, so it is clamped to the list: rows -1 to 500
    // of a list of 20 become 0 to 19.
    firstRow = std::max(firstRow, 0);
    // Never above lastRow, so it fits an int.
    lastRow = static_cast<int>(std::min<qsizetype>(lastRow, _files.size() - 1));
    // An empty list gives a last row of -1, and a view without rows passes 0 to -1; both fail this
    // test, so no signal carries an invalid index.
    if (firstRow <= lastRow) emit dataChanged(index(firstRow, 0), index(lastRow, ColumnCount - 1));
    return false;
}

std::shared_ptr<UIFile> FileTableModel::fileAt(int row) const {
    // A row outside the list gives null instead of an assertion; the delegate then opens no
    // editor.
    if (row < 0 || row >= _files.size()) return nullptr;
    return _files.at(row);
}

void FileTableModel::setQr(const std::shared_ptr<UIFile>& file, const QString& text) {
    // Emits nothing itself. An open editor calls this on each change the user types, and setData()
    // adds the signal for its own cell.
    _state._typeQr(file, text);
}

void FileTableModel::setCardRows(QList<qint64> rows) {
    // The order matters, since groupSize() searches these rows by halves. No signal is sent, so
    // the new sizes show when the rows are next painted.
    _cardRows = std::move(rows);
}

qint64 FileTableModel::groupSize(int row) const {
    // Finds the first card strictly after this row, so a card never finds itself. With cards at
    // rows 0, 4 and 9 in a list of 12, row 4 gives 9 - 4 = 5 files, and row 9, having no later
    // card, gives 12 - 9 = 3.
    const auto next = std::upper_bound(_cardRows.cbegin(), _cardRows.cend(), qint64(row));
    return (next == _cardRows.cend() ? qint64(_files.size()) : *next) - row;
}

// The file system refused this record's rename, or Undo's rename back: either way the row must
// not look done.
static bool refused(const UIFile& file) {
    return file.diskRename == DiskRename::Failed || file.diskRename == DiskRename::UndoFailed;
}

// The card of a held group: its code was found and not decoded, or its file could not be read.
static bool holdsGroup(const UIFile& file) {
    return file.held() && file.blocksGroup();
}

// The new name as seen from the photograph's folder: with the folders the template puts it in.
static QString shownNewName(const UIFile& file) {
    // The closing slash keeps a folder such as /a/bc from passing as part of /a/b. For a
    // photograph in /a/b, the new path /a/b/Oak/01.jpg shows as Oak/01.jpg; a path that does not
    // start with the folder shows its last component only.
    const QString folder = folderOf(file.path()) + u'/';
    return file.newPath().startsWith(folder) ? file.newPath().mid(folder.size())
                                             : lastComponent(file.newPath());
}

static QString withReason(const QString& what, const QString& reason) {
    // Both values go into one arg() call, so a reason that itself contains %1 or %2 is not
    // substituted again. Without a reason no colon is left hanging.
    return reason.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, reason);
}

// What happened on disk is tested first, then holds, then warnings, and the plan last, so a row
// with a good plan still shows a failed rename.
FileTableModel::StatusCell FileTableModel::statusCell(const UIFile& file, bool running) {
    const QString newName = shownNewName(file);
    const QColor toDo = color(pendingStatusColor);
    if (file.diskRename == DiskRename::Failed)
        return {QStringLiteral("error"), color(failedRenameColor),
                withReason(tr("Rename failed"), file.renameError)};
    if (file.diskRename == DiskRename::UndoFailed)
        return {QStringLiteral("error"), color(failedRenameColor),
                withReason(tr("Undo failed"), file.renameError)};
    // Tested before the plan kind, so no row gets its tick while the file system has yet to
    // answer.
    if (file.diskRename == DiskRename::Pending)
        return {QStringLiteral("hourglass"), color(UIColors::blue),
                tr("Renaming to %1: waiting for the file system").arg(newName)};
    // The two tests for the holding card come before the general held ones, which would also match
    // it and would not say that its own cell needs a code. Several codes come first as the
    // narrower case.
    if (holdsGroup(file) && file.severalHeld())
        return {QStringLiteral("warning"), color(failedRenameColor),
                tr("Its frame shows several codes, so its group is held: type the one to use "
                   "into its QR cell")};
    if (holdsGroup(file))
        return {QStringLiteral("warning"), color(failedRenameColor),
                tr("Its code was not read, so its group is held: type the code into its QR cell")};
    // The roster case has a reason too, so it has to come before the test for just any reason.
    if (file.held() && file.planReason == notInRosterReason())
        return {QStringLiteral("pause_circle"), color(UIColors::blue),
                tr("Held: its group's code is not in the roster. It keeps its name until the "
                   "roster has the code or the card's code is corrected")};
    if (file.held() && !file.planReason.isEmpty())
        return {QStringLiteral("pause_circle"), color(UIColors::blue),
                withReason(tr("Held"), file.planReason)};
    if (file.held())
        return {QStringLiteral("pause_circle"), color(UIColors::blue),
                tr("Held: its group's card could not be read. It keeps its name until the card has "
                   "a code")};
    // The run names it all the same; the person checks the subject before trusting the name.
    if (!file.warning.isEmpty() && file.planKind != PlanKind::Refused)
        return {QStringLiteral("warning"), color(warningStatusColor),
                withReason(tr("Check this subject"), file.warning)};
    switch (file.planKind) {
    // A refused file that also has a warning arrives here, because the warning test lets it
    // through: the refusal is the stronger news.
    case PlanKind::Refused:
        return {QStringLiteral("error"), color(failedRenameColor),
                withReason(tr("Will not be renamed"), file.planReason)};
    // Failed, undo-failed and pending renames have all returned above, so the tick cannot cover
    // one of them.
    case PlanKind::Moved:
        return {QStringLiteral("check_circle"), color(UIColors::green2),
                tr("Renamed to %1").arg(newName)};
    case PlanKind::Kept:
        // Kept covers two cases told apart by the reason alone: a card's own frame, in blue, and a
        // photograph whose name is already right, in green.
        if (file.planReason == cardFrameReason())
            return {QStringLiteral("check_circle"), color(UIColors::blue),
                    tr("Card frame: it keeps its name, and {seq} starts after it")};
        return {QStringLiteral("check_circle"), color(UIColors::green2),
                tr("Same name: it already has the name its group gives")};
    case PlanKind::Rename:
        return {QStringLiteral("preview"), toDo, tr("Run renames it to %1").arg(newName)};
    case PlanKind::NoGroup:
        return {QStringLiteral("check_circle"), color(UIColors::blue),
                tr("No code before the first card: it keeps its name")};
    // These kinds have no answer of their own and go on to the read or unread texts below. With
    // each kind named and no default, a compiler that checks switches can point out a kind added
    // later.
    case PlanKind::Held:
    case PlanKind::Unread:
        break;
    }
    // The run only changes the wording: during one the group is still being gathered, outside one
    // the file waits for the next.
    if (file.isRead())
        return {QStringLiteral("circle_outline"), toDo,
                running ? tr("Read: waiting for its group to be complete")
                        : tr("Not named yet: files after it are not read. Run to continue")};
    return {QStringLiteral("circle_outline"), toDo, tr("Not read yet")};
}

// Tests refusals and holds in the same order as statusCell(), so the two cells of a row agree; a
// change to one order belongs in the other. A pending rename or a warning has no case here and
// leaves the new name in view. Results count as sentences, which may wrap, unless they pass false.
FileTableModel::NewNameCell FileTableModel::newNameCell(const UIFile& file) {
    if (refused(file)) {
        // After a refused Undo the file still lives at its new path, so the arrow points back.
        const bool undo = file.diskRename == DiskRename::UndoFailed;
        const QString reason =
            withReason(undo ? tr("Undo failed") : tr("Rename failed"), file.renameError);
        QString toolTip = reason;
        // Without a new path there is no move to show, and the tooltip stays at the reason.
        if (!file.newPath().isEmpty())
            toolTip += undo ? QStringLiteral("\n%1\n→ %2").arg(file.newPath(), file.path())
                            : QStringLiteral("\n%1\n→ %2").arg(file.path(), file.newPath());
        return {reason, color(failedRenameColor), toolTip};
    }
    if (holdsGroup(file) && file.severalHeld()) {
        const QString why = tr("Several codes — type the one to use");
        return {why, color(failedRenameColor),
                file.planReason + tr("\nThe files after it keep their names until it has a code."),
                true, why};
    }
    if (holdsGroup(file)) {
        // Any other reason for holding the group is told as a read error, with the error's text in
        // the cell and its tooltip.
        const bool undecodable = file.readStatus == ReadStatus::Undecodable;
        const QString why = undecodable ? tr("Card found but unreadable — type its code")
                                        : tr("Could not read: %1").arg(file.readError);
        // What to do must stay whole in the smallest window, where the cell holds two short
        // lines; the tooltip keeps the rest.
        const QString shorter =
            undecodable ? tr("Unreadable — type its code") : tr("Could not read the file");
        return {why, color(failedRenameColor),
                why + tr("\nThe files after it keep their names until it has a code."), true,
                shorter};
    }
    if (file.held() && file.planReason == notInRosterReason())
        return {tr("held: code not in the roster"), color(UIColors::blue),
                tr("The roster has no row for the code “%1”.").arg(file.qr())};
    if (file.held() && !file.planReason.isEmpty())
        return {withReason(tr("held"), file.planReason), color(UIColors::blue), file.planReason};
    if (file.held())
        return {tr("held: card unreadable"), color(UIColors::blue),
                tr("Its group's card could not be read; type the card's code.")};
    if (file.planKind == PlanKind::Refused)
        return {withReason(tr("will not be renamed"), file.planReason), color(failedRenameColor),
                file.planReason};
    // Comes after the refusal, so a new path on a refused record is not shown as if it would be
    // used.
    if (!file.newPath().isEmpty()) return companionsNamed(file);
    // Not a sentence, so the cell stays on one line; the empty tooltip makes data() offer none.
    return {tr("unchanged"), color(UIColors::disabled), QString(), false};
}

// The new name, with the frame's other extension and the number of sidecars that go with it;
// a companion that was refused turns the cell to a failure, with which one and why.
FileTableModel::NewNameCell FileTableModel::companionsNamed(const UIFile& file) {
    QString text = displayPath(shownNewName(file));
    // Drops the extension's first character, its dot: a partner with .JPG adds “ + JPG”.
    if (const Companion* partner = file.partner())
        text += QStringLiteral(" + ") + partner->extension.mid(1);
    // The partner is itself one of the companions and is already named, so it is not counted
    // again: three companions with a partner make two sidecars, without one three.
    const qsizetype sidecars = file.companions.size() - (file.partner() ? 1 : 0);
    if (sidecars > 0)
        text += sidecars == 1 ? tr(" · 1 sidecar") : tr(" · %1 sidecars").arg(sidecars);
    QString toolTip = displayPath(file.newPath());
    // One line for each companion that has a new path; the others would only add blank lines.
    for (const Companion& companion : file.companions)
        if (!companion.newPath.isEmpty()) toolTip += u'\n' + displayPath(companion.newPath);
    if (file.nameDate.source == CaptureTime::Source::ModifiedTime) {
        // Said on the row, not only in the tooltip: such a date may be the day of a copy.
        text += tr(" (file date)");
        toolTip += tr("\nThe photograph has no capture date; its file's modification time, %1, "
                      "was used.")
                       .arg(file.nameDate.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    const QString problems = file.companionProblems();
    if (problems.isEmpty()) return {text, color(UIColors::text), toolTip, false};
    // The problems go in front of the paths, so the tooltip opens with what went wrong. The new
    // name stays in the cell, since the failure is the companion's.
    return {text + QStringLiteral(" — ") + tr("companion not renamed"), color(failedRenameColor),
            problems + u'\n' + toolTip, false};
}

QString FileTableModel::qrCellText(const UIFile& file) {
    // A cell cleared by hand shows what the reader found again.
    return file.qrController.text().isEmpty() ? file.qr() : file.qrController.text();
}

int FileTableModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children. Qt asks for this with a valid parent too, and a count there would
    // make the table look like a tree.
    return parent.isValid() ? 0 : int(_files.size());
}

int FileTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case StatusColumn:
        return tr("Status");
    case NameColumn:
        return tr("File");
    case QrColumn:
        return tr("QR code");
    case NewNameColumn:
        return tr("New name");
    default:
        return {};
    }
}

QVariant FileTableModel::data(const QModelIndex& index, int role) const {
    // Refuses an invalid index, one of another model and one beyond the current rows, which the
    // unchecked access to the list below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const UIFile& file = *_files.at(index.row());
    // This role and the group size are answered before the column is looked at, because the
    // delegate draws a card's band in every cell of the row.
    if (role == CardRole) return file.startsGroup();
    if (role == GroupSizeRole) return file.startsGroup() ? groupSize(index.row()) : qint64(0);
    // File names lose their middle, so the extension and a " (2)" counter stay in view; codes
    // and the reasons of a refusal read from their start.
    const bool sentence = index.column() == NewNameColumn && newNameCell(file).sentence;
    if (role == WrapRole) return sentence;
    if (role == ShortTextRole)
        return index.column() == NewNameColumn ? newNameCell(file).shortText : QString();
    // Sent as an int because the delegate reads it back with toInt().
    if (role == ElideRole)
        return int(index.column() == QrColumn || refused(file) || sentence ? Qt::ElideRight
                                                                           : Qt::ElideMiddle);
    switch (index.column()) {
    case StatusColumn: {
        // Other roles leave before the cell is built, which saves composing texts that nobody
        // asked for.
        if (role != StatusColorRole && role != StatusIconRole && role != Qt::ToolTipRole) break;
        const StatusCell cell = statusCell(file, _state.running);
        if (role == StatusColorRole) return cell.color;
        if (role == StatusIconRole) return cell.icon;
        // Whatever happened to it, a code typed by hand is part of why.
        if (file.qrEdited()) return cell.toolTip + tr(" (its code was typed by hand)");
        return cell.toolTip;
    }
    case NameColumn:
        if (role == Qt::DisplayRole) return displayPath(file.shownName());
        if (role == Qt::ForegroundRole) return color(UIColors::text);
        if (role == Qt::ToolTipRole) return displayPath(file.path());
        break;
    case QrColumn: {
        // A frame of several codes lists them: in the cell while none is its code, and always in
        // the tooltip, for the pick.
        const bool several = file.readCodes().size() > 1;
        // Grey codes joined with bars, such as “A1 | B2”, stand in only while there is neither a
        // typed code nor one taken from the frame.
        const bool listed = several && qrCellText(file).isEmpty();
        if (role == Qt::DisplayRole)
            return listed ? joinedInReadingOrder(file.readCodes(), QStringLiteral(" | "))
                          : qrCellText(file);
        // Gives the text holder's own content, without the fallback of qrCellText(): a cell
        // cleared by hand opens empty, not filled with the code the reader found.
        if (role == Qt::EditRole) return file.qrController.text();
        if (role == Qt::ForegroundRole)
            return color(file.qrEdited() ? typedCodeColor
                         : listed        ? UIColors::disabled
                                         : UIColors::text);
        if (role == Qt::ToolTipRole) {
            QStringList lines;
            if (file.qrEdited())
                lines.append(tr("Typed by hand; clear the cell to use what the reader finds"));
            if (several) {
                lines.append(tr("%n codes in the frame, left to right, top to bottom:", nullptr,
                                int(file.readCodes().size())));
                for (const FoundCode& code : inReadingOrder(file.readCodes()))
                    lines.append(QStringLiteral("%1 (%2)").arg(code.text, code.symbology));
            }
            // With nothing to say, control runs on to the empty value at the end and no tooltip
            // appears.
            if (!lines.isEmpty()) return lines.join(u'\n');
        }
        if (role == QrEditedRole) return file.qrEdited();
        break;
    }
    case NewNameColumn: {
        // Keeps the size and font queries of a view from building the whole text each time.
        if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole) break;
        const NewNameCell cell = newNameCell(file);
        if (role == Qt::DisplayRole) return cell.text;
        if (role == Qt::ForegroundRole) return cell.color;
        if (!cell.toolTip.isEmpty()) return cell.toolTip;
        break;
    }
    default:
        break;
    }
    return {};
}

bool FileTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != QrColumn ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    setQr(_files.at(index.row()), value.toString());
    // Announces the edited cell alone. Other rows whose names follow from this code are repainted
    // by the next sync().
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags FileTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the code can be typed. The view checks this flag before it opens an editor, so without
    // it a click or F2 would do nothing.
    if (index.column() == QrColumn) result |= Qt::ItemIsEditable;
    return result;
}

} // namespace brindle
