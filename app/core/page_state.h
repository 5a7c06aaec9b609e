// The state of the one page: the listed files, the page's flags, the run's percentage, the name
// template and the page's rename engine. Every change reaches the screen through a rebuild
// request, which applies at once and announces itself once per turn of the event loop.
#pragma once

#include "core/text_holder.h"
#include "core/ui_file.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace brindle {

class Renamer;

// The file table's scroll position, held by the state so that a rebuild keeps it.
struct ScrollPosition {
    int offset = 0; // pixels from the top
};

class PageState : public QObject {
    Q_OBJECT
  public:
    // Creates the page's Renamer, which opens the QR decoder; throws VornikLoadError when the
    // decoder cannot be opened, so no page exists that could never run.
    PageState();
    ~PageState() override;

    // The rebuild request: applies `change` now, then schedules one `changed` signal for all the
    // requests made before control returns to the event loop.
    void setState(const std::function<void()>& change);
    // A rebuild request for a change already made.
    void outsideSetState() { setState({}); }

    Renamer& renamer() { return *_renamer; }

    // Page commands, called by the screen's controls and by the command line.
    void _toggleRunning();
    void _toggleDryrun();
    void _closeFiles();
    void _undo();
    void _insertFormatter(const QString& token);

    // File intake: the two dialogs, and the drop area's three events. The drag handlers act only
    // while no run is in progress.
    void _browseFiles();
    void _browseDirectory();
    void _onDragEntered();
    void _onDragExited();
    void _onDrop(const QStringList& paths);

    QList<std::shared_ptr<UIFile>> files;
    const QStringList extensions;
    bool running = false;
    bool dryRun = false;
    bool dragging = false;
    qint64 progress = -1; // percentage of the current or last run; -1 before any
    TextHolder formatController;
    ScrollPosition scrollController;

  signals:
    // The state changed: the screen rebuilds from it, the command line reports it.
    void changed();

  private:
    std::unique_ptr<Renamer> _renamer;
    bool _changeAnnounced = false;
};

} // namespace brindle
