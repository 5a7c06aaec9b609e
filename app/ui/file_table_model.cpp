#include "ui/file_table_model.h"

#include "core/page_state.h"
#include "core/paths.h"
#include "ui/ui_colors.h"

#include <algorithm>

namespace brindle {

FileTableModel::FileTableModel(PageState& state, QObject* parent)
    : QAbstractTableModel(parent), _state(state) {}

bool FileTableModel::sync(int firstRow, int lastRow) {
    const QList<std::shared_ptr<UIFile>>& files = _state.files;
    bool same = files.constData() == _files.constData() && files.size() == _files.size();
    // A detached copy of the same records (a command that walked the list by reference, say)
    // is still the same list; only this case pays for a comparison.
    if (!same && files.size() == _files.size()) {
        same = std::equal(files.cbegin(), files.cend(), _files.cbegin());
        if (same) _files = files;
    }
    if (!same) {
        beginResetModel();
        _files = files;
        endResetModel();
        return true;
    }
    firstRow = std::max(firstRow, 0);
    lastRow = std::min<qsizetype>(lastRow, _files.size() - 1);
    if (firstRow <= lastRow) emit dataChanged(index(firstRow, 0), index(lastRow, ColumnCount - 1));
    return false;
}

std::shared_ptr<UIFile> FileTableModel::fileAt(int row) const {
    if (row < 0 || row >= _files.size()) return nullptr;
    return _files.at(row);
}

void FileTableModel::setQr(const std::shared_ptr<UIFile>& file, const QString& text) {
    _state.setState([&file, &text] { file->setQr(text); });
}

// The file system refused this record's rename, or Undo's rename back: either way the row must
// not look done.
static bool refused(const UIFile& file) {
    return file.diskRename == DiskRename::Failed || file.diskRename == DiskRename::UndoFailed;
}

QColor FileTableModel::statusColor(const UIFile& file) {
    if (refused(file)) return color(failedRenameColor);
    if (file.renamed && !file.dryRun && file.diskRename != DiskRename::Pending)
        return color(UIColors::green2);
    if (file.complete && !file.dryRun) return color(UIColors::blue);
    return color(UIColors::gray3);
}

QString FileTableModel::statusIcon(const UIFile& file) {
    return refused(file) ? QStringLiteral("error") : QStringLiteral("check_circle");
}

FileTableModel::NewNameCell FileTableModel::newNameCell(const UIFile& file) {
    if (refused(file)) {
        // After a refused Undo the file still lives at its new path, so the arrow points back.
        const bool undo = file.diskRename == DiskRename::UndoFailed;
        const QString what = undo ? QStringLiteral("Undo failed") : QStringLiteral("Rename failed");
        const QString reason = file.renameError.isEmpty()
                                   ? what
                                   : QStringLiteral("%1: %2").arg(what, file.renameError);
        QString toolTip = reason;
        if (!file.newPath().isEmpty())
            toolTip += undo ? QStringLiteral("\n%1\n→ %2").arg(file.newPath(), file.path())
                            : QStringLiteral("\n%1\n→ %2").arg(file.path(), file.newPath());
        return {reason, color(failedRenameColor), toolTip};
    }
    if (!file.newPath().isEmpty())
        return {lastComponent(file.newPath()), color(UIColors::text), file.newPath()};
    return {QStringLiteral("unchanged"), color(UIColors::disabled), QString()};
}

int FileTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_files.size());
}

int FileTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const UIFile& file = *_files.at(index.row());
    switch (index.column()) {
    case StatusColumn:
        if (role == StatusColorRole) return statusColor(file);
        if (role == StatusIconRole) return statusIcon(file);
        break;
    case NameColumn:
        if (role == Qt::DisplayRole) return file.name();
        if (role == Qt::ForegroundRole) return color(UIColors::text);
        if (role == Qt::ToolTipRole) return file.path();
        break;
    case QrColumn:
        if (role == Qt::DisplayRole || role == Qt::EditRole) return file.qrController.text();
        if (role == Qt::ForegroundRole) return color(UIColors::text);
        break;
    case NewNameColumn: {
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
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags FileTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == QrColumn) result |= Qt::ItemIsEditable;
    return result;
}

} // namespace brindle
