/*
 * Holds one shared slot each for the preference source and the file dialogs, which the register
 * functions fill and the getters read. QueuedPreferenceSource delivers its store through the
 * receiver's event loop.
 */
#include "core/page/plugins.h"

namespace brindle {

QueuedPreferenceSource::QueuedPreferenceSource(std::function<std::shared_ptr<Preferences>()> make)
    : _make(std::move(make)) {}

void QueuedPreferenceSource::request(QObject* receiver, Arrived arrived) {
    // Queued on the receiver, so the call is dropped unrun if the receiver goes first.
    QMetaObject::invokeMethod(
        receiver, [make = _make, arrived = std::move(arrived)] { arrived(make()); },
        Qt::QueuedConnection);
}

namespace plugins {

namespace {

// A static inside the function is built at first use, so registering does not depend on the
// initialization order of other globals.
std::shared_ptr<PreferenceSource>& preferenceSlot() {
    static std::shared_ptr<PreferenceSource> slot;
    return slot;
}

std::shared_ptr<FileDialogs>& dialogSlot() {
    static std::shared_ptr<FileDialogs> slot;
    return slot;
}

} // namespace

void registerPreferenceSource(std::shared_ptr<PreferenceSource> source) {
    preferenceSlot() = std::move(source);
}

void registerFileDialogs(std::shared_ptr<FileDialogs> dialogs) {
    dialogSlot() = std::move(dialogs);
}

std::shared_ptr<PreferenceSource> preferenceSource() {
    return preferenceSlot();
}

std::shared_ptr<FileDialogs> fileDialogs() {
    return dialogSlot();
}

} // namespace plugins

} // namespace brindle
