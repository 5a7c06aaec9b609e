// The file table's rows: one per record of the page, read live from the records, so that a
// rebuild only has to say which rows may look different.
#pragma once

#include "core/record/ui_file.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QCoreApplication>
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
        CardRole,                           // bool: the row is a card, the first of its group
        GroupSizeRole,                      // qint64: on a card's row, the files of its group
        ElideRole,     // Qt::TextElideMode: where a text too long for its cell loses letters
        QrEditedRole,  // bool: the QR cell holds a code typed by hand
        WrapRole,      // bool: the cell says a sentence, which takes a second line before eliding
        ShortTextRole, // QString: the sentence said in fewer words, for a cell too narrow for it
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

    // The rows of the cards in the list, ascending, as the last rebuild found them: where the
    // groups begin. Rows after the first card belong to a group.
    void setCardRows(QList<qint64> rows);

    // What the status cell shows and says. A tick only for a rename the file system confirmed
    // (green) and for a file with nothing to do (blue: before the first card); a hollow circle
    // for a file still to do, an eye for a dry run's preview, an hourglass for a rename not yet
    // confirmed, a warning sign for a refusal and for the card of a held group, a pause sign for
    // the files it holds. The tooltip says why.
    struct StatusCell {
        QString icon;
        QColor color;
        QString toolTip;
    };
    // `running`: a run is in progress.
    static StatusCell statusCell(const UIFile& file, bool running);

    struct NewNameCell {
        QString text;
        QColor color;
        QString toolTip;
        bool sentence = true; // what happened or what to do, rather than a name
        QString shortText{};  // the same in fewer words; empty when there is none
    };
    static NewNameCell newNameCell(const UIFile& file);
    static NewNameCell companionsNamed(const UIFile& file);
    // What a QR cell shows when it is not being edited.
    static QString qrCellText(const UIFile& file);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    qint64 groupSize(int row) const;

    PageState& _state;
    QList<qint64> _cardRows;
    // A copy that shares the page's list: while it is shared, the page cannot change the list
    // without detaching it, so an unchanged list is known in constant time.
    QList<std::shared_ptr<UIFile>> _files;
};

} // namespace brindle
