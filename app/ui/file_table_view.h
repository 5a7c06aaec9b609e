// The file table as a widget: four columns, the status column narrow and the other three equal
// until the user drags one wider (the new name's column takes what is left), green lines between
// rows and no other grid, an editable QR cell, and a scroll position that lives in the page's
// state.
#pragma once

#include <QFontMetrics>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace brindle {

class FileTableModel;

class FileTableView : public QTableView {
    Q_OBJECT
  public:
    // Wide enough for its header, "Status".
    static constexpr int statusColumnWidth = 60;
    static constexpr int rowHeight = 40;

    explicit FileTableView(FileTableModel* model, QWidget* parent = nullptr);

    // The rows the viewport shows now, first and last; (0, -1) when it shows none.
    std::pair<int, int> visibleRows() const;
    // Scrolls to `offset` pixels from the top, as far as the rows allow.
    void showOffset(int offset);
    // The colour behind the rows: the file area's, so a drag lights up the whole area.
    void setBackground(const QColor& background);
    // Opens the QR cell of `row` for typing, its whole text selected.
    void editCode(int row);
    // Makes the first row after the current one (round to the top; before it and round to the
    // bottom when `backward`) for which `wanted` holds the current row, and shows it. Rows the
    // view hides are passed over. Returns false when no row qualifies.
    bool selectNext(const std::function<bool(int row)>& wanted, bool backward = false);

  protected:
    // F2 and Return edit the current row's code; Home and End go to the first and last row.
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // The viewport's width changes with the window and with the scroll bar's coming and going.
    bool viewportEvent(QEvent* event) override;

  signals:
    // The rows moved to `offset` pixels from the top: the user scrolled, or a change of size
    // left less to scroll.
    void scrolled(int offset);

  private:
    // Gives the name and the QR columns a third each of the width beside the status column.
    void _shareColumns();

    bool _sharingColumns = false;
    bool _columnsSetByUser = false; // once a column is dragged, its width is the user's
};

// Draws every cell itself (the keyboard's row lit, no focus frame), and gives the QR cell its
// editor: a frameless line edit that sets the record's QR text at every keystroke.
class FileTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // Between a cell's edges and its text.
    static constexpr int cellPadding = 8;

    explicit FileTableDelegate(FileTableModel* model, QObject* parent = nullptr);

    // A sentence as a cell `width` pixels wide shows it: one line where it fits, else broken at
    // the last blank before which it fits, its second line losing its end if it must.
    static QStringList sentenceLines(const QString& text, const QFontMetrics& metrics, int width);
    // The lines a sentence cell at `index` shows: its sentence, or where that would lose letters,
    // the same in fewer words when the row has them.
    static QStringList shownSentence(const QModelIndex& index, const QFontMetrics& metrics,
                                     int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Every keystroke has already reached the record.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

  protected:
    // A double click in an open QR cell selects its whole code, not one word of it.
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    FileTableModel* _model;
    mutable QPersistentModelIndex _editing;
};

} // namespace brindle
