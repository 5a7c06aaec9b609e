// The page's file dialogs on QFileDialog: window-modal, so the rest of the program goes on
// handling its events while the user chooses.
#pragma once

#include "core/page/file_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace brindle {

class QtFileDialogs : public FileDialogs {
  public:
    // The dialogs belong to `parent`'s window; without one they are modal for the application.
    explicit QtFileDialogs(QWidget* parent = nullptr);

    void openFiles(const QString& label, const QStringList& extensions, QObject* receiver,
                   std::function<void(const QStringList&)> chosen) override;
    void chooseFolder(QObject* receiver,
                      std::function<void(const std::optional<QString>&)> chosen) override;
    void saveFile(const QString& label, const QString& extension, const QString& suggestedName,
                  QObject* receiver,
                  std::function<void(const std::optional<QString>&)> chosen) override;

    // "label (*.jpg *.JPG ...)": each extension in lower and upper case, since not every
    // platform's dialog matches without regard to case.
    static QString nameFilter(const QString& label, const QStringList& extensions);

  private:
    // The folder the last confirmed dialog chose in, kept in the user's preference store so that
    // the next dialog, in this launch or a later one, opens there and not in the program's
    // working folder; empty when none was chosen or it is gone.
    static QString lastFolder();
    static void rememberFolder(const QString& folder);

    QPointer<QWidget> _parent;
};

} // namespace brindle
