#include "core/page_state.h"

#include "core/plugins.h"
#include "core/renamer.h"

#include <QDebug>

namespace brindle {

PageState::PageState()
    : extensions{"jpg", "jpeg", "png", "bmp", "gif", "tga", "tiff", "webp", "mrw", "arw",
                 "srf", "sr2",  "mef", "orf", "srw", "erf", "kdc",  "dcs",  "rw2", "raf",
                 "dcr", "pef",  "crw", "iiq", "3fr", "nrw", "nef",  "mos",  "cr2", "ari"},
      formatController(QStringLiteral("{qr} {file-name}")),
      _renamer(std::make_unique<Renamer>(*this)) {
    connect(this, &PageState::runFinished, this, [this] {
        if (std::exchange(_undoWhenSettled, false)) _undo();
    });
    if (const std::shared_ptr<PreferenceSource> source = plugins::preferenceSource()) {
        source->request(
            this, [this](std::shared_ptr<Preferences> prefs) { _receivePrefs(std::move(prefs)); });
        return;
    }
    static bool told = false;
    if (!std::exchange(told, true))
        qWarning("No preference store is registered: the name template is neither loaded nor "
                 "saved");
}

PageState::~PageState() = default;

void PageState::setState(const std::function<void()>& change) {
    if (change) change();
    if (_changeAnnounced) return;
    _changeAnnounced = true;
    // Queued on this object, so it is dropped unrun if the page goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _changeAnnounced = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

} // namespace brindle
