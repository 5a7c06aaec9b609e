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

std::optional<Intake> BrindlePageView::askDropInABox(QWidget* page, bool discardsPreview) {
    QMessageBox box(QMessageBox::Question, BrindlePageView::tr("Files dropped"),
                    BrindlePageView::tr("Add the dropped files to the list, or replace the list "
                                        "with them?"),
                    QMessageBox::Cancel, page);
    if (discardsPreview)
        box.setInformativeText(BrindlePageView::tr(
            "The list holds a dry run's new names that have not been applied. Replacing the "
            "list discards them."));
    QPushButton* add =
        box.addButton(BrindlePageView::tr("Add to the list"), QMessageBox::AcceptRole);
    QPushButton* replace =
        box.addButton(BrindlePageView::tr("Replace the list"), QMessageBox::DestructiveRole);
    box.setDefaultButton(add);
    box.exec();
    if (box.clickedButton() == add) return Intake::Add;
    if (box.clickedButton() == replace) return Intake::Replace;
    return std::nullopt;
}

QColor BrindlePageView::fileAreaBackground() const {
    return color(_state.dragging ? UIColors::green1 : UIColors::gray2);
}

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

        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->addWidget(_openFilesButton);
        buttons->addWidget(_openFolderButton);
        auto* group = new QVBoxLayout;
        group->setSpacing(0);
        group->addWidget(textLabel(tr("Drop Files Here"), headlinePixelSize, content), 0,
                         Qt::AlignHCenter);
        group->addSpacing(8);
        group->addWidget(textLabel(tr("or"), textPixelSize, content), 0, Qt::AlignHCenter);
        group->addSpacing(12);
        group->addLayout(buttons);
        auto* centre = new QVBoxLayout(content);
        centre->addStretch(1);
        centre->addLayout(group);
        centre->addStretch(1);
        centre->setAlignment(group, Qt::AlignHCenter);
    }
    _dropZone->setBackground(fileAreaBackground());
    applyBarButton(_openFilesButton);
    applyBarButton(_openFolderButton);
    return _dropZone;
}

QWidget* BrindlePageView::fileTable() {
    if (_tableArea == nullptr) {
        _table = new FileTableView(_model);
        _preview = new PreviewPane(this);
        auto* split = new QSplitter(Qt::Horizontal);
        split->setObjectName(QStringLiteral("tableSplit"));
        split->addWidget(_table);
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
        connect(_table, &FileTableView::scrolled, this,
                [this](int offset) { _state.scrollController.offset = offset; });
        connect(_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &BrindlePageView::showPreview);
    }
    const QColor background = fileAreaBackground();
    _tableArea->setBackground(background);
    _table->setBackground(background);
    const auto [first, last] = _table->visibleRows();
    // A different list is a new page of work: it starts at its top, with the keyboard in its
    // first row.
    if (_model->sync(first, last)) {
        _state.scrollController.offset = 0;
        _table->setCurrentIndex(_model->index(0, FileTableModel::NameColumn));
        _table->setFocus(Qt::OtherFocusReason);
    }
    _table->showOffset(_state.scrollController.offset);
    showPreview();
    return _tableArea;
}

void BrindlePageView::dropFiles(const QStringList& paths) {
    if (_state.running) return;
    if (_state.files.isEmpty()) {
        _state._onDrop(paths);
        return;
    }
    // Asked once the drop is over, so the application the files came from is not kept waiting.
    // The reads are kept for the files that stay; replacing the list drops what was read.
    const bool discardsPreview = _summary.read > 0;
    QMetaObject::invokeMethod(
        this,
        [this, paths, discardsPreview] {
            if (const std::optional<Intake> how = _askDrop(discardsPreview))
                _state._onDrop(paths, *how);
        },
        Qt::QueuedConnection);
}

void BrindlePageView::showNextRow(const QString& link) {
    bool (*wanted)(const UIFile&) = nullptr;
    if (link == failedRowsLink)
        wanted = [](const UIFile& file) { return file.renameRefused(); };
    else if (link == heldCardsLink)
        wanted = [](const UIFile& file) { return file.held() && file.blocksGroup(); };
    else
        return;
    _table->selectNext([this, wanted](int row) {
        const std::shared_ptr<UIFile> file = _model->fileAt(row);
        return file && wanted(*file);
    });
}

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
    if (!file->qr().isEmpty())
        caption += QStringLiteral(" — ") + file->qr();
    else if (file->blocksGroup())
        caption += QStringLiteral(" — ") + tr("its code could not be read: type it in its row");
    // A card's code is outlined where the decoder found it, also one it could not decode.
    _preview->showPhoto(where, caption, QPolygonF(file->readCorners), file->readSize);
}

} // namespace brindle
