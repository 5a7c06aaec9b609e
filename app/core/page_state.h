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

    QList<std::shared_ptr<UIFile>> files;
    const QStringList extensions;
    bool running = false;
    bool dryRun = false;
    bool dragging = false;
    qint64 progress = -1; // percentage of the current or last run; -1 before any
    TextHolder formatController;

  signals:
    // The state changed: the screen rebuilds from it, the command line reports it.
    void changed();

  private:
    std::unique_ptr<Renamer> _renamer;
    bool _changeAnnounced = false;
};

} // namespace brindle
