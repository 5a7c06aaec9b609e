/*
 * Asks the user for files, a folder or a save path through Qt's file dialogs without blocking the
 * caller. Each request sets up its own dialog, starts it from the remembered folder if that still
 * exists, and returns once it is open; the choice comes later through the callback. A cancelled
 * dialog calls back too, with an empty list or no value, so the caller need not track open
 * requests. Opening files and choosing a folder update the remembered folder, while saving only
 * reads it.
 */
#include "dialogs/qt_file_dialogs.h"

#include "core/base/paths.h"
#include "core/page/preferences.h"

#include <QFileDialog>
#include <QFileInfo>

namespace brindle {

namespace {

// Shows `dialog` and hands its answer to `answer`, in `receiver`'s context so that an answer for
// a receiver that is gone is dropped; the dialog goes once it has answered.
void ask(QFileDialog* dialog, QObject* receiver, std::function<void(QFileDialog*, bool)> answer) {
    QObject::connect(dialog, &QDialog::finished, receiver,
                     [dialog, answer = std::move(answer)](int result) {
                         // Deletion waits for the event loop, so the dialog is still alive when
                         // `answer` reads its selection on the next line.
                         dialog->deleteLater();
                         answer(dialog, result == QDialog::Accepted);
                     });
    // A receiver that goes while the dialog is open takes the dialog with it.
    QObject::connect(receiver, &QObject::destroyed, dialog, &QObject::deleteLater);
    dialog->open();
}

} // namespace

QtFileDialogs::QtFileDialogs(QWidget* parent) : _parent(parent) {}

QString QtFileDialogs::lastFolder() {
    QString folder;
    try {
        folder = SettingsPreferences().getString(lastFolderKey).value_or(QString());
    } catch (const PreferenceError&) {
        return {}; // something else under the key: the dialog opens where Qt would
    }
    // A folder deleted or unmounted since it was stored counts as none, and the callers then leave
    // the dialog's own starting directory alone.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void QtFileDialogs::rememberFolder(const QString& folder) {
    SettingsPreferences().setString(lastFolderKey, folder);
}

// Each extension is listed in lower and upper case, since a pattern may be matched
// case-sensitively: "Photos" with jpg and png gives "Photos (*.jpg *.JPG *.png *.PNG)".
QString QtFileDialogs::nameFilter(const QString& label, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension.toLower());
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(u' '));
}

void QtFileDialogs::openFiles(const QString& label, const QStringList& extensions,
                              QObject* receiver, std::function<void(const QStringList&)> chosen) {
    auto* dialog = new QFileDialog(_parent);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter(label, extensions));
    if (const QString folder = lastFolder(); !folder.isEmpty()) dialog->setDirectory(folder);
    ask(dialog, receiver, [chosen = std::move(chosen)](QFileDialog* shown, bool accepted) {
        const QStringList files = accepted ? shown->selectedFiles() : QStringList();
        // The first file's folder stands for the whole selection; a cancelled dialog leaves the
        // remembered folder as it was.
        if (!files.isEmpty()) rememberFolder(folderOf(files.first()));
        chosen(files);
    });
}

void QtFileDialogs::chooseFolder(QObject* receiver,
                                 std::function<void(const std::optional<QString>&)> chosen) {
    auto* dialog = new QFileDialog(_parent);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // Among the last folder's neighbours, with it selected: the next card's folder is beside it.
    if (const QString folder = lastFolder(); !folder.isEmpty()) {
        // With /shoot/card1 remembered, the dialog shows /shoot with card1 selected.
        dialog->setDirectory(folderOf(folder));
        dialog->selectFile(folder);
    }
    ask(dialog, receiver, [chosen = std::move(chosen)](QFileDialog* shown, bool accepted) {
        const QStringList folders = shown->selectedFiles();
        // The selection alone does not prove a choice: a dialog can report a preselected folder
        // even when it is cancelled.
        if (accepted && !folders.isEmpty()) {
            // The chosen folder itself is stored, not its parent, so opening files next starts
            // inside it.
            rememberFolder(folders.first());
            chosen(folders.first());
        } else {
            chosen(std::nullopt);
        }
    });
}

void QtFileDialogs::saveFile(const QString& label, const QString& extension,
                             const QString& suggestedName, QObject* receiver,
                             std::function<void(const std::optional<QString>&)> chosen) {
    auto* dialog = new QFileDialog(_parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(nameFilter(label, {extension}));
    // Completes a name typed without an extension: with "csv", "list" comes back as "list.csv".
    dialog->setDefaultSuffix(extension);
    if (const QString folder = lastFolder(); !folder.isEmpty()) dialog->setDirectory(folder);
    dialog->selectFile(suggestedName);
    ask(dialog, receiver, [chosen = std::move(chosen)](QFileDialog* shown, bool accepted) {
        const QStringList files = shown->selectedFiles();
        if (accepted && !files.isEmpty())
            chosen(files.first());
        else
            chosen(std::nullopt);
    });
}

} // namespace brindle
