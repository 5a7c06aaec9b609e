// The file dialogs the page asks for paths: several image files, or one folder. The screen's
// programs supply the real dialogs; the core only asks.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace brindle {

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;

    // Lets the user choose several files among those whose extension (without the dot, any
    // letter case) is one of `extensions`, offered under the filter label `label`. `chosen` gets
    // the paths in the dialog's order, none when the dialog was cancelled. It runs later, on the
    // caller's thread, and not at all if `receiver` is gone by then.
    virtual void openFiles(const QString& label, const QStringList& extensions, QObject* receiver,
                           std::function<void(const QStringList&)> chosen) = 0;

    // Lets the user choose one folder. `chosen` gets its path, or no value when the dialog was
    // cancelled; it runs as for `openFiles`.
    virtual void chooseFolder(QObject* receiver,
                              std::function<void(const std::optional<QString>&)> chosen) = 0;

    // Lets the user choose where to save a file, offering `suggestedName` under the filter label
    // `label` for files ending in `.extension`. `chosen` gets the path, or no value when the
    // dialog was cancelled; it runs as for `openFiles`. Without dialogs of its own, a program
    // saves nothing.
    virtual void saveFile(const QString& label, const QString& extension,
                          const QString& suggestedName, QObject* receiver,
                          std::function<void(const std::optional<QString>&)> chosen) {
        (void)label;
        (void)extension;
        (void)suggestedName;
        (void)receiver;
        (void)chosen;
    }
};

} // namespace brindle
