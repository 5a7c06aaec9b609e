// The page's commands: Run and Stop, dry run, Undo, Close Files, the template's tokens, and the
// template kept in the preference store.
#include "core/page_state.h"
#include "core/preferences.h"
#include "core/renamer.h"

#include <QDebug>

namespace brindle {

void PageState::_toggleRunning() {
    // A run over nothing would never end: it ends when its last file is read.
    if (!running && files.isEmpty()) return;
    setState([this] { running = !running; });
    if (running) _start();
}

static QString flagText(bool flag) {
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

void PageState::_start() {
    const QString format = formatController.text();
    if (_prefs) {
        _prefs->setString(formatKey, format);
        _prefs->setString(dryRunKey, flagText(dryRun));
    } else {
        // Only the last Run before the store arrives matters: it is the template in use.
        _unsavedFormat = format;
    }
    restoredNames = -1;
    runClock.start();
    _renamer->start(format);
}

void PageState::_receivePrefs(std::shared_ptr<Preferences> prefs) {
    if (!prefs || _prefs) return;
    _prefs = std::move(prefs);
    if (_unsavedFormat) {
        // A Run came first, with the template the user chose in this session; the stored one is
        // older and is not brought back over it.
        _prefs->setString(formatKey, *std::exchange(_unsavedFormat, std::nullopt));
        _prefs->setString(dryRunKey, flagText(dryRun));
    } else {
        try {
            if (const std::optional<QString> stored = _prefs->getString(formatKey))
                formatController.setText(*stored);
            if (const std::optional<QString> stored = _prefs->getString(dryRunKey))
                setState([this, &stored] { dryRun = *stored == flagText(true); });
        } catch (const PreferenceError& error) {
            qWarning().noquote() << "The saved name template is not used:" << error.what();
        }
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
        progress = -1;
        restoredNames = -1;
    });
}

void PageState::_undo() {
    running = false;
    restoredNames = -1;
    for (const std::shared_ptr<UIFile>& file : std::as_const(files)) {
        if (file->renamedOnDisk()) {
            // The record keeps its new path until the file is back, so a refusal loses nothing.
            restoredNames = 0;
            _renameBack(file);
            continue;
        }
        // Its rename is still under way. Reset now, the record would lose track of where the
        // file goes; a second Undo takes it back once the rename is confirmed.
        if (file->diskRename == DiskRename::Pending) continue;
        file->setNewPath(QString());
        file->renamed = false;
        file->complete = false;
        file->diskRename = DiskRename::None;
        file->renameError.clear();
    }
    setState([this] { progress = -1; });
}

void PageState::_renameBack(const std::shared_ptr<UIFile>& file) {
    file->diskRename = DiskRename::Pending;
    const QString from = file->newPath();
    _renamesBack.rename(from, file->path(), [this, file, from](const QString& error) {
        if (error.isEmpty()) {
            if (restoredNames >= 0) ++restoredNames;
            file->setNewPath(QString());
            file->renamed = false;
            // A run started meanwhile has counted the record as complete; taking that back
            // would keep its group from ever closing.
            if (!running) file->complete = false;
            file->diskRename = DiskRename::None;
            file->renameError.clear();
        } else {
            file->diskRename = DiskRename::UndoFailed;
            file->renameError = error;
            qWarning().noquote() << "Renaming" << from << "back to" << file->path()
                                 << "failed:" << error;
        }
        outsideSetState();
    });
}

void PageState::_insertFormatter(const QString& token) {
    formatController.setText(formatController.text() + token);
}

} // namespace brindle
