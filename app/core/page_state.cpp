/*
 * Builds the page with its rename engine, asks for the preference store, and turns state changes
 * into `changed` signals: each change applies at once, while its signal waits for the event loop.
 */
#include "core/page_state.h"

#include "core/image_extensions.h"
#include "core/plugins.h"
#include "core/renamer.h"

#include <QDebug>

namespace brindle {

PageState::PageState()
    : extensions(acceptedExtensions()), templateController(QStringLiteral("{qr} {file-name}")),
      _renamer(std::make_unique<Renamer>(*this)) {
    connect(this, &PageState::runFinished, this, [this] {
        // The flag is cleared before the undo, so one request undoes once and later runs end
        // normally.
        if (std::exchange(_undoWhenSettled, false)) _undo();
    });
    if (const std::shared_ptr<PreferenceSource> source = plugins::preferenceSource()) {
        source->request(
            this, [this](std::shared_ptr<Preferences> prefs) { _receivePrefs(std::move(prefs)); });
        return;
    }
    // Shared by all pages, so the warning appears once per process.
    static bool told = false;
    if (!std::exchange(told, true))
        qWarning("No preference store is registered: the name template is neither loaded nor "
                 "saved");
}

// Defined here, where Renamer is a complete type, as the unique_ptr's deletion needs.
PageState::~PageState() = default;

void PageState::setState(const std::function<void()>& change) {
    if (change) change();
    // Three calls in one turn apply three changes but queue one signal.
    if (_changeAnnounced) return;
    _changeAnnounced = true;
    // Queued on this object, so it is dropped unrun if the page goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a change made by a slot queues another.
            _changeAnnounced = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

} // namespace brindle
