// The page's commands: Run and Stop, dry run, Close Files, the template's tokens, the rename log
// setting, and the settings kept in the preference store.
#include "core/base/paths.h"
#include "core/fs/file_identity.h"
#include "core/journal/rename_log.h"
#include "core/journal/run_undo.h"
#include "core/naming/template_tokens.h"
#include "core/page/file_dialogs.h"
#include "core/page/page_state.h"
#include "core/page/plugins.h"
#include "core/page/preferences.h"
#include "core/page/renamer.h"
#include "core/plan/subject_report.h"

#include <QDebug>

namespace brindle {

const TemplateCheck& PageState::templateCheck() {
    // The list is replaced whole, never changed in place, so sharing its data means the same list.
    const QString nameTemplate = templateController.text();
    if (!_templateChecked || nameTemplate != _checkedTemplate ||
        !files.isSharedWith(_checkedFiles) || roster != _checkedRoster) {
        _templateCheck = checkTemplate(nameTemplate, files, roster.get());
        _checkedTemplate = nameTemplate;
        _checkedFiles = files;
        _checkedRoster = roster;
        _templateChecked = true;
    }
    return _templateCheck;
}

void PageState::_toggleRunning() {
    // A run over nothing would never end: it ends when its last file is read.
    if (!running && files.isEmpty()) return;
    // A watch session renames the list itself, group by group.
    if (_watch) return;
    if (!running && !templateCheck().ok()) return;
    setState([this] { running = !running; });
    if (running)
        _start();
    else
        _renamer->noteStopped();
}

static QString flagText(bool flag) {
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

void PageState::_start() {
    // What a run that was stopped in the middle of a rename left under a new name goes before
    // this run lists or names anything; a dry run leaves the disk as it is.
    if (!dryRun) {
        const PlaceholderSweep sweep = clearLeftPlaceholders();
        for (const QString& path : sweep.removed)
            qInfo().noquote() << "Removed the empty placeholder" << path
                              << "that a stopped run left";
        for (const QString& left : sweep.left)
            qWarning().noquote() << left;
    }
    const QString nameTemplate = templateController.text();
    if (_prefs) {
        _prefs->setString(templateKey, nameTemplate);
        _prefs->setString(dryRunKey, flagText(dryRun));
    } else {
        // Only the last Run before the store arrives matters: it is the template in use.
        _unsavedTemplate = nameTemplate;
    }
    restoredNames = -1;
    runClock.start();
    RunRequest request;
    request.nameTemplate = nameTemplate;
    request.roster = roster;
    request.metadata = metadataMode;
    if (writeRenameLog && !files.isEmpty())
        request.renameLog = RenameLog::besidePhotos(folderOf(absolutePath(files.first()->path())));
    _renamer->start(request);
}

bool PageState::startRun(const RunRequest& request) {
    if (files.isEmpty() || !checkTemplate(request.nameTemplate, files, request.roster.get()).ok())
        return false;
    // The page shows, and the run applies, the plan for this template and roster.
    templateController.setText(request.nameTemplate);
    roster = request.roster;
    setState([this] { running = true; });
    restoredNames = -1;
    runClock.start();
    _renamer->start(request);
    return true;
}

void PageState::_receivePrefs(std::shared_ptr<Preferences> prefs) {
    if (!prefs || _prefs) return;
    _prefs = std::move(prefs);
    if (_unsavedTemplate) {
        // A Run came first, with the template the user chose in this session; the stored one is
        // older and is not brought back over it.
        _prefs->setString(templateKey, *std::exchange(_unsavedTemplate, std::nullopt));
        _prefs->setString(dryRunKey, flagText(dryRun));
    } else {
        try {
            if (const std::optional<QString> stored = savedTemplate(*_prefs))
                templateController.setText(*stored);
            if (const std::optional<QString> stored = _prefs->getString(dryRunKey))
                setState([this, &stored] { dryRun = *stored == flagText(true); });
        } catch (const PreferenceError& error) {
            qWarning().noquote() << "The saved name template is not used:" << error.what();
        }
    }
    _restoreRoster();
    try {
        writeRenameLog = _prefs->getString(renameLogKey) == QStringLiteral("true");
    } catch (const PreferenceError& error) {
        qWarning().noquote() << "The saved rename log setting is not used:" << error.what();
    }
    try {
        if (const std::optional<QString> stored = _prefs->getString(listOrderKey))
            listOrder = listOrderNamed(*stored).value_or(ListOrder::Number);
        if (const std::optional<QString> stored = _prefs->getString(cardFramesKey))
            cardFrames = cardFramesNamed(*stored, nullptr).value_or(CardFrames{});
        takeSubFolders = _prefs->getString(subFoldersKey) == flagText(true);
        if (const std::optional<QString> stored = _prefs->getString(metadataKey))
            metadataMode = metadataModeNamed(*stored).value_or(MetadataMode::Off);
        if (const std::optional<QString> stored = _prefs->getString(codesKey))
            codes = codeSetNamed(*stored, nullptr).value_or(defaultCodeSet());
        if (const std::optional<QString> stored = _prefs->getString(severalCodesKey))
            _applySeveralCodes(severalCodesNamed(*stored).value_or(SeveralCodes::Largest));
    } catch (const PreferenceError& error) {
        qWarning().noquote() << "The saved order and card settings are not used:" << error.what();
    }
    emit preferencesArrived();
}

void PageState::_toggleDryrun() {
    setState([this] { dryRun = !dryRun; });
}

void PageState::_closeFiles() {
    // What the last run did belongs to the list it did it to.
    setState([this] {
        files = FileList();
        _wholeFolders.clear();
        progress = -1;
        restoredNames = -1;
        runError.clear();
    });
    _watchFolders();
    // The history keeps those runs; the page's Undo no longer reaches them.
    _renamer->forgetJournals();
}

void PageState::_toggleRenameLog() {
    setState([this] { writeRenameLog = !writeRenameLog; });
    if (_prefs) _prefs->setString(renameLogKey, flagText(writeRenameLog));
}

void PageState::_setListOrder(ListOrder order) {
    if (running) return;
    if (_prefs) _prefs->setString(listOrderKey, listOrderName(order));
    setState([this, order] {
        listOrder = order;
        putInOrder(files, listOrder);
    });
}

void PageState::_setCardFrames(const CardFrames& cards) {
    if (_prefs) _prefs->setString(cardFramesKey, cardFramesName(cards));
    setState([this, &cards] { cardFrames = cards; });
}

void PageState::_setTakeSubFolders(bool take) {
    if (_prefs) _prefs->setString(subFoldersKey, flagText(take));
    setState([this, take] { takeSubFolders = take; });
}

void PageState::_setMetadataMode(MetadataMode mode) {
    if (_prefs) _prefs->setString(metadataKey, metadataModeName(mode));
    setState([this, mode] { metadataMode = mode; });
}

void PageState::_setCodes(CodeSet set) {
    if (running) return;
    if (set == 0) set = defaultCodeSet();
    if (_prefs) _prefs->setString(codesKey, codeSetName(set));
    setState([this, set] { codes = set; });
}

void PageState::_setSeveralCodes(SeveralCodes rule) {
    // The run's groups are those it started with.
    if (running) return;
    if (_prefs) _prefs->setString(severalCodesKey, severalCodesName(rule));
    _applySeveralCodes(rule);
}

void PageState::_applySeveralCodes(SeveralCodes rule) {
    severalCodes = rule;
    for (const std::shared_ptr<UIFile>& file : std::as_const(files))
        file->applyCodeRule(rule);
    planInputsChanged();
}

void PageState::_saveSubjectReport(
    std::function<void(const QString& path, const QString& problem)> saved) {
    const std::shared_ptr<FileDialogs> dialogs = plugins::fileDialogs();
    if (!dialogs || files.isEmpty()) return;
    dialogs->saveFile(QStringLiteral("CSV"), QStringLiteral("csv"), QStringLiteral("subjects.csv"),
                      this, [this, saved = std::move(saved)](const std::optional<QString>& path) {
                          if (!path) return;
                          saved(*path, saveSubjectReport(*path, files, roster.get()));
                      });
}

void PageState::_holdRenames(bool hold) {
    renamesHeld = hold;
    if (!hold) _renamer->resumeRenames();
}

void PageState::_insertToken(const QString& token) {
    templateController.setText(withTokenAppended(templateController.text(), token));
}

} // namespace brindle
