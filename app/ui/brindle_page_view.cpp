/*
 * Lays out the screen and keeps it in step with the page state. The part methods here build their
 * widgets while their pointer is still null and then apply the state, so the constructor calls
 * them to fill the layout and build() calls the same ones to refresh it. Changes arrive in two
 * ways: PageState::changed runs the full build(), while a change of the template's text redoes
 * only the template check and the bottom bar. Each bar button carries a test that colours it on a
 * refresh and is asked again at a press.
 */
#include "ui/brindle_page_view.h"

#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "ui/drop_area.h"
#include "ui/file_table_model.h"
#include "ui/file_table_view.h"
#include "ui/flat_button.h"
#include "ui/flow_layout.h"
#include "ui/plain_widgets.h"
#include "ui/run_history_bar.h"
#include "ui/shortcut_keys.h"
#include "ui/summary_text.h"
#include "ui/template_guard_view.h"
#include "ui/ui_colors.h"
#include "ui/watch_panel.h"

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

} // namespace

// The tokens in braces are literal input, written as the chips insert them, so a translation must
// leave them unchanged and translate only the explanations.
QString BrindlePageView::templateHelp() {
    return tr("<p>Tokens of the name template, with what each gives:</p><table>"
              "<tr><td>{qr}</td><td>the card's code: <i>LOT7</i></td></tr>"
              "<tr><td>{file-name}</td><td>the file's name: <i>IMG_0042</i></td></tr>"
              "<tr><td>{file-number}</td><td>the number in it: <i>0042</i></td></tr>"
              "<tr><td>{seq} {seq:3}</td><td>the photo's place in its group: <i>7</i>, "
              "<i>007</i></td></tr>"
              "<tr><td>{group} {group:2}</td><td>the group's place in the run: <i>4</i>, "
              "<i>04</i></td></tr>"
              "<tr><td>{date}</td><td>the capture date: <i>2024-05-31</i>; the file's time when "
              "the photo has none</td></tr>"
              "<tr><td>{date:yyyyMMdd-HHmmss}</td><td>in any Qt date format: "
              "<i>20240531-142501</i></td></tr>"
              "<tr><td>{roster:Last}</td><td>a column of the roster's row for the code: "
              "<i>Brandt</i></td></tr></table>");
}

// The addWidget calls run in the order of the screen from top to bottom. The part methods called
// here already read `state`, for the colours of the buttons and the template's text, so it must be
// ready for use before the view is made.
BrindlePageView::BrindlePageView(PageState& state, QWidget* parent)
    : QWidget(parent), _state(state), _model(new FileTableModel(state, this)),
      _askDrop([this](bool discardsPreview) { return askDropInABox(this, discardsPreview); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar());
    layout->addWidget(templateBar());
    // Made before build() first runs, because applyTemplateCheck() hands this widget on to show
    // the result.
    _templateProblem = templateProblemLine(this);
    layout->addWidget(_templateProblem);
    layout->addWidget(templateGenerators());
    layout->addWidget(new RunHistoryBar(_state, this));
    _watchPanel = new WatchPanel(_state, this);
    layout->addWidget(_watchPanel);
    _fileArea = new QStackedWidget(this);
    _fileArea->setObjectName(QStringLiteral("fileArea"));
    _fileArea->addWidget(openFilesBox());
    _fileArea->addWidget(fileTable());
    layout->addWidget(_fileArea, 1);
    layout->addWidget(bottomBar());
    // build() ends in applyShortcuts(), so the shortcuts are installed before its first call.
    installShortcuts();

    connect(&_state, &PageState::changed, this, &BrindlePageView::build);
    // The guard answers as the template is typed, not only at the next rebuild.
    connect(&_state.templateController, &TextHolder::textChanged, this, [this] {
        applyTemplateCheck();
        bottomBar();
    });
    // The signals connected above tell only of later changes; this call applies the state as it
    // already stands.
    build();
}

void BrindlePageView::build() {
    ++_buildCount;
    // Counted anew from the files at each rebuild, before the model takes its card rows from it.
    // An edit of the template alone does not come through here and leaves _summary as it was.
    _summary = summarize(_state.files);
    _model->setCardRows(_summary.cardRows);
    topBar();
    templateBar();
    applyTemplateCheck();
    templateGenerators();
    _watchPanel->build();
    // Only the page about to show is brought up to the state here; the hidden one waits until a
    // rebuild chooses it.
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

// The test is kept twice, as a copy in the click handler and in _enabledTests for the recolouring.
// The button starts as a child of the view; adding it to a bar's layout moves it under that bar.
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
    // Stored before applyBarButton() looks it up. For a button that is not in the table the lookup
    // gives an empty function, and calling that throws.
    _enabledTests.insert(button, enabledTest);
    applyBarButton(button);
    return button;
}

// Changes the colour and nothing else. The button is not disabled for Qt, so a greyed one can
// still send its click, and the handler made in barButton() decides whether anything happens.
void BrindlePageView::applyBarButton(FlatButton* button) {
    // During a run the test is not asked: every bar button is inert then.
    const bool acts = !_state.running && _enabledTests.value(button)();
    button->setContentColor(color(acts ? UIColors::text : UIColors::disabled));
}

void BrindlePageView::applyTemplateCheck() {
    showTemplateCheck(_state.templateCheck(), _templateField, _templateProblem);
}

QWidget* BrindlePageView::topBar() {
    if (_topBar == nullptr) {
        _topBar = filledWidget(UIColors::gray2, this);
        _topBar->setObjectName(QStringLiteral("topBar"));
        _closeFilesButton =
            barButton([this] { return !_state.files.isEmpty() && !_state.watching(); },
                      QStringLiteral("close"), [this] { _state._closeFiles(); }, tr("Close Files"));
        _closeFilesButton->setObjectName(QStringLiteral("closeFilesButton"));
        _closeFilesButton->setToolTip(tr("Empty the list; no file is renamed back"));
        _undoButton = barButton(
            [this] {
                // A session renames as it goes; its run is the page's to undo once it ends.
                if (_state.watching()) return false;
                // Either a journal or a single marked file is enough. With no journals and three
                // files, the second of which has a diskRename other than None, any_of stops at the
                // second and the test passes.
                return !_state.renamer().journals().isEmpty() ||
                       std::any_of(_state.files.cbegin(), _state.files.cend(),
                                   [](const auto& f) { return f->diskRename != DiskRename::None; });
            },
            QStringLiteral("undo"), [this] { _state._undo(); }, tr("Undo"));
        _undoButton->setObjectName(QStringLiteral("undoButton"));
        // The test is constant, so only a run greys this button.
        _optionsButton = barButton([] { return true; }, QStringLiteral("tune"),
                                   [this] { _showOptionsMenu(); }, tr("Options"));
        _optionsButton->setObjectName(QStringLiteral("optionsButton"));
        _optionsButton->setToolTip(
            tr("The order of the photographs, card frames, sub-folders and the subject report"));
        auto* row = new QHBoxLayout(_topBar);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(8);
        row->addWidget(_closeFilesButton);
        row->addWidget(_undoButton);
        row->addStretch(1);
        row->addWidget(_optionsButton);
    }
    applyBarButton(_closeFilesButton);
    _undoButton->setText(QStringLiteral("  ") + tr("Undo"));
    _undoButton->setToolTip(
        withKeys(tr("Give the renamed files their names back"), shortcutKeys::undo));
    applyBarButton(_undoButton);
    applyBarButton(_optionsButton);
    return _topBar;
}

QWidget* BrindlePageView::templateBar() {
    if (_templateBar == nullptr) {
        _templateBar = filledWidget(UIColors::gray4, this);
        _templateBar->setObjectName(QStringLiteral("templateBar"));
        _templateBar->setFixedHeight(50);
        _templateField = new QLineEdit(_templateBar);
        _templateField->setObjectName(QStringLiteral("templateField"));
        _templateField->setToolTip(templateHelp());
        QFont font = _templateField->font();
        font.setPixelSize(textPixelSize);
        _templateField->setFont(font);
        // arg() replaces both %1 marks, so the text and the border share one colour.
        _templateField->setStyleSheet(
            QStringLiteral("QLineEdit { color: %1; background: transparent; border: 1px solid %1;"
                           " border-radius: 4px; padding: 3px 8px; }")
                .arg(color(UIColors::text).name()));
        // The field shows the template's holder and writes into it; chips append through the
        // holder while the user may be typing.
        connect(&_state.templateController, &TextHolder::textChanged, _templateField,
                [this](const QString& text) {
                    // setText() would move the cursor to the end. When the user types x inside
                    // "ab", the holder sends "axb" back to a field that already shows it; the
                    // comparison skips that echo, and the next letter lands after the x and not
                    // after the b.
                    if (_templateField->text() != text) _templateField->setText(text);
                });
        // textEdited comes from the user's edits and not from setText(), so text the holder puts
        // into the field is not sent back to it.
        connect(_templateField, &QLineEdit::textEdited, &_state.templateController,
                &TextHolder::setText);
        auto* row = new QHBoxLayout(_templateBar);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(0);
        row->addWidget(textLabel(tr("Rename to:  "), textPixelSize, _templateBar));
        row->addWidget(_templateField, 1);
    }
    // The connection above carries only changes, so this is what first shows a template the state
    // held before the bar was made. Equal text is left alone, which spares the cursor on every
    // rebuild.
    if (_templateField->text() != _state.templateController.text())
        _templateField->setText(_state.templateController.text());
    return _templateBar;
}

// Unlike a button from barButton(), a chip has no entry in _enabledTests. Its colour is set once
// here, and it must not be passed to applyBarButton(), which would find no test to call.
FlatButton* BrindlePageView::tokenChip(const QString& label, const QString& token,
                                       QWidget* parent) {
    // Chips act at any time, also during a run: they change only the template shown.
    auto* chip = new FlatButton(parent);
    chip->setText(label);
    chip->setLabelPixelSize(chipPixelSize);
    chip->setBackground(color(UIColors::gray3));
    chip->setCornerRadius(6);
    chip->setContentColor(color(UIColors::text));
    // The token reaches the field through the holder's textChanged, which also redoes the template
    // check and the bottom bar.
    connect(chip, &QAbstractButton::clicked, this, [this, token] { _state._insertToken(token); });
    return chip;
}

QWidget* BrindlePageView::templateGenerators() {
    if (_templateGenerators == nullptr) {
        _templateGenerators = filledWidget(UIColors::gray4, this);
        _templateGenerators->setObjectName(QStringLiteral("templateGenerators"));
        auto* row = new FlowLayout(_templateGenerators);
        row->setContentsMargins(12, 0, 12, 10);
        row->setSpacings(8, 6);
        // Labels are translated, tokens and object names are not. Two tokens carry a width: the
        // seventh photo of the fourth group gets 007 from {seq:3} and 04 from {group:2}, where
        // {seq} and {group} would give 7 and 4.
        const struct {
            const char* objectName;
            QString label;
            QString token;
        } chips[] = {{"qrDataChip", tr("QR Data"), QStringLiteral("{qr}")},
                     {"fileNameChip", tr("File Name"), QStringLiteral("{file-name}")},
                     {"fileNumberChip", tr("File Number"), QStringLiteral("{file-number}")},
                     {"counterChip", tr("Counter"), QStringLiteral("{seq:3}")},
                     {"groupChip", tr("Group"), QStringLiteral("{group:2}")},
                     {"dateChip", tr("Date"), QStringLiteral("{date}")}};
        for (const auto& chip : chips) {
            FlatButton* button = tokenChip(chip.label, chip.token, _templateGenerators);
            button->setObjectName(QLatin1String(chip.objectName));
            row->addWidget(button);
        }
        // Holds the place of the roster's own controls, after the six fixed chips. It is made
        // once, ahead of the applyRoster() call below, which runs at every rebuild.
        _rosterArea = new QWidget(_templateGenerators);
        row->addWidget(_rosterArea);
    }
    applyRoster();
    return _templateGenerators;
}

} // namespace brindle
