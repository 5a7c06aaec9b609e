// The kinds of file a shoot holds, told by extension: the photographs the page lists (one list
// for the Open Files filter, folder listings and drops), and among them the camera raw files and
// the developed ones that a camera writes side by side as one frame.
#pragma once

#include <QString>
#include <QStringList>

namespace brindle {

// Every extension the page lists, lower-case and without the dot.
const QStringList& acceptedExtensions();

// Whether the extension of `name`, in any letter case, is one of `extensions` (lower-case, without
// the dot): a photograph that intake takes.
bool hasExtensionIn(const QString& name, const QStringList& extensions);

// For the extension of a name, dot included, in any letter case (".CR2", ".jpg").
bool isRawExtension(const QString& extension);
// JPEG and HEIF: what a camera writes beside its raw file for the same frame.
bool isDevelopedExtension(const QString& extension);

} // namespace brindle
