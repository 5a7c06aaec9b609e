// The page's file intake: drops, the two dialogs and folder listings, each building a new list
// sorted by file number that replaces the old one whole.
#include "core/page_state.h"
#include "core/paths.h"
#include "core/plugins.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <system_error>

namespace brindle {

namespace {

QString systemError(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

// The names in `folder`, one level, in the order the file system gives them. QDir would say
// nothing of a folder it cannot read, and that must end the intake rather than empty the list.
QStringList listFolder(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr)
        throw IntakeError(
            QStringLiteral("cannot list %1: %2").arg(folder, systemError(errno)).toStdString());
    QStringList names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..") names.append(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        throw IntakeError(
            QStringLiteral("cannot list %1: %2").arg(folder, systemError(error)).toStdString());
    return names;
}

} // namespace

FileList PageState::_readDir(const QString& folder) const {
    FileList list;
    for (const QString& name : listFolder(folder)) {
        const QString path = joinPath(folder, name);
        // Follows links: a link to an image counts as the image, a broken link as nothing.
        if (!QFileInfo(path).isFile()) continue;
        const QString extension = extensionOf(name).mid(1).toLower();
        if (!extension.isEmpty() && extensions.contains(extension))
            list.append(std::make_shared<UIFile>(path));
    }
    return list;
}

void PageState::_sortByFileNumber(FileList& list) {
    // Stable, so records with the same number and name keep the order they came in.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (a->intFileNumber() != b->intFileNumber())
            return a->intFileNumber() < b->intFileNumber();
        const QString& x = a->name();
        const QString& y = b->name();
        return std::lexicographical_compare(x.utf16(), x.utf16() + x.size(), y.utf16(),
                                            y.utf16() + y.size());
    });
}

void PageState::_replaceFiles(FileList list) {
    _sortByFileNumber(list);
    setState([this, &list] {
        files = std::move(list);
        progress = -1;
        restoredNames = -1;
    });
}

void PageState::_addFiles(const FileList& list) {
    QSet<QString> listed;
    for (const std::shared_ptr<UIFile>& file : std::as_const(files))
        listed.insert(file->path());
    FileList merged = files;
    for (const std::shared_ptr<UIFile>& file : list) {
        if (listed.contains(file->path())) continue;
        listed.insert(file->path());
        merged.append(file);
    }
    _replaceFiles(std::move(merged));
}

bool PageState::_handleFileDrop(const QStringList& paths, Intake how) {
    FileList list;
    try {
        for (const QString& path : paths) {
            if (QFileInfo(path).isDir())
                list.append(_readDir(path));
            else
                list.append(std::make_shared<UIFile>(path));
        }
    } catch (const IntakeError& error) {
        qWarning().noquote() << "The files were not taken:" << error.what();
        return false;
    }
    if (how == Intake::Add)
        _addFiles(list);
    else
        _replaceFiles(std::move(list));
    return true;
}

void PageState::_browseFiles() {
    const std::shared_ptr<FileDialogs> dialogs = plugins::fileDialogs();
    if (!dialogs) {
        qWarning("No file dialogs are registered");
        return;
    }
    dialogs->openFiles(QStringLiteral("images"), extensions, this,
                       [this](const QStringList& paths) {
                           if (paths.isEmpty()) return;
                           FileList list;
                           for (const QString& path : paths)
                               list.append(std::make_shared<UIFile>(path));
                           _replaceFiles(std::move(list));
                       });
}

void PageState::_browseDirectory() {
    const std::shared_ptr<FileDialogs> dialogs = plugins::fileDialogs();
    if (!dialogs) {
        qWarning("No file dialogs are registered");
        return;
    }
    dialogs->chooseFolder(this, [this](const std::optional<QString>& folder) {
        if (!folder) return;
        try {
            _replaceFiles(_readDir(*folder));
        } catch (const IntakeError& error) {
            qWarning().noquote() << "The folder was not taken:" << error.what();
        }
    });
}

void PageState::_onDragEntered() {
    if (!running) setState([this] { dragging = true; });
}

void PageState::_onDragExited() {
    if (!running) setState([this] { dragging = false; });
}

void PageState::_onDrop(const QStringList& paths, Intake how) {
    if (!running) _handleFileDrop(paths, how);
}

} // namespace brindle
