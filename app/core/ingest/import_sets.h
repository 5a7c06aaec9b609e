// What an import copies: each listed photograph with the files that travel with it, each under
// the name the plan gives it, as a path relative to the folder the photographs came from. The same
// relative path then names the copy in every destination.
#pragma once

#include "core/record/ui_file.h"

#include <QList>
#include <QString>
#include <memory>

namespace brindle {

struct ImportFile {
    QString source;   // the file to copy
    QString relative; // its name in the destination, perhaps below a folder of the template's
};

struct ImportSet {
    std::shared_ptr<const UIFile> record; // the photograph listed
    QList<ImportFile> files;              // the photograph first, then its companions
    // The plan gives it no new name (before the first card, held, refused, unread): it is copied
    // under its own.
    bool ownName = false;
    // Why none of it is copied; empty when it is.
    QString refused;
};

// The sets for `files` in their order, read from the plan the records show. `sourceFolder` is
// the folder they were listed from.
QList<ImportSet> importSets(const QList<std::shared_ptr<UIFile>>& files,
                            const QString& sourceFolder);

// Why `relative` could leave the folder it is taken in (absolute, empty, with a "." or ".."
// component); empty when it stays inside.
QString escapeProblem(const QString& relative);

} // namespace brindle
