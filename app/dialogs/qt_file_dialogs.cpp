#include "dialogs/qt_file_dialogs.h"

#include <QFileDialog>

namespace brindle {

namespace {

// Shows `dialog` and hands its answer to `answer`, in `receiver`'s context so that an answer for
// a receiver that is gone is dropped; the dialog goes once it has answered.
void ask(QFileDialog* dialog, QObject* receiver, std::function<void(QFileDialog*, bool)> answer) {
    QObject::connect(dialog, &QDialog::finished, receiver,
                     [dialog, answer = std::move(answer)](int result) {
                         dialog->deleteLater();
                         answer(dialog, result == QDialog::Accepted);
                     });
    // A receiver that goes while the dialog is open takes the dialog with it.
    QObject::connect(receiver, &QObject::destroyed, dialog, &QObject::deleteLater);
    dialog->open();
}

} // namespace

QtFileDialogs::QtFileDialogs(QWidget* parent) : _parent(parent) {}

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
    ask(dialog, receiver, [chosen = std::move(chosen)](QFileDialog* shown, bool accepted) {
        chosen(accepted ? shown->selectedFiles() : QStringList());
    });
}

void QtFileDialogs::chooseFolder(QObject* receiver,
                                 std::function<void(const std::optional<QString>&)> chosen) {
    auto* dialog = new QFileDialog(_parent);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    ask(dialog, receiver, [chosen = std::move(chosen)](QFileDialog* shown, bool accepted) {
        const QStringList folders = shown->selectedFiles();
        if (accepted && !folders.isEmpty())
            chosen(folders.first());
        else
            chosen(std::nullopt);
    });
}

} // namespace brindle
