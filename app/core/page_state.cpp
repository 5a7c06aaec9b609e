#include "core/page_state.h"

#include "core/renamer.h"

namespace brindle {

PageState::PageState()
    : extensions{"jpg", "jpeg", "png", "bmp", "gif", "tga", "tiff", "webp", "mrw", "arw",
                 "srf", "sr2",  "mef", "orf", "srw", "erf", "kdc",  "dcs",  "rw2", "raf",
                 "dcr", "pef",  "crw", "iiq", "3fr", "nrw", "nef",  "mos",  "cr2", "ari"},
      formatController(QStringLiteral("{qr} {file-name}")),
      _renamer(std::make_unique<Renamer>(*this)) {}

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

// Placeholders until the page commands and intake are built; the screen already calls them.
void PageState::_toggleRunning() { setState([this] { running = !running; }); }
void PageState::_toggleDryrun() { setState([this] { dryRun = !dryRun; }); }
void PageState::_closeFiles() { setState([this] { files.clear(); }); }
void PageState::_undo() {}
void PageState::_insertFormatter(const QString& token) {
    formatController.setText(formatController.text() + token);
}
void PageState::_browseFiles() {}
void PageState::_browseDirectory() {}
void PageState::_onDragEntered() {
    if (!running) setState([this] { dragging = true; });
}
void PageState::_onDragExited() {
    if (!running) setState([this] { dragging = false; });
}
void PageState::_onDrop(const QStringList&) {}

} // namespace brindle
