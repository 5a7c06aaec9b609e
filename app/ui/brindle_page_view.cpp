#include "ui/brindle_page_view.h"

#include "core/page_state.h"
#include "ui/drop_area.h"
#include "ui/file_table_model.h"
#include "ui/file_table_view.h"
#include "ui/flat_button.h"
#include "ui/plain_widgets.h"
#include "ui/run_history_bar.h"
#include "ui/shortcut_keys.h"
#include "ui/summary_text.h"
#include "ui/ui_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace brindle {

namespace {

constexpr int textPixelSize = 14;
constexpr int chipPixelSize = 12;
constexpr int headlinePixelSize = 24;

} // namespace

BrindlePageView::BrindlePageView(PageState& state, QWidget* parent)
    : QWidget(parent), _state(state), _model(new FileTableModel(state, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar());
    layout->addWidget(formatBar());
    layout->addWidget(formatGenerators());
    layout->addWidget(new RunHistoryBar(_state, this));
    _fileArea = new QStackedWidget(this);
    _fileArea->setObjectName(QStringLiteral("fileArea"));
    _fileArea->addWidget(openFilesBox());
    _fileArea->addWidget(fileTable());
    layout->addWidget(_fileArea, 1);
    layout->addWidget(bottomBar());
    installShortcuts();

    connect(&_state, &PageState::changed, this, &BrindlePageView::build);
    build();
}

void BrindlePageView::build() {
    ++_buildCount;
    _summary = summarize(_state.files);
    topBar();
    formatBar();
    formatGenerators();
    if (_state.files.isEmpty()) {
        _fileArea->setCurrentWidget(openFilesBox());
        // Lets go of the records of a closed list; nothing to repaint when there were none.
        _model->sync(0, -1);
    } else {
        _fileArea->setCurrentWidget(fileTable());
    }
    bottomBar();
    applyShortcuts();
}

FlatButton* BrindlePageView::barButton(std::function<bool()> enabledTest, const QString& icon,
                                       std::function<void()> action, const QString& label) {
    auto* button = new FlatButton(this);
    button->setIconName(icon);
    button->setText(QStringLiteral("  ") + label);
    button->setBackground(color(UIColors::gray3));
    button->setCornerRadius(6);
    // The test is asked again at the press: the state may have moved on since the last rebuild.
    connect(button, &QAbstractButton::clicked, this, [this, enabledTest, action] {
        if (enabledTest() && !_state.running) action();
    });
    _enabledTests.insert(button, enabledTest);
    applyBarButton(button);
    return button;
}

void BrindlePageView::applyBarButton(FlatButton* button) {
    // During a run the test is not asked: every bar button is inert then.
    const bool acts = !_state.running && _enabledTests.value(button)();
    button->setContentColor(color(acts ? UIColors::text : UIColors::disabled));
}

QWidget* BrindlePageView::topBar() {
    if (_topBar == nullptr) {
        _topBar = filledWidget(UIColors::gray2, this);
        _topBar->setObjectName(QStringLiteral("topBar"));
        _closeFilesButton =
            barButton([this] { return !_state.files.isEmpty(); }, QStringLiteral("close"),
                      [this] { _state._closeFiles(); }, tr("Close Files"));
        _closeFilesButton->setObjectName(QStringLiteral("closeFilesButton"));
        _closeFilesButton->setToolTip(tr("Empty the list; no file is renamed back"));
        _undoButton = barButton(
            [this] {
                return std::any_of(
                    _state.files.cbegin(), _state.files.cend(),
                    [](const auto& file) { return file->renamed || file->complete; });
            },
            QStringLiteral("undo"), [this] { _state._undo(); }, tr("Undo"));
        _undoButton->setObjectName(QStringLiteral("undoButton"));
        auto* row = new QHBoxLayout(_topBar);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(8);
        row->addWidget(_closeFilesButton);
        row->addWidget(_undoButton);
        row->addStretch(1);
    }
    applyBarButton(_closeFilesButton);
    // After a dry run nothing is on disk to give back: Undo only clears the computed names, and
    // says so.
    const bool clearsPreview = _summary.readInDryRun > 0 && _summary.renamed == 0 &&
                               _summary.pending == 0 && _summary.undoFailed == 0;
    _undoButton->setText(QStringLiteral("  ") + (clearsPreview ? tr("Clear Preview") : tr("Undo")));
    _undoButton->setToolTip(withKeys(clearsPreview ? tr("Clear the names the dry run computed")
                                                   : tr("Give the renamed files their names back"),
                                     shortcutKeys::undo));
    applyBarButton(_undoButton);
    return _topBar;
}

QWidget* BrindlePageView::formatBar() {
    if (_formatBar == nullptr) {
        _formatBar = filledWidget(UIColors::gray4, this);
        _formatBar->setObjectName(QStringLiteral("formatBar"));
        _formatBar->setFixedHeight(50);
        _formatField = new QLineEdit(_formatBar);
        _formatField->setObjectName(QStringLiteral("formatField"));
        QFont font = _formatField->font();
        font.setPixelSize(textPixelSize);
        _formatField->setFont(font);
        _formatField->setStyleSheet(
            QStringLiteral("QLineEdit { color: %1; background: transparent; border: 1px solid %1;"
                           " border-radius: 4px; padding: 3px 8px; }")
                .arg(color(UIColors::text).name()));
        // The field shows the template's holder and writes into it; chips append through the
        // holder while the user may be typing.
        connect(&_state.formatController, &TextHolder::textChanged, _formatField,
                [this](const QString& text) {
                    if (_formatField->text() != text) _formatField->setText(text);
                });
        connect(_formatField, &QLineEdit::textEdited, &_state.formatController,
                &TextHolder::setText);
        auto* row = new QHBoxLayout(_formatBar);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(0);
        row->addWidget(textLabel(tr("Rename to:  "), textPixelSize, _formatBar));
        row->addWidget(_formatField, 1);
    }
    if (_formatField->text() != _state.formatController.text())
        _formatField->setText(_state.formatController.text());
    return _formatBar;
}

QWidget* BrindlePageView::formatGenerators() {
    if (_formatGenerators == nullptr) {
        _formatGenerators = filledWidget(UIColors::gray4, this);
        _formatGenerators->setObjectName(QStringLiteral("formatGenerators"));
        auto* row = new QHBoxLayout(_formatGenerators);
        row->setContentsMargins(12, 0, 12, 10);
        row->setSpacing(8);
        // Chips act at any time, also during a run: they change only the template shown.
        const auto formatButton = [this](const QString& label, const QString& token) {
            auto* chip = new FlatButton(_formatGenerators);
            chip->setText(label);
            chip->setLabelPixelSize(chipPixelSize);
            chip->setBackground(color(UIColors::gray3));
            chip->setCornerRadius(6);
            chip->setContentColor(color(UIColors::text));
            connect(chip, &QAbstractButton::clicked, this,
                    [this, token] { _state._insertFormatter(token); });
            return chip;
        };
        const struct {
            const char* objectName;
            QString label;
            QString token;
        } chips[] = {{"qrDataChip", tr("QR Data"), QStringLiteral("{qr}")},
                     {"fileNameChip", tr("File Name"), QStringLiteral("{file-name}")},
                     {"fileNumberChip", tr("File Number"), QStringLiteral("{file-number}")}};
        for (const auto& chip : chips) {
            FlatButton* button = formatButton(chip.label, chip.token);
            button->setObjectName(QLatin1String(chip.objectName));
            row->addWidget(button);
        }
        row->addStretch(1);
    }
    return _formatGenerators;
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
        connect(_dropZone, &DropArea::dropped, this,
                [this](const QStringList& paths) { _state._onDrop(paths); });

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
        _tableArea = new DropArea(_table, this);
        _tableArea->setObjectName(QStringLiteral("tableArea"));
        connect(_tableArea, &DropArea::dragEntered, this, [this] { _state._onDragEntered(); });
        connect(_tableArea, &DropArea::dragExited, this, [this] { _state._onDragExited(); });
        connect(_tableArea, &DropArea::dropped, this,
                [this](const QStringList& paths) { _state._onDrop(paths); });
        connect(_table, &FileTableView::scrolled, this,
                [this](int offset) { _state.scrollController.offset = offset; });
    }
    const QColor background = fileAreaBackground();
    _tableArea->setBackground(background);
    _table->setBackground(background);
    const auto [first, last] = _table->visibleRows();
    // A different list is a new page of work: it starts at its top, with the keyboard in it.
    if (_model->sync(first, last)) {
        _state.scrollController.offset = 0;
        _table->setFocus(Qt::OtherFocusReason);
    }
    _table->showOffset(_state.scrollController.offset);
    return _tableArea;
}

void BrindlePageView::showNextRow(const QString& link) {
    if (link != failedRowsLink) return;
    _table->selectNext([this](int row) {
        const std::shared_ptr<UIFile> file = _model->fileAt(row);
        return file && (file->diskRename == DiskRename::Failed ||
                        file->diskRename == DiskRename::UndoFailed);
    });
}

} // namespace brindle
