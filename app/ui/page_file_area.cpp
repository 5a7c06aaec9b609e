// The file area: the drop zone while nothing is listed, else the file table with the picture of
// its current row beside it; and what a drop onto either does.
#include "core/base/native_path.h"
#include "core/page/page_state.h"
#include "ui/brindle_page_view.h"
#include "ui/drop_area.h"
#include "ui/file_table_model.h"
#include "ui/file_table_view.h"
#include "ui/flat_button.h"
#include "ui/plain_widgets.h"
#include "ui/preview_pane.h"
#include "ui/shortcut_keys.h"
#include "ui/summary_text.h"
#include "ui/ui_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace brindle {

namespace {

constexpr int textPixelSize = 14;
constexpr int headlinePixelSize = 24;

} // namespace

// Asks what to do with files dropped onto a list that already has some. Cancel, and closing the
// box with Escape, give an empty optional, which the caller must take as leaving the list alone.
// The call blocks until the box is answered.
std::optional<Intake> BrindlePageView::askDropInABox(QWidget* page, bool discardsPreview) {
    QMessageBox box(QMessageBox::Question, BrindlePageView::tr("Files dropped"),
                    BrindlePageView::tr("Add the dropped files to the list, or replace the list "
                                        "with them?"),
                    QMessageBox::Cancel, page);
    // The extra warning appears only when replacing would lose results, so that it keeps its
    // weight.
    if (discardsPreview)
        box.setInformativeText(BrindlePageView::tr(
            "The list holds a dry run's new names that have not been applied. Replacing the "
            "list discards them."));
    QPushButton* add =
        box.addButton(BrindlePageView::tr("Add to the list"), QMessageBox::AcceptRole);
    QPushButton* replace =
        box.addButton(BrindlePageView::tr("Replace the list"), QMessageBox::DestructiveRole);
    // Enter takes the choice that keeps the list, so a hasty key press discards nothing.
    box.setDefaultButton(add);
    box.exec();
    if (box.clickedButton() == add) return Intake::Add;
    if (box.clickedButton() == replace) return Intake::Replace;
    return std::nullopt;
}

// Shared by the drop zone and the table, so both turn green while files are dragged over the page.
// The colour follows _state.dragging when either is next refreshed.
QColor BrindlePageView::fileAreaBackground() const {
    return color(_state.dragging ? UIColors::green1 : UIColors::gray2);
}

// Built on the first call and refreshed on later ones, like the bottom bar. The Watch Folder
// button changes its text, icon and tool tip with the session, while its click goes to the same
// toggle throughout.
QWidget* BrindlePageView::openFilesBox() {
    if (_dropZone == nullptr) {
        auto* content = new QWidget;
        _dropZone = new DropArea(content, this);
        _dropZone->setObjectName(QStringLiteral("dropZone"));
        connect(_dropZone, &DropArea::dragEntered, this, [this] { _state._onDragEntered(); });
        connect(_dropZone, &DropArea::dragExited, this, [this] { _state._onDragExited(); });
        connect(_dropZone, &DropArea::dropped, this, &BrindlePageView::dropFiles);

        _openFilesButton = barButton([] { return true; }, QStringLiteral("image"),
                                     [this] { _state._browseFiles(); }, tr("Open Files"));
        _openFilesButton->setObjectName(QStringLiteral("openFilesButton"));
        _openFilesButton->setToolTip(
            withKeys(tr("Choose photos to rename"), shortcutKeys::openFiles));
        _openFolderButton = barButton([] { return true; }, QStringLiteral("folder"),
                                      [this] { _state._browseDirectory(); }, tr("Open Folder"));
        _openFolderButton->setObjectName(QStringLiteral("openFolderButton"));
        _openFolderButton->setToolTip(
            withKeys(tr("Choose a folder of photos to rename"), shortcutKeys::openFolder));

        _watchFolderButton = barButton([] { return true; }, QStringLiteral("play"),
                                       [this] { _state._toggleWatching(); }, tr("Watch Folder"));
        _watchFolderButton->setObjectName(QStringLiteral("watchFolderButton"));

        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->addWidget(_openFilesButton);
        buttons->addWidget(_openFolderButton);
        buttons->addWidget(_watchFolderButton);
        auto* group = new QVBoxLayout;
        group->setSpacing(0);
        group->addWidget(textLabel(tr("Drop Files Here"), headlinePixelSize, content), 0,
                         Qt::AlignHCenter);
        group->addSpacing(8);
        group->addWidget(textLabel(tr("or"), textPixelSize, content), 0, Qt::AlignHCenter);
        group->addSpacing(12);
        group->addLayout(buttons);
        auto* centre = new QVBoxLayout(content);
        // Equal stretches above and below share the spare height and keep the group in the middle.
        centre->addStretch(1);
        centre->addLayout(group);
        centre->addStretch(1);
        // The alignment can be set only once the group is in this layout, since setAlignment()
        // looks it up among the items already added.
        centre->setAlignment(group, Qt::AlignHCenter);
    }
    _dropZone->setBackground(fileAreaBackground());
    applyBarButton(_openFilesButton);
    applyBarButton(_openFolderButton);
    // A session that has taken no frame yet shows this box too: the same button ends it.
    _watchFolderButton->setText(QStringLiteral("  ") +
                                (_state.watching() ? tr("Stop Watching") : tr("Watch Folder")));
    _watchFolderButton->setIconName(_state.watching() ? QStringLiteral("stop")
                                                      : QStringLiteral("play"));
    _watchFolderButton->setToolTip(
        _state.watching() ? tr("End the session; the last subject is renamed")
                          : tr("Choose a folder to watch while you shoot: each subject is "
                               "renamed as soon as the next card lands"));
    applyBarButton(_watchFolderButton);
    return _dropZone;
}

// Builds the table, filter bar and picture once, then brings them in line with the state on each
// call. The order of the refresh matters: the model is synced first, then rows are hidden, then
// the scroll offset is restored, and the picture comes last because it depends on the current row.
QWidget* BrindlePageView::fileTable() {
    if (_tableArea == nullptr) {
        _table = new FileTableView(_model);
        _preview = new PreviewPane(this);
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(_table, 1);
        // This call also creates _filterBar, which the palette code further down uses without a
        // null test.
        column->addWidget(filterBar());
        auto* split = new QSplitter(Qt::Horizontal);
        split->setObjectName(QStringLiteral("tableSplit"));
        split->addWidget(list);
        split->addWidget(_preview);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 1);
        // The picture can be pushed away for a wider table; the table never.
        split->setCollapsible(0, false);
        split->setHandleWidth(1);
        _tableArea = new DropArea(split, this);
        _tableArea->setObjectName(QStringLiteral("tableArea"));
        connect(_tableArea, &DropArea::dragEntered, this, [this] { _state._onDragEntered(); });
        connect(_tableArea, &DropArea::dragExited, this, [this] { _state._onDragExited(); });
        connect(_tableArea, &DropArea::dropped, this, &BrindlePageView::dropFiles);
        // The offset is kept in the page state as the user scrolls, and showOffset() below puts it
        // back on the next refresh.
        connect(_table, &FileTableView::scrolled, this,
                [this](int offset) { _state.scrollController.offset = offset; });
        // Connected to the selection model the table has now. Giving the table another model would
        // replace that object, and this handler would no longer be called.
        connect(_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            // A row kept in view while it was current goes once the keyboard leaves it.
            if (_rowsHidden) applyRowFilter();
            showPreview();
        });
    }
    const QColor background = fileAreaBackground();
    _tableArea->setBackground(background);
    _table->setBackground(background);
    // The bar fills its own background from its palette, so it needs the drag colour set
    // separately to match the table.
    QPalette colors = _filterBar->palette();
    colors.setColor(QPalette::Window, background);
    _filterBar->setPalette(colors);
    const auto [first, last] = _table->visibleRows();
    // A different list is a new page of work: it starts at its top, with the keyboard in its
    // first row.
    if (_model->sync(first, last)) {
        // The stored offset is cleared along with the move to the first row; otherwise
        // showOffset() below would scroll the new list to where the old one stood.
        _state.scrollController.offset = 0;
        _table->setCurrentIndex(_model->index(0, FileTableModel::NameColumn));
        _table->setFocus(Qt::OtherFocusReason);
    }
    // The rows may have changed in the sync, so the filter is decided again. It comes before the
    // offset is restored, because hiding rows changes how much there is to scroll.
    applyRowFilter();
    _table->showOffset(_state.scrollController.offset);
    // Called even when the current row is the same, since its file may have been read or renamed
    // since the last refresh.
    showPreview();
    return _tableArea;
}

// The first call builds one button per entry of the table of choices; each call then marks the
// button of the filter in force. setRowFilter() calls it for that marking alone and ignores the
// result.
QWidget* BrindlePageView::filterBar() {
    if (_filterBar == nullptr) {
        _filterBar = new QWidget;
        _filterBar->setObjectName(QStringLiteral("filterBar"));
        _filterBar->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(_filterBar);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(2);
        row->addWidget(textLabel(tr("Show:"), 12, _filterBar));
        const struct {
            RowFilter filter;
            QString label;
            QString toolTip;
            const char* name;
        } choices[] = {
            {RowFilter::All, tr("All"), tr("Every file of the list"), "filterAll"},
            {RowFilter::Cards, tr("Cards"), tr("Only the cards, where the groups begin"),
             "filterCards"},
            {RowFilter::Problems, tr("Problems"),
             tr("Only what needs you: unreadable cards, held groups, refused renames"),
             "filterProblems"},
        };
        for (const auto& choice : choices) {
            auto* button = new FlatButton(_filterBar);
            button->setObjectName(QLatin1String(choice.name));
            button->setText(choice.label);
            button->setToolTip(choice.toolTip);
            button->setLabelPixelSize(12);
            button->setCornerRadius(4);
            button->setContentColor(color(UIColors::text));
            // The handler outlives the local table of choices, so it captures its own copy of the
            // value and not a reference into the table.
            const RowFilter filter = choice.filter;
            connect(button, &QAbstractButton::clicked, this,
                    [this, filter] { setRowFilter(filter); });
            row->addWidget(button);
            _filterButtons.append({filter, button});
        }
        row->addStretch(1);
    }
    // Buttons other than the chosen one are given no background, which also clears the mark from
    // the one chosen before.
    for (const auto& [filter, button] : _filterButtons)
        button->setBackground(filter == _rowFilter ? std::optional(color(UIColors::gray4))
                                                   : std::nullopt);
    return _filterBar;
}

// Hides the rows the filter rejects, except the current one, so the row being worked on does not
// vanish when its file stops matching. With five rows, row 1 current and only row 3 passing, rows
// 0, 2 and 4 are hidden; once the keyboard moves to row 3, the handler in fileTable() calls this
// again and row 1 goes too.
void BrindlePageView::applyRowFilter() {
    // With every file wanted and nothing hidden there is no work. If rows are still hidden from an
    // earlier filter, the loop must run to bring them back.
    if (_rowFilter == RowFilter::All && !_rowsHidden) return;
    const QModelIndex current = _table->currentIndex();
    // -1 equals no row, so without a current row the filter alone decides.
    const int kept = current.isValid() ? current.row() : -1;
    bool anyHidden = false;
    for (int row = 0; row < _model->rowCount(); ++row) {
        const std::shared_ptr<UIFile> file = _model->fileAt(row);
        const bool hide = row != kept && !passes(_rowFilter, *file);
        // The view is touched only where the answer differs, which spares a long list needless
        // layout work on each refresh.
        if (_table->isRowHidden(row) != hide) _table->setRowHidden(row, hide);
        anyHidden = anyHidden || hide;
    }
    // Tells the next call whether there is anything to bring back, and the row-change handler
    // whether it has to filter again.
    _rowsHidden = anyHidden;
}

// Switches the filter and keeps the current row if its file passes, otherwise moves to a row that
// does. The new filter is stored first, because clearing the current index below can trigger the
// row-change handler, which filters by _rowFilter. The table must have been built by then.
void BrindlePageView::setRowFilter(RowFilter filter) {
    _rowFilter = filter;
    filterBar();
    const QModelIndex current = _table->currentIndex();
    const std::shared_ptr<UIFile> file = _model->fileAt(current.isValid() ? current.row() : -1);
    if (file && passes(filter, *file)) {
        applyRowFilter();
        // Hiding rows shifts the remaining ones, so the kept row is scrolled back into sight.
        _table->scrollTo(current, QAbstractItemView::PositionAtCenter);
        return;
    }
    // The keyboard moves to the first row of the kind, or to none when the list has none.
    _table->setCurrentIndex({});
    _rowsHidden = true; // whatever the old filter hid, this one decides again
    // The current index was cleared beforehand so that the old, rejected row is not spared as the
    // current one.
    applyRowFilter();
    _table->selectNext([](int) { return true; });
}

// Turns a test on files into the test on row numbers that the table's search takes. A row without
// a file counts as no match.
void BrindlePageView::selectNextOf(bool (*kind)(const UIFile&), bool backward) {
    _table->selectNext(
        [this, kind](int row) {
            const std::shared_ptr<UIFile> file = _model->fileAt(row);
            return file && kind(*file);
        },
        backward);
}

// Takes drops from both the drop zone and the table. A drop during a run is ignored, and one onto
// an empty list goes straight in, as there is nothing to add to or replace.
void BrindlePageView::dropFiles(const QStringList& paths) {
    if (_state.running) return;
    if (_state.files.isEmpty()) {
        _state._onDrop(paths);
        return;
    }
    // Asked once the drop is over, so the application the files came from is not kept waiting.
    // The reads are kept for the files that stay; replacing the list drops what was read.
    const bool discardsPreview = _summary.read > 0;
    // The lambda runs after this method has returned, so it holds copies of the paths and the
    // flag. With the page as context, the queued call is dropped if the page is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, paths, discardsPreview] {
            // An empty answer means the question was cancelled, and the list stays as it is.
            if (const std::optional<Intake> how = _askDrop(discardsPreview))
                _state._onDrop(paths, *how);
        },
        Qt::QueuedConnection);
}

// Answers a click on a link in the summary line by choosing the test that belongs to the link and
// letting the table search with it. An unknown link does nothing. The lambdas capture nothing,
// which is what lets one plain function pointer hold whichever is chosen.
void BrindlePageView::showNextRow(const QString& link) {
    bool (*wanted)(const UIFile&) = nullptr;
    if (link == failedRowsLink)
        wanted = [](const UIFile& file) { return file.renameRefused(); };
    else if (link == heldCardsLink)
        wanted = [](const UIFile& file) { return file.held() && file.blocksGroup(); };
    else if (link == warningsLink)
        wanted = [](const UIFile& file) { return !file.warning.isEmpty(); };
    else
        return;
    _table->selectNext([this, wanted](int row) {
        const std::shared_ptr<UIFile> file = _model->fileAt(row);
        return file && wanted(*file);
    });
}

// Shows the current row's file with a caption and code outlines, or clears the pane when no row is
// current. It runs on each refresh and on each change of row.
void BrindlePageView::showPreview() {
    const QModelIndex current = _table->currentIndex();
    const std::shared_ptr<UIFile> file = _model->fileAt(current.isValid() ? current.row() : -1);
    if (!file) {
        _preview->clear();
        return;
    }
    // A file renamed on disk lives at its new path now.
    const QString where = file->renamedOnDisk() ? file->newPath() : file->path();
    QString caption = displayPath(file->name());
    // A known code takes precedence over the hints. Of the two hints, the one for several codes is
    // tested first, because the second condition would match those files too. A file with neither
    // a code nor a blocked group is captioned with its name alone.
    if (!file->qr().isEmpty())
        caption += QStringLiteral(" — ") + file->qr();
    else if (file->blocksGroup() && file->severalHeld())
        caption += QStringLiteral(" — ") + tr("several codes: type the one to use in its row");
    else if (file->blocksGroup())
        caption += QStringLiteral(" — ") + tr("its code could not be read: type it in its row");
    // A card's code is outlined where the decoder found it, also one it could not decode; and
    // each code of a frame that shows several, for the pick to be made by eye.
    QList<QPolygonF> outlines;
    // Two or more codes give one outline each, so a frame with three gets three polygons. With one
    // or none, the single outline comes from readCorners instead.
    if (file->readCodes().size() > 1)
        for (const FoundCode& code : file->readCodes())
            outlines.append(QPolygonF(QList<QPointF>(code.corners.cbegin(), code.corners.cend())));
    else
        outlines.append(QPolygonF(file->readCorners));
    _preview->showPhoto(where, caption, outlines, file->readSize);
}

} // namespace brindle
