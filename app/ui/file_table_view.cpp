#include "ui/file_table_view.h"

#include "core/record/ui_file.h"
#include "ui/file_table_model.h"
#include "ui/icons.h"
#include "ui/ui_colors.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

namespace brindle {

namespace {

constexpr int cellPadding = FileTableDelegate::cellPadding;
constexpr int statusIconSize = 22;
constexpr int cardMarkSize = 16;

QRect textRect(const QRect& cell) {
    return cell.adjusted(cellPadding, 0, -cellPadding, -1);
}

// Where a QR cell's text sits, read or edited, so that starting to type moves nothing.
QRect fieldRect(const QRect& cell) {
    return cell.adjusted(cellPadding, 6, -cellPadding, -8);
}

void drawText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
              const QRect& area) {
    painter->setFont(option.font);
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    if (index.data(FileTableModel::WrapRole).toBool()) {
        // "Card found but unreadable — type its code" must read whole where a person looks.
        const QStringList lines =
            FileTableDelegate::shownSentence(index, option.fontMetrics, area.width());
        const int lineHeight = option.fontMetrics.height();
        QRect line(area.left(), area.center().y() - int(lines.size()) * lineHeight / 2,
                   area.width(), lineHeight);
        for (const QString& text : lines) {
            painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
            line.translate(0, lineHeight);
        }
        return;
    }
    const auto elide = Qt::TextElideMode(index.data(FileTableModel::ElideRole).toInt());
    const QString text =
        option.fontMetrics.elidedText(index.data().toString(), elide, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
}

// A card's row opens its group: a band across the row, the card's mark before its name and the
// group's size after its code.
void drawCardBand(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  QRect* content) {
    if (!option.state.testFlag(QStyle::State_Selected))
        painter->fillRect(option.rect, color(cardBandColor));
    painter->fillRect(option.rect.left(), option.rect.top(), option.rect.width(), 2,
                      color(UIColors::green1));
    if (index.column() == FileTableModel::NameColumn) {
        const QPixmap mark = icons::pixmap(QStringLiteral("qr_card"), color(UIColors::text),
                                           cardMarkSize, painter->device()->devicePixelRatioF());
        painter->drawPixmap(content->left(), option.rect.center().y() - cardMarkSize / 2, mark);
        content->setLeft(content->left() + cardMarkSize + 6);
    } else if (index.column() == FileTableModel::QrColumn) {
        const qint64 size = index.data(FileTableModel::GroupSizeRole).toLongLong();
        const QString count = FileTableModel::tr("%n photos", nullptr, int(size));
        QFont small = option.font;
        small.setPixelSize(12);
        painter->setFont(small);
        painter->setPen(color(UIColors::text));
        const int width = QFontMetrics(small).horizontalAdvance(count);
        painter->drawText(*content, Qt::AlignRight | Qt::AlignVCenter, count);
        content->setRight(content->right() - width - 8);
    }
}

} // namespace

FileTableView::FileTableView(FileTableModel* model, QWidget* parent) : QTableView(parent) {
    setModel(model);
    setItemDelegate(new FileTableDelegate(model, this));
    setObjectName(QStringLiteral("fileTable"));
    QFont cellFont = font();
    cellFont.setPixelSize(14);
    setFont(cellFont);

    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setBackground(color(UIColors::gray2));
    // Fixed row heights keep the row under a point a computation, whatever the list's length.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setMinimumSectionSize(statusColumnWidth);
    // A long name or code can be given room by dragging its column's edge; the new name's column
    // takes what is left.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionResizeMode(FileTableModel::StatusColumn, QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->resizeSection(FileTableModel::StatusColumn, statusColumnWidth);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (!_sharingColumns &&
            (column == FileTableModel::NameColumn || column == FileTableModel::QrColumn))
            _columnsSetByUser = true;
    });
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One click in a QR cell starts typing, as in a text field; the keyboard moves between rows
    // without opening editors that would take its arrows, and opens one with F2 or Return.
    setEditTriggers(QAbstractItemView::DoubleClicked);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == FileTableModel::QrColumn) editCode(index.row());
    });
    // Drops belong to the drop area around the table, not to the table or its editors.
    for (QAbstractItemView* part : {static_cast<QAbstractItemView*>(this),
                                    static_cast<QAbstractItemView*>(horizontalHeader())}) {
        part->setAcceptDrops(false);
        part->viewport()->setAcceptDrops(false);
    }
    setDragDropMode(QAbstractItemView::NoDragDrop);
    viewport()->setAutoFillBackground(true);

    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 4px;"
                       " min-height: 24px; margin: 1px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(color(UIColors::gray4).name()));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FileTableView::scrolled);
}

bool FileTableView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize && !_columnsSetByUser) _shareColumns();
    return QTableView::viewportEvent(event);
}

void FileTableView::_shareColumns() {
    // Rounded, so that the new name's column, which takes the rest, is within a pixel of both.
    const int third = (std::max(viewport()->width() - statusColumnWidth, 0) + 1) / 3;
    _sharingColumns = true;
    horizontalHeader()->resizeSection(FileTableModel::NameColumn, third);
    horizontalHeader()->resizeSection(FileTableModel::QrColumn, third);
    _sharingColumns = false;
}

QStringList FileTableDelegate::sentenceLines(const QString& text, const QFontMetrics& metrics,
                                             int width) {
    if (metrics.horizontalAdvance(text) <= width) return {text};
    for (qsizetype blank = text.lastIndexOf(u' '); blank > 0;
         blank = text.lastIndexOf(u' ', blank - 1)) {
        if (metrics.horizontalAdvance(text.left(blank)) <= width)
            return {text.left(blank),
                    metrics.elidedText(text.mid(blank + 1), Qt::ElideRight, width)};
    }
    return {metrics.elidedText(text, Qt::ElideRight, width)};
}

QStringList FileTableDelegate::shownSentence(const QModelIndex& index, const QFontMetrics& metrics,
                                             int width) {
    const QStringList lines = sentenceLines(index.data().toString(), metrics, width);
    const QString shorter = index.data(FileTableModel::ShortTextRole).toString();
    // Whole, the lines hold every word of it.
    if (shorter.isEmpty() || lines.join(u' ') == index.data().toString()) return lines;
    return sentenceLines(shorter, metrics, width);
}

std::pair<int, int> FileTableView::visibleRows() const {
    const int count = model()->rowCount();
    if (count == 0) return {0, -1};
    const int first = std::max(rowAt(0), 0);
    const int last = rowAt(viewport()->height() - 1);
    return {first, last < 0 ? count - 1 : last};
}

void FileTableView::showOffset(int offset) {
    if (verticalScrollBar()->value() == offset) return;
    // A new row count reaches the scroll bar only at the next layout; the range is needed now.
    updateGeometries();
    verticalScrollBar()->setValue(offset);
}

void FileTableView::setBackground(const QColor& background) {
    QPalette colors = viewport()->palette();
    if (colors.color(QPalette::Base) == background && !horizontalHeader()->styleSheet().isEmpty())
        return;
    // The header is part of the area: it lights up with the rows under a drag.
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none;"
                       " border-bottom: 1px solid %3; padding-left: %4px; font-size: 12px;"
                       " height: 26px; }")
            .arg(background.name(), color(UIColors::text).name(), color(UIColors::green1).name())
            .arg(cellPadding));
    colors.setColor(QPalette::Base, background);
    colors.setColor(QPalette::Window, background);
    viewport()->setPalette(colors);
    setPalette(colors);
}

void FileTableView::editCode(int row) {
    const QModelIndex cell = model()->index(row, FileTableModel::QrColumn);
    if (!cell.isValid()) return;
    setCurrentIndex(cell);
    edit(cell);
}

bool FileTableView::selectNext(const std::function<bool(int row)>& wanted, bool backward) {
    const int count = model()->rowCount();
    if (count == 0) return false;
    // With no current row, the first step lands on the first row, or backward on the last.
    const int from = currentIndex().isValid() ? currentIndex().row() : backward ? count : -1;
    for (int step = 1; step <= count; ++step) {
        const int row = ((backward ? from - step : from + step) % count + count) % count;
        if (isRowHidden(row) || !wanted(row)) continue;
        const QModelIndex cell = model()->index(row, FileTableModel::NameColumn);
        setCurrentIndex(cell);
        scrollTo(cell, QAbstractItemView::PositionAtCenter);
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void FileTableView::keyPressEvent(QKeyEvent* event) {
    const bool editKey =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (editKey && state() != EditingState &&
        (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return ||
         event->key() == Qt::Key_Enter)) {
        editCode(currentIndex().isValid() ? currentIndex().row() : 0);
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex FileTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // In a list of files Home and End mean its first and last file, not the row's first and
    // last cell.
    if (action == MoveHome || action == MoveEnd) {
        const int row = action == MoveHome ? 0 : model()->rowCount() - 1;
        const int column =
            currentIndex().isValid() ? currentIndex().column() : int(FileTableModel::NameColumn);
        return model()->index(row, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

FileTableDelegate::FileTableDelegate(FileTableModel* model, QObject* parent)
    : QStyledItemDelegate(parent), _model(model) {}

void FileTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QRect cell = option.rect;
    painter->save();
    if (option.state.testFlag(QStyle::State_Selected))
        painter->fillRect(cell, color(selectedRowColor));
    QRect content = textRect(cell);
    QRect field = fieldRect(cell);
    if (index.data(FileTableModel::CardRole).toBool())
        drawCardBand(painter, option, index,
                     index.column() == FileTableModel::QrColumn ? &field : &content);
    switch (index.column()) {
    case FileTableModel::StatusColumn: {
        const QColor tint = index.data(FileTableModel::StatusColorRole).value<QColor>();
        const QPixmap icon =
            icons::pixmap(index.data(FileTableModel::StatusIconRole).toString(), tint,
                          statusIconSize, painter->device()->devicePixelRatioF());
        const int x = cell.left() + (FileTableView::statusColumnWidth - statusIconSize) / 2;
        painter->drawPixmap(x, cell.top() + (cell.height() - 1 - statusIconSize) / 2, icon);
        break;
    }
    case FileTableModel::QrColumn: {
        // The plain frame of a text field: an underline, no box.
        painter->setPen(color(UIColors::gray4));
        painter->drawLine(field.left(), field.bottom() + 2, field.right(), field.bottom() + 2);
        // The open editor draws the text itself, on a transparent background.
        if (index == _editing) break;
        drawText(painter, option, index, field);
        break;
    }
    default:
        drawText(painter, option, index, content);
        break;
    }
    // A line between two rows: under every row but the last.
    if (index.row() + 1 < index.model()->rowCount()) {
        painter->setPen(color(UIColors::green1));
        painter->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }
    painter->restore();
}

QWidget* FileTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const std::shared_ptr<UIFile> file = _model->fileAt(index.row());
    if (index.column() != FileTableModel::QrColumn || !file) return nullptr;

    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("qrField"));
    editor->setFrame(false);
    editor->setTextMargins(0, 0, 0, 0);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setFont(option.font);
    editor->setAcceptDrops(false);
    QPalette colors = editor->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, color(UIColors::text));
    editor->setPalette(colors);

    // Bound to the record, not to the row: the list may change under an open editor.
    const std::weak_ptr<UIFile> record = file;
    FileTableModel* model = _model;
    connect(editor, &QLineEdit::textEdited, editor, [model, record](const QString& text) {
        if (const std::shared_ptr<UIFile> f = record.lock()) model->setQr(f, text);
    });
    connect(&file->qrController, &TextHolder::textChanged, editor, [editor](const QString& text) {
        if (editor->text() != text) editor->setText(text);
    });
    _editing = index;
    return editor;
}

void FileTableDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (index == _editing) _editing = QPersistentModelIndex();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void FileTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (field == nullptr) return;
    const QString text = index.data(Qt::EditRole).toString();
    // Setting the same text again would move the caret under the user's fingers.
    if (field->text() != text) field->setText(text);
    // A cell just opened has its whole code selected, so typing replaces it; later calls (a
    // rebuild while typing) leave the selection alone.
    if (!field->property("opened").toBool()) {
        field->setProperty("opened", true);
        field->selectAll();
    }
}

bool FileTableDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* field = qobject_cast<QLineEdit*>(object)) {
            field->selectAll();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void FileTableDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
    editor->setGeometry(fieldRect(option.rect));
}

} // namespace brindle
