// Where the programs register, at start-up, the platform services that the page uses but the core
// cannot provide by itself: the preference store and the file dialogs.
#pragma once

#include "core/page/file_dialogs.h"
#include "core/page/preferences.h"

#include <QObject>
#include <functional>
#include <memory>

namespace brindle {

// Hands out the preference store asynchronously, as the platform's store arrives.
class PreferenceSource {
  public:
    using Arrived = std::function<void(std::shared_ptr<Preferences>)>;

    virtual ~PreferenceSource() = default;

    // Calls `arrived` with the store later, on the caller's thread, and not at all if `receiver`
    // is gone by then. A store that cannot be had never arrives; the source says why on the
    // console.
    virtual void request(QObject* receiver, Arrived arrived) = 0;
};

// A source that makes the store with `make` on the next turn of the receiver's event loop.
class QueuedPreferenceSource : public PreferenceSource {
  public:
    explicit QueuedPreferenceSource(std::function<std::shared_ptr<Preferences>()> make);
    void request(QObject* receiver, Arrived arrived) override;

  private:
    std::function<std::shared_ptr<Preferences>()> _make;
};

namespace plugins {

// Each replaces what was registered before; an empty pointer unregisters. The UI thread only.
void registerPreferenceSource(std::shared_ptr<PreferenceSource> source);
void registerFileDialogs(std::shared_ptr<FileDialogs> dialogs);

// What is registered, or an empty pointer.
std::shared_ptr<PreferenceSource> preferenceSource();
std::shared_ptr<FileDialogs> fileDialogs();

} // namespace plugins

} // namespace brindle
