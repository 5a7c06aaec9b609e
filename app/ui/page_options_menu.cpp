// The Options menu of the top bar: the list's order, what becomes of card frames, sub-folders,
// where the subject is written into the metadata, importing from the card, and the subject report.
// Each choice is the page's setting, saved for the next launch.
#include "core/page/page_state.h"
#include "ui/brindle_page_view.h"
#include "ui/flat_button.h"
#include "ui/import_dialog.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

namespace brindle {

namespace {

// The check is set before the action joins the group, which is exclusive by default, so the group
// starts with the saved choice as its current one. Callers connect to triggered, which setChecked
// does not emit, so building a menu never writes a setting back.
QAction* choice(QMenu* menu, QActionGroup* group, const QString& text, bool checked) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    group->addAction(action);
    return action;
}

} // namespace

// Each call builds a new menu from the state as it stands, and nothing refreshes it afterwards:
// check marks, labels and greyed entries are a snapshot. The menu is a child of the page, so one
// that is not deleted on closing lives as long as the page.
QMenu* BrindlePageView::optionsMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("optionsMenu"));
    const bool idle = !_state.running;

    menu->addSection(tr("Order of the photographs"));
    auto* order = new QActionGroup(menu);
    // The builder captures by reference because it is used only inside this function. The slot
    // outlives the call, so it takes its own copy of value.
    const auto orderChoice = [&](const QString& text, const QString& tip, ListOrder value) {
        QAction* action = choice(menu, order, text, _state.listOrder == value);
        action->setToolTip(tip);
        action->setEnabled(idle);
        connect(action, &QAction::triggered, this, [this, value] { _state._setListOrder(value); });
    };
    orderChoice(tr("By file number"),
                tr("IMG_0001, IMG_0002, …; a counter that started again at 0001 is followed"),
                ListOrder::Number);
    orderChoice(tr("By capture time"),
                tr("When the camera took each photograph; the file's date where it has none"),
                ListOrder::Time);

    menu->addSection(tr("Card frames"));
    auto* cards = new QActionGroup(menu);
    const CardFrames current = _state.cardFrames;
    const auto cardChoice = [&](const QString& text, CardFrames::Mode mode) {
        QAction* action = choice(menu, cards, text, current.mode == mode);
        action->setEnabled(idle);
        return action;
    };
    // Keep and Skip need no folder, so their slots set the mode directly, while Folder has to ask
    // for a name first.
    connect(cardChoice(tr("Named with their group"), CardFrames::Mode::Keep), &QAction::triggered,
            this, [this] { _state._setCardFrames({CardFrames::Mode::Keep}); });
    connect(cardChoice(tr("Keep their names"), CardFrames::Mode::Skip), &QAction::triggered, this,
            [this] { _state._setCardFrames({CardFrames::Mode::Skip}); });
    // With the folder “cards” in use the entry names it; in the other modes it shows no name.
    QAction* folder = cardChoice(current.mode == CardFrames::Mode::Folder
                                     ? tr("Move into the folder “%1”…").arg(current.folder)
                                     : tr("Move into a folder…"),
                                 CardFrames::Mode::Folder);
    // Choosing the entry that is already checked still emits triggered, which is how the folder
    // can be changed while this mode is on. If the question is cancelled the setting stays, and
    // the next menu built shows the right mark again.
    connect(folder, &QAction::triggered, this, [this] { _askCardFolder(); });

    // Disabling the submenu's own entry closes off everything in it during a run, so codesMenu
    // does not look at running itself.
    codesMenu(menu)->menuAction()->setEnabled(idle);

    menu->addSection(tr("Several codes in a frame"));
    auto* several = new QActionGroup(menu);
    const auto severalChoice = [&](const QString& text, const QString& tip, SeveralCodes rule) {
        QAction* action = choice(menu, several, text, _state.severalCodes == rule);
        action->setToolTip(tip);
        action->setEnabled(idle);
        connect(action, &QAction::triggered, this, [this, rule] { _state._setSeveralCodes(rule); });
    };
    severalChoice(tr("The largest code names the group"),
                  tr("As if the frame showed its largest code alone"), SeveralCodes::Largest);
    severalChoice(tr("All codes name one group"),
                  tr("The codes joined by “+”, left to right, then top to bottom"),
                  SeveralCodes::All);
    severalChoice(tr("Hold the group to pick a code"),
                  tr("The files keep their names until the code to use is typed"),
                  SeveralCodes::Hold);

    menu->addSection(tr("Folders"));
    QAction* subFolders = menu->addAction(tr("Include sub-folders"));
    subFolders->setCheckable(true);
    subFolders->setChecked(_state.takeSubFolders);
    subFolders->setEnabled(idle);
    // Connected only after setChecked: that call emits toggled when the setting is on, and would
    // otherwise send the saved value back to the state while the menu is being built.
    connect(subFolders, &QAction::toggled, this,
            [this](bool take) { _state._setTakeSubFolders(take); });

    menu->addSection(tr("Subject in the metadata"));
    auto* metadata = new QActionGroup(menu);
    const auto metadataChoice = [&](const QString& text, const QString& tip, MetadataMode mode) {
        QAction* action = choice(menu, metadata, text, _state.metadataMode == mode);
        action->setToolTip(tip);
        action->setEnabled(idle);
        connect(action, &QAction::triggered, this, [this, mode] { _state._setMetadataMode(mode); });
    };
    metadataChoice(tr("Not written"), tr("Renaming leaves the files' metadata as it is"),
                   MetadataMode::Off);
    metadataChoice(tr("In an XMP sidecar"),
                   tr("Each renamed photograph's code is added to the keywords of its .xmp "
                      "sidecar, made beside it or updated"),
                   MetadataMode::Sidecar);
    metadataChoice(tr("In the photograph"),
                   tr("JPEG, TIFF and DNG get the code in their own keywords, their image data "
                      "untouched; other formats get a sidecar"),
                   MetadataMode::Embed);

    menu->addSection(tr("Card"));
    QAction* import = menu->addAction(tr("Import from Card…"));
    import->setObjectName(QStringLiteral("importAction"));
    import->setToolTip(tr("Copy the listed photographs, verified, under their new names into a "
                          "folder and a backup; the card is only read"));
    import->setEnabled(idle && !_state.files.isEmpty());
    // open() returns at once, so the dialog must live on the heap; it deletes itself when closed.
    connect(import, &QAction::triggered, this, [this] {
        auto* dialog = new ImportDialog(_state, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });

    menu->addSeparator();
    QAction* report = menu->addAction(tr("Save Subject Report…"));
    report->setEnabled(idle && !_state.files.isEmpty());
    connect(report, &QAction::triggered, this, [this] {
        // An empty problem means there is nothing to tell. Both texts go into one arg call, so a
        // “%2” inside the path is not mistaken for a placeholder.
        _state._saveSubjectReport([this](const QString& path, const QString& problem) {
            if (!problem.isEmpty())
                QMessageBox::warning(
                    this, tr("Subject Report"),
                    tr("The report could not be saved to %1: %2").arg(path, problem));
        });
    });
    return menu;
}

// The set of codes is a bit mask and the entries are independent, so they share no action group.
// The submenu belongs to the parent menu and goes with it.
QMenu* BrindlePageView::codesMenu(QMenu* parent) {
    QMenu* codes = parent->addMenu(tr("Codes"));
    codes->setObjectName(QStringLiteral("codesMenu"));
    // The symbologies' own names, which no language translates.
    for (const CodeChoice& code : codeChoices()) {
        QAction* action = codes->addAction(code.label);
        action->setCheckable(true);
        action->setChecked((_state.codes & code.bit) != 0);
        // The last one checked stays: a set without any symbology would read nothing.
        action->setEnabled(_state.codes != code.bit);
        // The mask is read when the entry is toggled, and only this code's bit changes: from
        // 0b101, switching off 0b100 leaves 0b001, and switching on 0b010 gives 0b111.
        connect(action, &QAction::toggled, this, [this, bit = code.bit](bool on) {
            _state._setCodes(on ? _state.codes | bit : _state.codes & ~bit);
        });
    }
    return codes;
}

// The setting changes only when the question is accepted and the name is valid; each other way out
// leaves the card frames as they were.
void BrindlePageView::_askCardFolder() {
    const QString now = _state.cardFrames.mode == CardFrames::Mode::Folder
                            ? _state.cardFrames.folder
                            : tr("cards", "the folder card frames move into");
    // Tells a cancelled question from an empty answer, since getText returns an empty string for
    // both.
    bool accepted = false;
    const QString name =
        QInputDialog::getText(this, tr("Card Frames"),
                              tr("Move each card frame into this folder, beside its photographs:"),
                              QLineEdit::Normal, now, &accepted);
    if (!accepted) return;
    QString problem;
    // The name goes through the parser of the setting's text form, “cards” as “folder:cards”, so
    // the rules for a valid folder are kept there and not repeated here.
    const std::optional<CardFrames> cards =
        cardFramesNamed(QStringLiteral("folder:") + name, &problem);
    if (!cards) {
        QMessageBox::warning(this, tr("Card Frames"),
                             tr("“%1” cannot be the card frames' folder: give one folder name, "
                                "without “/”.")
                                 .arg(name));
        return;
    }
    _state._setCardFrames(*cards);
}

void BrindlePageView::_showOptionsMenu() {
    QMenu* menu = optionsMenu();
    // A new menu is built for each opening, so without this the closed ones would pile up as
    // children of the page.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() takes screen coordinates and does not wait for a choice. The point is the button's
    // lower left corner: for a button 30 pixels high, (0, 30) in its own coordinates.
    menu->popup(_optionsButton->mapToGlobal(QPoint(0, _optionsButton->height())));
}

} // namespace brindle
