// The file table's rows: one per record of the page, read live from the records, so that a
// rebuild only has to say which rows may look different.
#pragma once

#include "core/ui_file.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <memory>

namespace brindle {

class PageState;

class FileTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { StatusColumn, NameColumn, QrColumn, NewNameColumn, ColumnCount };
    enum Role {
        StatusColorRole = Qt::UserRole + 1, // QColor of the status icon
        StatusIconRole,                     // its bundled icon's name
        QrEditedRole,                       // bool: the QR cell holds a code typed by hand
    };

    explicit FileTableModel(PageState& state, QObject* parent = nullptr);

    // Brings the rows up to the page's list. The same records as before only repaint rows
    // `firstRow` to `lastRow` (what the view shows), so a rebuild during a run costs what the
    // screen shows, not what the list holds; another list replaces every row. Returns whether
    // the rows were replaced.
    bool sync(int firstRow, int lastRow);

    std::shared_ptr<UIFile> fileAt(int row) const;
    // What typing in a QR cell does: sets the record's QR text by hand, in a rebuild request.
    void setQr(const std::shared_ptr<UIFile>& file, const QString& text);

    // Green for a file a real run grouped, blue for one it read and left out or holds, gray for
    // the rest (not read yet, or read in dry run), red for a refused rename and for the card of a
    // held group. A rename the file system refused, or has not yet confirmed, is never drawn as
    // done.
    static QColor statusColor(const UIFile& file);
    // A tick only for a rename the file system confirmed; an hourglass while it has not answered;
    // a warning sign for a refused rename ("error") and for a card that holds its group
    // ("warning"); a pause sign for the files it holds; an empty circle for everything else.
    static QString statusIcon(const UIFile& file);

    struct NewNameCell {
        QString text;
        QColor color;
        QString toolTip;
    };
    static NewNameCell newNameCell(const UIFile& file);
    // What a QR cell shows when it is not being edited.
    static QString qrCellText(const UIFile& file);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    PageState& _state;
    // A copy that shares the page's list: while it is shared, the page cannot change the list
    // without detaching it, so an unchanged list is known in constant time.
    QList<std::shared_ptr<UIFile>> _files;
};

} // namespace brindle
